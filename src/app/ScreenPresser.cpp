#include "app/ScreenPresser.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/AdsMediationController.h"
#include "game/racers/StoreManager.h"
#include "game/ui/RateUsPanel.h"
#include "game/ui/StoreUi.h"
#include "game/ui/UiManagerNew.h"

REGISTER_COMPONENT(ScreenPresser);

namespace {

using engine::ui::Button;

engine::Vector2 Centre(const Button* b) {
    engine::ui::Rect r = engine::ui::UiSystem::ScreenRectOf(b->gameObject());
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

}  // namespace

ScreenPresser* ScreenPresser::Install() {
    if (ScreenPresser* existing = engine::Engine::FindObjectOfType<ScreenPresser>(true)) return existing;
    engine::Object* o = engine::Engine::CreateObject("ScreenPresser");
    engine::Engine::DontDestroyOnLoad(o);
    return o->AddComponent<ScreenPresser>();
}

bool ScreenPresser::Pressable(const Button* b) {
    if (!b || !b->IsInteractable()) return false;
    const engine::ui::GroupState g = engine::ui::EffectiveGroup(b->gameObject());
    if (g.alpha <= 0 || !g.blocksRaycasts) return false;
    const engine::ui::Rect r = engine::ui::UiSystem::ScreenRectOf(b->gameObject());
    return r.width > 0 && r.height > 0;
}

bool ScreenPresser::Reaches(const Button* b) {
    const engine::Vector2 canvas =
        engine::ui::UiSystem::ScreenToCanvas(Centre(b), engine::Screen::width, engine::Screen::height);
    // The press goes to the first handler at or above the element hit (as the pointer route picks
    // it); it must be this button.
    for (engine::Object* o = engine::ui::UiSystem::RaycastTarget(canvas); o; o = o->parent()) {
        if (auto* h = o->GetComponent<engine::ui::PointerDownHandler>(); h && h->isActiveAndEnabled()) return false;
        if (auto* other = o->GetComponent<Button>(); other && other->isActiveAndEnabled()) return other == b;
        if (auto* f = o->GetComponent<engine::ui::InputField>(); f && f->isActiveAndEnabled()) return false;
        if (o->GetComponent<engine::ui::Canvas>()) break;
    }
    return false;
}

bool ScreenPresser::RecentlyPressed(const Button* b) const {
    for (const Pressed& p : pressed)
        if (p.button.Get() == b) return true;
    return false;
}

namespace {

// An item not owned that the gold reaches, by kind.
bool Affordable(const StoreManager& store, ItemType type) {
    for (const StoreItem& item : store.TypeData(type).Items)
        if (!store.IsItemPurchased(item) && item.price <= store.Gold()) return true;
    return false;
}

}  // namespace

bool ScreenPresser::StoreVisitDue() const {
    const StoreManager* store = StoreManager::Instance.Get();
    // Never on the first menu of a run: a player starts by playing (and the screens' pictures, taken
    // from that menu on, keep their moments).
    if (!store || storeVisited || menuVisits < 2) return false;
    for (int k = 0; k < kItemTypeCount; ++k)
        if (Affordable(*store, static_cast<ItemType>(k))) return true;
    // Every fourth menu visit, for the free gold alone.
    const AdsMediationController* ads = AdsMediationController::instance.Get();
    return menuVisits % 4 == 2 && ads && ads->isRewardedVideoReady();
}

Button* ScreenPresser::StoreChoice() {
    GameUI::StoreUi* ui = GameUI::StoreUi::Instance.Get();
    StoreManager* store = StoreManager::Instance.Get();
    if (!ui || !store) return nullptr;
    if (!freeGoldTaken && Pressable(ui->coinRewardButton.Get())) return ui->coinRewardButton.Get();
    for (auto& h : ui->tiles)
        if (GameUI::StoreItemTile* t = h.Get(); t && t->state == GameUI::StoreItemTile::State::Buyable)
            return t->button.Get();
    for (int k = 0; k < kItemTypeCount && k < static_cast<int>(ui->tabButtons.size()); ++k)
        if (static_cast<ItemType>(k) != ui->CurrentTab() && Affordable(*store, static_cast<ItemType>(k)))
            return ui->tabButtons[static_cast<size_t>(k)].Get();
    GameUI::UiManagerNew* screens = GameUI::UiManagerNew::Instance.Get();
    GameUI::MainMenuUi* menu = screens ? screens->mainMenuUi.Get() : nullptr;
    return menu ? menu->closeStoreButton.Get() : nullptr;
}

Button* ScreenPresser::Choose(float& delay) {
    // An ad on screen covers everything: it is closed once it may close, so a rewarded video is
    // always watched to its end.
    if (AdOverlay* ad = AdOverlay::instance.Get(); ad && ad->AdShown()) {
        delay = choiceDelay;
        Button* close = ad->closeButton.Get();
        return Pressable(close) ? close : nullptr;
    }
    GameUI::UiManagerNew* ui = GameUI::UiManagerNew::Instance.Get();
    if (!ui) return nullptr;
    struct Offer {
        std::vector<Button*> buttons;  // in the order a player would pick them
        float delay;
    };
    std::vector<Offer> offers;
    // Top-most screens first: a pop-up over a panel answers before the panel.
    if (engine::Object* rate = ui->rateusPanel.Get())
        if (auto* panel = rate->GetComponent<GameUI::RateUsPanel>()) offers.push_back({{panel->dontRateButton.Get()}, choiceDelay});
    if (GameUI::BonusFinishUi* bonus = ui->bonusFinishUi.Get())
        // Leave the bonus finish for the menu: a replay would cost a video every time.
        offers.push_back({{bonus->exitButton.Get()}, choiceDelay});
    if (GameUI::WorldRecordUi* record = ui->worldRecordUi.Get())
        offers.push_back({{record->endBackButton.Get(), record->searchBackButton.Get(), record->backButton.Get()}, choiceDelay});
    if (GameUI::FinishUi* finish = ui->finishUi.Get()) {
        // The result's choices appear once the season bar has filled; until then the way back, which
        // is always there, is not the player's answer yet.
        if (finish->IsShown() && finish->IsProgressBarFilling()) return nullptr;
        // The way on (season, next race) or a retry; the way back is the last resort, also after a
        // retry whose video brought no reward.
        offers.push_back({{finish->seasonCompletedButton.Get(), finish->nextMatchButton.Get(),
                           finish->tryAgainWithoutVideoButton.Get(), finish->tryAgainVideoButton.Get(),
                           finish->returnToMainMenuButton.Get()},
                          choiceDelay});
    }
    if (GameUI::StoreUi* store = GameUI::StoreUi::Instance.Get(); store && store->gameObject()->activeInHierarchy())
        offers.push_back({{StoreChoice()}, choiceDelay});
    if (GameUI::MainMenuUi* menu = ui->mainMenuUi.Get()) {
        const bool shown = menu->IsShown();
        if (shown && !menuWasShown) {
            ++menuVisits;
            storeVisited = freeGoldTaken = false;
        }
        menuWasShown = shown;
        std::vector<Button*> choices{menu->popupOkButton.Get()};
        if (StoreVisitDue()) choices.push_back(menu->openStoreButton.Get());
        choices.push_back(menu->playButton.Get());
        offers.push_back({choices, menuDelay});
    }
    for (const Offer& o : offers)
        for (Button* b : o.buttons)
            if (Pressable(b) && !RecentlyPressed(b)) {
                delay = o.delay;
                return b;
            }
    return nullptr;
}

void ScreenPresser::Update() {
    const float now = engine::Time::unscaledTime;
    std::erase_if(pressed, [&](const Pressed& p) {
        return !Pressable(p.button.Get()) || now - p.at >= retrySeconds;
    });
    float delay = 0;
    Button* choice = Choose(delay);
    if (choice != current.Get()) {
        current = choice;
        currentSince = now;
    }
    // Blocked input reaches only the ad on screen.
    const bool adShown = AdOverlay::instance && AdOverlay::instance->AdShown();
    if (!choice || now - currentSince < delay - 1e-4f || (engine::Input::Blocked() && !adShown)) return;
    // Something above the button (the loading screen) takes the press: wait until it is gone.
    if (!Reaches(choice)) {
        currentSince = now;
        return;
    }
    if (GameUI::UiManagerNew* screens = GameUI::UiManagerNew::Instance.Get())
        if (GameUI::MainMenuUi* menu = screens->mainMenuUi.Get(); menu && choice == menu->openStoreButton.Get())
            storeVisited = true;
    if (GameUI::StoreUi* store = GameUI::StoreUi::Instance.Get(); store && choice == store->coinRewardButton.Get())
        freeGoldTaken = true;
    engine::Input::QueueTap(Centre(choice));
    pressed.push_back({choice, now});
    engine::Log::Info("autoplay: press " + choice->gameObject()->name);
    current = {};
}
