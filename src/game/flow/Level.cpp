/*
 * Carries one level through its race. Start takes the racer list from the game manager, hands it
 * with the finish point to the standings component, and subscribes to the game's start and finish
 * events. Those events switch isGamePlaying, which decides whether Update asks for a standings
 * pass. OnDestroy ends both subscriptions.
 */
#include "game/flow/Level.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/racers/Controller.h"
#include "game/standings/NavMeshManager.h"
#include "game/racers/SettingsManager.h"

REGISTER_COMPONENT(Level);

void Level::Awake() { players.clear(); }

void Level::OnEnable() {
    engine::Object* group = props.Get();
    if (!group) return;
    // The props go off first, so they stay hidden when there is no settings manager to ask.
    group->SetActive(false);
    if (SettingsManager* settings = SettingsManager::instance.Get()) group->SetActive(settings->useProps);
}

void Level::Start() {
    if (GameManager* gm = GameManager::Instance.Get()) players = gm->GetActivePlayers();
    if (NavMeshManager* nav = navMesh.Get()) {
        engine::Object* finish = finishPosition.Get();
        // Without a finish object the level's own position serves as the finish point.
        nav->InitNavNesh(players, finish ? finish->transform().position() : transform().position());
    } else {
        engine::Log::Warning("level '" + name() + "' has no standings component; no standings on it");
    }
    GameManager::GameStartedEvent.Subscribe(this, [this](Level* l) { OnGameStarted(l); });
    GameManager::GameFinishedEvent.Subscribe(this, [this](GameMode m, int r) { OnGameFinished(m, r); });
}

void Level::Update() {
    if (!isGamePlaying) return;
    GameManager* gm = GameManager::Instance.Get();
    // In bonus mode the race still counts as playing, but the ranks are left alone.
    if (gm && gm->IsInBonusMode()) return;
    if (NavMeshManager* nav = navMesh.Get()) nav->UpdateRanks();
}

void Level::OnDestroy() {
    isGamePlaying = false;
    // The subscribed lambdas hold a raw this, so they must not outlive the level.
    GameManager::GameStartedEvent.UnsubscribeAll(this);
    GameManager::GameFinishedEvent.UnsubscribeAll(this);
}

engine::Vector3 Level::GetStartPosition() const {
    engine::Object* s = startPosition.Get();
    return s ? s->transform().position() : transform().position();
}

void Level::SetGoldType(GoldType type) {
    auto show = [](const engine::Handle<engine::Object>& h, bool on) {
        // A path that is not set is skipped, so a level may have only one of them.
        if (engine::Object* o = h.Get()) o->SetActive(on);
    };
    switch (type) {
        case GoldType::Bonus:
            show(normalGoldPath, false);
            show(bonusGoldPath, true);
            break;
        case GoldType::Normal:
            show(normalGoldPath, true);
            show(bonusGoldPath, false);
            break;
        case GoldType::None:
            show(normalGoldPath, false);
            show(bonusGoldPath, false);
            break;
        // A value outside the three named ones leaves both paths as they were.
        default:
            break;
    }
}

void Level::OnGameStarted(Level*) { isGamePlaying = true; }

void Level::OnGameFinished(GameMode, int) { isGamePlaying = false; }
