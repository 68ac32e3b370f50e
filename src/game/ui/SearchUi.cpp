/*
 * Stages the search from the laid-out stand to the callback that hands control back. Awake
 * measures the bar, and later widths are fractions of that measure. Show picks title and tip for
 * the mode; StartForSearching lays out the slots, stores the callback and starts the reveal
 * routine, which works from slotCount and usedNameIndexes. The routine calls the stored callback
 * as its last step.
 */
#include "game/ui/SearchUi.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "game/common/TextFormat.h"
#include "game/flow/BasicCoroutineHandler.h"
#include "game/flow/GameManager.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/ui/OpponentNames.h"

REGISTER_COMPONENT_AS(GameUI::SearchUi, "SearchUi");

namespace GameUI {

namespace {
void SetActive(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
}  // namespace

void SearchUi::Awake() {
    // The width laid out in the scene counts as full, so it is read before the bar is emptied. In
    // the other order barFullWidth would be 0 and the bar would never grow.
    barFullWidth = BarWidth();
    SetBarWidth(0);
}

void SearchUi::Start() {
    battleRoyaleTips = {MultiLanguageControl::LiveText("lastManTip1"), MultiLanguageControl::LiveText("genericTip1"), MultiLanguageControl::LiveText("genericTip2")};
    classicModeTips = {TextFormat::ReplaceEach(MultiLanguageControl::LiveText("classicModeTip1"), "*", "3"), MultiLanguageControl::LiveText("genericTip1"),
                       MultiLanguageControl::LiveText("genericTip2")};
    SetBarWidth(0);
}

float SearchUi::BarWidth() const {
    engine::ui::Image* bar = loadingBar.Get();
    auto* rt = bar ? bar->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
    return rt ? rt->sizeDelta.x : 0.0f;
}

void SearchUi::SetBarWidth(float width) {
    engine::ui::Image* bar = loadingBar.Get();
    if (auto* rt = bar ? bar->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr)
        rt->sizeDelta.x = width;
}

void SearchUi::Show(bool shown) {
    UiPanelBase::Show(shown);
    if (!shown) return;
    GameManager* gm = GameManager::Instance.Get();
    // Any mode but fixedLap gets the last-man title and tips, and so does a missing GameManager.
    const bool classic = gm && gm->gameMode == GameMode::fixedLap;
    const std::string title = MultiLanguageControl::LiveText(classic ? "classicMode" : "lastManStanding");
    if (engine::ui::Text* t = titleText.Get()) t->SetText(title);
    if (engine::ui::Text* t = titleTextUnderlay.Get()) t->SetText(title);
    if (engine::ui::Image* img = titleImage.Get()) img->sprite = classic ? classicModeTitle : battleRoyaleTitle;
    const std::vector<std::string>& tips = classic ? classicModeTips : battleRoyaleTips;
    // The tip lists are filled in Start, so a Show before that leaves the tip text alone. The
    // check also keeps the upper bound from becoming -1; three tips give an index from 0 to 2.
    if (engine::ui::Text* t = tipText.Get(); t && !tips.empty())
        t->SetText(tips[engine::Random::Int(0, static_cast<int>(tips.size()) - 1)]);
    MultiLanguageControl* lang = MultiLanguageControl::Instance.Get();
    // The title picture is for English and the two text objects serve the other languages. With no
    // language control, English is assumed.
    const bool english = !lang || lang->CurrentLanguage() == LanguageType::EN;
    SetActive(titleImage.Get(), english);
    SetActive(titleText.Get(), !english);
    SetActive(titleTextUnderlay.Get(), !english);
}

void SearchUi::StartForSearching(std::function<void()> callback) {
    GameManager* gm = GameManager::Instance.Get();
    const int wanted = gm ? gm->GetActivePlayerCount() : 1;
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs bounds in order even
    // when there are no slots. Eight racers on six slots give 6, and a count of 0 gives 1.
    const int slots = static_cast<int>(players.size());
    // The stand has a fixed number of slots; a larger field would index past them.
    const int n = std::clamp(wanted, 1, std::max(1, slots));
    if (n != wanted)
        engine::Log::Warning("SearchUi: " + std::to_string(wanted) + " racers for " + std::to_string(slots) +
                             " slots; showing " + std::to_string(n));
    slotCount = n;
    for (int i = 0; i < slots; ++i) SetActive(players[i].Get(), i < n);
    std::vector<engine::Transform*> row;
    for (auto& h : players)
        if (SearchingPlayer* p = h.Get(); p && p->gameObject()->activeSelf()) row.push_back(&p->transform());
    // The row is laid from z = 0 and then moved back by half its span to centre it. Three slots
    // 2.5 apart stand at 0, 2.5 and 5, half the span is 2.5, and they end at -2.5, 0 and 2.5.
    // Setting z afresh keeps a repeated search from adding to the last layout.
    for (size_t i = 0; i < row.size(); ++i) {
        engine::Vector3 at = row[i]->localPosition();
        at.z = static_cast<float>(i) * spaceBetweenCharacters;
        row[i]->SetLocalPosition(at);
    }
    if (!row.empty()) {
        const engine::Vector3 half = (row.back()->localPosition() - row.front()->localPosition()) * 0.5f;
        for (engine::Transform* t : row) t->SetLocalPosition(t->localPosition() - half);
    }
    // Clearing comes before the player's name is set below, since ResetPlayer would wipe it again.
    for (auto& h : players)
        if (SearchingPlayer* p = h.Get()) p->ResetPlayer();
    searchCallback = std::move(callback);
    std::string nickname;
    if (MainMenuUi* menu = MainMenuUi::Instance.Get()) nickname = menu->GetUserName();
    else if (gm) nickname = gm->GetPlayerName();
    if (slots > 0)
        if (SearchingPlayer* me = players[0].Get()) me->SetPlayer(nickname);
    // The player counts as the first step: with four racers the bar starts at a quarter.
    SetBarWidth(barFullWidth / static_cast<float>(n));
    // A search started over a running one replaces it, so the race is started once.
    if (revealRoutine) StopRoutine(revealRoutine);
    revealRoutine = StartRoutine(OpponentRevealRoutine());
}

engine::Routine SearchUi::OpponentRevealRoutine() {
    co_await engine::EndOfFrame{};
    usedNameIndexes.clear();
    // The count is copied so that the loop and the bar's fractions use one number for the whole
    // routine.
    const int n = slotCount;
    engine::Handle<SearchUi> self(this);
    for (int i = 1; i < n; ++i) {
        const float d = GameManager::DEVELOPMENT_MODE ? 0.0f : engine::Random::Float(0.3f, 0.5f);
        const float w0 = BarWidth();
        // Step i ends at (i + 1) / n of the full width. With n = 4 the targets are 1/2, 3/4 and 1,
        // following the player's quarter. The last target is the full bar.
        const float target = barFullWidth * static_cast<float>(i + 1) / static_cast<float>(n);
        auto step = [self, w0, target, d](float elapsed) {
            // A step of no length ends on its target at once (elapsed / d would be 0 / 0).
            const float t = d > 0 ? engine::Mathf::Clamp01(elapsed / d) : 1.0f;
            if (SearchUi* s = self.Get()) s->SetBarWidth(w0 + (target - w0) * t);
        };
        // The handler is given the same duration d that this routine waits below, so the bar's
        // move and the wait before the name match. Without a handler the step is called with
        // elapsed equal to d, which puts the bar on its target.
        if (BasicCoroutineHandler* runner = BasicCoroutineHandler::Instance.Get())
            runner->UpdateForSeconds(d, step, nullptr);
        else
            step(d);
        co_await engine::Seconds{d};
        if (i < static_cast<int>(players.size()))
            if (SearchingPlayer* slot = players[i].Get()) slot->SetPlayer(PickOpponentName());
    }
    co_await engine::Seconds{GameManager::DEVELOPMENT_MODE ? 0.0f : 1.0f};
    if (searchCallback) {
        // A copy is called because the callback may start another search, which assigns
        // searchCallback; that would replace the function while it is still running.
        std::function<void()> done = searchCallback;
        done();
    }
}

std::string SearchUi::PickOpponentName() {
    int index = 0;
    // Ten draws at most look for a name not yet used in this search. If all ten hit used names,
    // the last one drawn is returned anyway, so a name can repeat but the loop ends.
    for (int draw = 0; draw < 10; ++draw) {
        index = engine::Random::Int(0, kOpponentNameCount - 1);
        if (std::find(usedNameIndexes.begin(), usedNameIndexes.end(), index) == usedNameIndexes.end()) {
            usedNameIndexes.push_back(index);
            break;
        }
    }
    return std::string(kOpponentNames[index]);
}

}  // namespace GameUI
