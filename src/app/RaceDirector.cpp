/*
 * Plays the menu side of the game so that races follow one another without a person. GameManager
 * events drive it: loading leads to PressPlay, a search to SearchRoutine, which names the
 * opponents and starts the game, and a finish to FinishRoutine, which records a RaceSummary and
 * picks the next step. The counter searchesStarted ties these together: FinishRoutine compares it
 * before and after acting to learn whether the next race is already on its way.
 */
#include "app/RaceDirector.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Random.h"
#include "game/ads/AdsMediationController.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/progress/RecordManager.h"
#include "game/progress/SeasonProgress.h"
#include "game/racers/Controller.h"

namespace {
// Opponent names as the search screen reveals them; single words, so a summary line splits cleanly.
const char* const kOpponentNames[] = {
    "Des",      "Troy",     "Lol12",    "KamToMe",  "OMG",      "Trelele", "Porvi",    "Korti",   "qweasd",
    "Qryua",    "vertigo",  "supertap", "liker",    "lover",    "lolly",   "rase",     "authentic", "johnsnow",
    "khalesi",  "MeH",      "Rofroot",  "fishenmock", "isoco",  "Moon_Sky", "iceCream", "LipStick", "Jully",
    "Jane28",   "JohnyBoy", "Rose_00",  "marietta", "maurice",  "lilly",   "samyra",   "sullivan", "suzie",
    "victoria", "wilson",   "zebedee",  "billy"};
constexpr int kNameCount = static_cast<int>(sizeof(kOpponentNames) / sizeof(kOpponentNames[0]));
}  // namespace

REGISTER_COMPONENT(RaceDirector);

// Names are joined by single spaces, as in "order [Des Troy] rank 1 time 42.50", so a name holding
// a space would read as two racers. The choice is not printed.
std::string RaceSummary::Line() const {
    std::string line = "race " + std::to_string(race) + ": map " + std::to_string(mapId) + " " + ToString(mode) +
                       " racers " + std::to_string(racers) + " order [";
    for (size_t i = 0; i < order.size(); ++i) line += (i ? " " : "") + order[i];
    line += "] rank " + std::to_string(rank) + " time " + engine::FormatFixed(time, 2);
    if (bonus) line += " bonus";
    return line;
}

// A second call returns the first director; two would both answer every event.
RaceDirector* RaceDirector::Install() {
    if (RaceDirector* existing = engine::Engine::FindObjectOfType<RaceDirector>(true)) return existing;
    engine::Object* o = engine::Engine::CreateObject("RaceDirector");
    engine::Engine::DontDestroyOnLoad(o);
    return o->AddComponent<RaceDirector>();
}

void RaceDirector::Awake() {
    // Gives the time since the last race a starting point before any race has ended.
    lastRaceEndTime = engine::Time::time;
    GameManager::LoadingFinishedEvent.Subscribe(this, [this] { OnLoadingFinished(); });
    GameManager::StartSearchingEvent.Subscribe(this, [this] { OnStartSearching(); });
    GameManager::GameFinishedEvent.Subscribe(this, [this](GameMode m, int r) { OnGameFinished(m, r); });
    if (GameManager* gm = GameManager::Instance.Get()) Bind(gm);
}

// The subscriptions capture this, so they must go before the object does.
void RaceDirector::OnDestroy() {
    GameManager::LoadingFinishedEvent.UnsubscribeAll(this);
    GameManager::StartSearchingEvent.UnsubscribeAll(this);
    GameManager::GameFinishedEvent.UnsubscribeAll(this);
}

// Called from several places because the manager may not exist yet in Awake; binding again just
// replaces the callback. It holds a handle, not this, since the manager can outlive the director.
void RaceDirector::Bind(GameManager* gm) {
    engine::Handle<RaceDirector> self(this);
    gm->screens.startBonusLoading = [self](std::function<void()> done) {
        if (RaceDirector* d = self.Get()) {
            // A bonus race does not pass through OnStartSearching here, so it is counted by hand;
            // otherwise FinishRoutine would press play on top of it.
            ++d->searchesStarted;
            d->StartRoutine(d->BonusLoadingRoutine(std::move(done)));
        }
    };
}

void RaceDirector::OnLoadingFinished() {
    // Only the first loading presses play; later races are started from FinishRoutine.
    if (loadingSeen) return;
    loadingSeen = true;
    if (GameManager* gm = GameManager::Instance.Get()) Bind(gm);
    Invoke([this] { PressPlay(); }, playDelay);
}

void RaceDirector::PressPlay() {
    if (GameManager* gm = GameManager::Instance.Get()) {
        Bind(gm);
        gm->StartSearching();
    }
}

// Tries up to ten draws for a name not yet used in this search. The limit keeps the loop finite
// when names run out; after ten taken draws the last one is used again.
std::string RaceDirector::PickOpponentName() {
    int index = 0;
    for (int draw = 0; draw < 10; ++draw) {
        index = engine::Random::Int(0, kNameCount - 1);
        if (std::find(usedNames.begin(), usedNames.end(), index) == usedNames.end()) break;
    }
    usedNames.push_back(index);
    return kOpponentNames[index];
}

void RaceDirector::OnStartSearching() {
    ++searchesStarted;
    StartRoutine(SearchRoutine());
}

