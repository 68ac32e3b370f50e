/*
 * Chooses the visible screen and carries requests between the game flow and the screens. Start
 * puts functions into the GameManager's screens object for the flow to call, and subscribes to its
 * events; the handlers pick a panel and then fill it. ShowPanel treats a PanelType value as an
 * index into panels, so the list and the enum have to keep the same order. A duplicate manager
 * takes no part in this.
 */
#include "game/ui/UiManagerNew.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"
#include "engine/services/Application.h"
#include "game/flow/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/props/CoinManager.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT_AS(GameUI::UiManagerNew, "UiManagerNew");

namespace GameUI {

void UiManagerNew::Awake() {
    // A manager from an earlier load still alive keeps the screens; this one removes only itself.
    if (UiManagerNew* live = Instance.Get(); live && live != this && !live->destroyed()) {
        // Start and OnDestroy test this flag, so a duplicate neither binds the flow nor clears the
        // live manager's handle.
        isDuplicate = true;
        engine::Engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    BuildPanels();
}

void UiManagerNew::BuildPanels() {
    // A screen's place here is the PanelType value that shows it. A missing screen still fills its
    // place with an empty handle, so the later ones do not shift. The bonus screens and the rating
    // panel are not in the list and are switched separately.
    panels = {engine::Handle<UiPanelBase>(mainMenuUi.Get()), engine::Handle<UiPanelBase>(finishUi.Get()),
              engine::Handle<UiPanelBase>(searchUi.Get()), engine::Handle<UiPanelBase>(gamePlayUi.Get()),
              engine::Handle<UiPanelBase>(worldRecordUi.Get())};
}

void UiManagerNew::Start() {
    if (isDuplicate) return;
    // A manager made in code gets its references after waking.
    BuildPanels();
    BindFlowScreens();
    ShowPanel(PanelType::MainMenu);
    // These handlers capture this directly, so OnDestroy has to unsubscribe them before the object
    // is gone.
    GameManager::GameStartedEvent.Subscribe(this, [this](Level* level) { HandleGameStarted(level); });
    GameManager::GameFinishedEvent.Subscribe(this, [this](GameMode m, int rank) { HandleGameFinished(m, rank); });
    GameManager::StartSearchingEvent.Subscribe(this, [this] { HandleStartSearching(); });
    subscribed = true;
}

void UiManagerNew::OnDestroy() {
    if (isDuplicate) return;
    // The flag is still false if the manager is destroyed before its Start has run.
    if (subscribed) {
        GameManager::GameStartedEvent.UnsubscribeAll(this);
        GameManager::GameFinishedEvent.UnsubscribeAll(this);
        GameManager::StartSearchingEvent.UnsubscribeAll(this);
    }
    if (Instance.Get() == this) Instance = nullptr;
}

void UiManagerNew::BindFlowScreens() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) {
        engine::Log::Warning("UiManagerNew: no GameManager; the flow's screen requests go unanswered");
        return;
    }
    // The functions are stored in the GameManager and can be called after this manager is gone, so
    // each resolves the handle at the time of the call.
    engine::Handle<UiManagerNew> self(this);
    FlowScreens& s = gm->screens;
    s.showPanel = [self](PanelType p) {
        if (UiManagerNew* m = self.Get()) m->ShowPanel(p);
    };
    s.startBonusLoading = [self](std::function<void()> done) {
        UiManagerNew* m = self.Get();
        BonusLoadingUi* screen = m ? m->bonusLoadingUi.Get() : nullptr;
        if (!screen) {
            engine::Log::Warning("UiManagerNew: no bonus loading screen; the bonus race starts at once");
            // The flow continues through done, so it is called even when the screen or the whole
            // manager is missing; otherwise the bonus race would never begin.
            if (done) done();
            return;
        }
        screen->gameObject()->SetActive(true);
        screen->StartLoading(std::move(done));
    };
    s.hideBonusLoading = [self] {
        if (UiManagerNew* m = self.Get())
            if (BonusLoadingUi* screen = m->bonusLoadingUi.Get()) screen->gameObject()->SetActive(false);
    };
    s.hideBonusFinish = [self] {
        if (UiManagerNew* m = self.Get())
            if (BonusFinishUi* screen = m->bonusFinishUi.Get()) screen->gameObject()->SetActive(false);
    };
    s.fillFixedLapLeaderboard = [self] {
        if (UiManagerNew* m = self.Get())
            if (FinishUi* f = m->finishUi.Get()) f->FillFixedLapLeaderboard();
    };
    s.fillBattleRoyaleLeaderboard = [self] {
        if (UiManagerNew* m = self.Get())
            if (FinishUi* f = m->finishUi.Get()) f->FillBattleRoyaleLeaderboard();
    };
}

// A canvas 1080 high gives an orthographic size of 5.4, and one 1440 high gives 7.2. Setting it on
// every late update means a resized window needs no event.
void UiManagerNew::LateUpdate() {
    // The canvas grows taller in windows narrower than 16:9; the screens' world scale must follow it.
    if (engine::Camera* cam = uiCamera.Get()) cam->orthographicSize = engine::ui::UiSystem::CanvasSize().y / 200.0f;
}