// Slot 0 is the player and the opponents fill slots 1 to n - 1. Outside DEVELOPMENT_MODE, 4 racers
// mean three waits of 0.3 to 0.5 s plus 1 s, so the game starts after roughly 1.9 to 2.5 s.
engine::Routine RaceDirector::SearchRoutine() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) co_return;
    engine::Handle<GameManager> flow(gm);
    const int n = gm->GetActivePlayerCount();
    if (!gm->players.empty() && gm->players[0]) gm->players[0]->SetPlayer(gm->GetPlayerName());
    co_await engine::EndOfFrame{};
    usedNames.clear();
    for (int i = 1; i < n; ++i) {
        const float wait = GameManager::DEVELOPMENT_MODE ? 0.0f : engine::Random::Float(0.3f, 0.5f);
        co_await engine::Seconds{wait};
        // The manager may be destroyed during a wait, so it is fetched from the handle after each
        // one instead of reusing gm.
        GameManager* live = flow.Get();
        if (!live) co_return;
        if (i < static_cast<int>(live->players.size()) && live->players[i]) live->players[i]->SetPlayer(PickOpponentName());
    }
    co_await engine::Seconds{GameManager::DEVELOPMENT_MODE ? 0.0f : 1.0f};
    if (GameManager* live = flow.Get()) live->StartGame();
}

// done is taken by value so that the coroutine keeps its own copy through the wait.
engine::Routine RaceDirector::BonusLoadingRoutine(std::function<void()> done) {
    co_await engine::Seconds{bonusLoadingSeconds};
    if (done) done();
}

void RaceDirector::OnGameFinished(GameMode, int rank) {
    GameManager* gm = GameManager::Instance.Get();
    // The panel manager counts every normal race as a game.
    if (gm && !gm->IsInBonusMode() && !gm->IsInRecordMode()) PlayerData::AddGame();
    // The elapsed time is read now, at the finish, because FinishRoutine runs on only after a
    // delay.
    StartRoutine(FinishRoutine(rank, RecordManager::Instance().GetElapsedTime()));
}

UserAction RaceDirector::ChooseFinishAction() {
    SeasonProgress& progress = SeasonProgress::Instance();
    switch (progress.lastResult) {
        case SeasonResult::SeasonCompleted: return UserAction::CompleteSeason;
        case SeasonResult::LevelCompleted: return UserAction::NextLevel;
        case SeasonResult::Failed:
        default: break;
    }
    // From here the season level was failed. In stage 0, or with rewarded retries off, the retry
    // needs no video; in stage 2 with them on and no ads controller, the answer is Exit.
    if (progress.GetCurrentStage() == 0 || !FirebaseController::SeasonRewardedStatus) return UserAction::TryAgain;
    AdsMediationController* ads = AdsMediationController::instance.Get();
    // The retry with a video shows only when a video is ready; otherwise only the way back is offered.
    return ads && ads->isRewardedVideoReady() ? UserAction::TryAgain : UserAction::Exit;
}

RaceSummary RaceDirector::Summarise(GameManager* gm, int rank) const {
    RaceSummary s;
    // Counts from the summaries stored so far, so this must run before the new one is pushed: the
    // first race is 1. time and choice are left for FinishRoutine to fill.
    s.race = static_cast<int>(summaries.size()) + 1;
    s.mapId = gm->currentMapIndex + 1;
    s.mode = gm->gameMode;
    s.bonus = gm->IsInBonusMode();
    s.racers = gm->GetActivePlayerCount();
    s.rank = rank;
    // Racers still running are placed by their current standing.
    std::vector<Controller*> running;
    for (auto& h : gm->GetActivePlayers()) {
        Controller* c = h.Get();
        bool done = false;
        for (auto& f : gm->finishedPlayers) done = done || f.Get() == c;
        if (c && !done) running.push_back(c);
    }
    // Stable, so racers of equal rank keep their order in the active list.
    std::stable_sort(running.begin(), running.end(),
                     [](Controller* a, Controller* b) { return a->GetPlayerRank() < b->GetPlayerRank(); });
    std::vector<Controller*> order;
    // With A then B finished and C still running, fixedLap gives A B C. In other modes finishing
    // means dropping out, so the list is reversed: C B A.
    if (gm->gameMode == GameMode::fixedLap) {
        for (auto& f : gm->finishedPlayers)
            if (f) order.push_back(f.Get());
        order.insert(order.end(), running.begin(), running.end());
    } else {
        order = running;
        for (auto it = gm->finishedPlayers.rbegin(); it != gm->finishedPlayers.rend(); ++it)
            if (*it) order.push_back(it->Get());
    }
    // A racer without a player name appears under its object's name.
    for (Controller* c : order) s.order.push_back(c->GetPlayerName().empty() ? c->gameObject()->name : c->GetPlayerName());
    return s;
}

engine::Routine RaceDirector::FinishRoutine(int rank, float time) {
    co_await engine::Seconds{choiceDelay};
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) co_return;
    // Taken before any finish action, since those calls may change the mode, map or racers it
    // reads.
    RaceSummary summary = Summarise(gm, rank);
    summary.time = time;
    // Must be read before the actions below. OnStartSearching and the bonus callback raise the
    // counter at once, not after a wait, so a search begun inside those calls shows up in the
    // comparison.
    const int before = searchesStarted;
    if (gm->IsInBonusMode()) {
        // The bonus finish screen: leave it for the menu (a replay would cost a video each time).
        gm->ExitOnBonus();
    } else if (!gm->IsInRecordMode()) {
        summary.choice = ChooseFinishAction();
        gm->SetUserActionOnFinish(summary.choice);
        // A retry whose video brought no reward leaves the finish screen up: the way back remains.
        if (summary.choice == UserAction::TryAgain && searchesStarted == before)
            gm->SetUserActionOnFinish(UserAction::Exit);
    }
    // Stored before onRaceEnd runs, so the callback already finds this race in summaries. Record
    // mode takes no finish action but is stored too.
    summaries.push_back(summary);
    lastRaceEndTime = engine::Time::time;
    if (onRaceEnd) onRaceEnd(summary);
    // Back on the menu without a search (exit, a season that opens with a bonus race): press play.
    if (searchesStarted == before) Invoke([this] { PressPlay(); }, playDelay);
}