void UiManagerNew::ShowPanel(PanelType panel) {
    engine::Log::Info(std::string("Show panel: ") + ToString(panel));
    const int wanted = static_cast<int>(panel);
    // Each panel gets a Show call, and a value with no entry in the list hides them all. The
    // wanted panel's Show(true) runs even if it is already visible, so its setup is repeated; the
    // search screen, for one, draws a new tip.
    for (size_t i = 0; i < panels.size(); ++i)
        if (UiPanelBase* p = panels[i].Get()) p->Show(static_cast<int>(i) == wanted);
    if (engine::Object* stand = searchPlatform.Get()) stand->SetActive(panel == PanelType::Search);
    // World labels draw over the scene, so the racers' own labels would float over the stand.
    if (GameManager* gm = GameManager::Instance.Get())
        for (auto& h : gm->players)
            if (Controller* c = h.Get())
                if (engine::ui::WorldText* label = c->nameField.Get())
                    label->gameObject()->SetActive(panel != PanelType::Search && c->PlayerIsActive());
}

void UiManagerNew::SetLapCount(int lap, int laps) {
    // The values and the call count are kept even when there is no gameplay screen to show them.
    lapIndex = lap;
    lapTotal = laps;
    ++lapCalls;
    if (GamePlayUi* hud = gamePlayUi.Get()) hud->SetLapCount(lap, laps);
}

void UiManagerNew::SetEliminatePlayer(int id, const std::string& name, const engine::Color& color) {
    eliminateId = id;
    eliminateName = name;
    ++eliminateCalls;
    if (GamePlayUi* hud = gamePlayUi.Get()) hud->SetEliminateInfo(id, name, color);
}

void UiManagerNew::GoToStorePage() {
    const std::string platform = engine::Application::platform();
    // The address stays empty on other platforms or when the platform's id is not set, and then
    // nothing is opened.
    std::string url;
    if (platform == "android" && !androidPackageId.empty())
        url = "https://play.google.com/store/apps/details?id=" + androidPackageId;
    else if (platform == "iphone" && !iosAppId.empty())
        url = "https://apps.apple.com/app/id" + iosAppId;
    if (!url.empty()) engine::Application::OpenURL(url);
}

void UiManagerNew::ShowRateUsPanel() {
    if (engine::Object* p = rateusPanel.Get()) p->SetActive(true);
}

void UiManagerNew::HideRateUsPanel() {
    if (engine::Object* p = rateusPanel.Get()) p->SetActive(false);
}

void UiManagerNew::HandleGameStarted(Level*) { ShowPanel(PanelType::GamePlay); }

void UiManagerNew::HandleGameFinished(GameMode mode, int rank) {
    GameManager* gm = GameManager::Instance.Get();
    // Bonus mode is tested first, then record mode, and both return early. So PlayerData::AddGame
    // and the finish screen are reached only by the remaining races, or when there is no
    // GameManager.
    if (gm && gm->IsInBonusMode()) {
        ShowPanel(PanelType::Empty);
        CoinManager* coins = CoinManager::instance.Get();
        if (BonusFinishUi* screen = bonusFinishUi.Get()) {
            screen->gameObject()->SetActive(true);
            // Without a CoinManager the bonus result is shown as 0 coins.
            screen->SetupPanel(coins ? coins->collectedCoinCountInOneLevel : 0);
        }
        return;
    }
    if (gm && gm->IsInRecordMode()) {
        // The end view is set after ShowPanel, so nothing done in the panel's Show can overwrite
        // it.
        ShowPanel(PanelType::WorldRecord);
        if (WorldRecordUi* records = worldRecordUi.Get()) records->SetEndPanel();
        return;
    }
    PlayerData::AddGame();
    ShowPanel(PanelType::Finish);
    if (FinishUi* finish = finishUi.Get()) finish->UpdateFinishUi(mode, rank);
}

void UiManagerNew::HandleStartSearching() {
    ShowPanel(PanelType::Search);
    engine::Handle<UiManagerNew> self(this);
    // The search calls this from its routine, about a second after the last name, so it holds a
    // handle and checks it then.
    auto done = [self] {
        if (UiManagerNew* m = self.Get()) m->HandleSearchFinished();
    };
    if (SearchUi* search = searchUi.Get()) {
        search->StartForSearching(done);
    } else {
        engine::Log::Warning("UiManagerNew: no search screen; the race starts at once");
        done();
    }
}

void UiManagerNew::HandleSearchFinished() {
    if (GameManager* gm = GameManager::Instance.Get()) gm->StartGame();
    // HandleGameStarted shows the same panel on the start event; this call brings it up even when
    // there is no GameManager to start the race.
    ShowPanel(PanelType::GamePlay);
}

}  // namespace GameUI
