/*
 * Draws the store from StoreManager's data and turns presses into purchases, items in use and
 * previews. Refresh redraws the tiles of the current tab and notes the gold and the items in use
 * it drew; Update compares those notes with the store and redraws on a difference. The preview
 * fields are separate from the items in use: OnEnable loads them from the store, Preview changes
 * them and ApplyPreview puts them on the figures.
 */
#include "game/ui/StoreUi.h"

#include "game/ads/AdsMediationController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/anim/Animator.h"
#include "engine/render/FigureRenderer.h"
#include "engine/ui/TextBase.h"
#include "game/flow/GameManager.h"
#include "game/racers/StoreManager.h"
#include "game/ui/MultiLanguageControl.h"

namespace GameUI {

REGISTER_COMPONENT(StoreItemTile);
REGISTER_COMPONENT(StoreUi);

namespace {
void SetActive(const engine::Handle<engine::Object>& o, bool on) {
    if (engine::Object* p = o.Get()) p->SetActive(on);
}
void SetText(const engine::Handle<engine::ui::Text>& t, const std::string& s) {
    if (engine::ui::Text* p = t.Get()) p->SetText(s);
}
}  // namespace

void StoreUi::Awake() { Instance = this; }

void StoreUi::OnDestroy() {
    SetPreviewShown(false);
    // These events are static and do not end with the screen, so its subscriptions are taken off
    // here.
    GameManager::GoldCountChanged.UnsubscribeAll(this);
    MultiLanguageControl::OnLanguageChanged.UnsubscribeAll(this);
    // The handle is cleared only while it still points here, so a newer screen that has replaced
    // this one keeps it.
    if (Instance.Get() == this) Instance = nullptr;
}

void StoreUi::Bind() {
    // Both OnEnable and Start call this. Without the flag, a second subscription would handle one
    // press twice: the first pass could buy an item and the second put it in use.
    if (bound) return;
    bound = true;
    engine::Handle<StoreUi> self(this);
    // The listener captures the tile's index and not an item, because a tile shows another item
    // after a change of tab. OnTilePressed looks the item up when pressed.
    for (size_t i = 0; i < tiles.size(); ++i)
        if (StoreItemTile* t = tiles[i].Get())
            if (engine::ui::Button* b = t->button.Get())
                b->onClick.Subscribe(this, [self, i] { if (StoreUi* s = self.Get()) s->OnTilePressed(static_cast<int>(i)); });
    // Button k selects the ItemType of value k; buttons beyond kItemTypeCount get no listener.
    for (size_t k = 0; k < tabButtons.size() && k < kItemTypeCount; ++k)
        if (engine::ui::Button* b = tabButtons[k].Get())
            b->onClick.Subscribe(this, [self, k] { if (StoreUi* s = self.Get()) s->SelectTab(static_cast<ItemType>(k)); });
    if (engine::ui::Button* b = coinRewardButton.Get())
        b->onClick.Subscribe(this, [] {
            if (StoreManager* store = StoreManager::Instance.Get()) store->OnCoinRewardClicked();
        });
    GameManager::GoldCountChanged.Subscribe(this, [self](int) { if (StoreUi* s = self.Get()) s->Refresh(); });
    MultiLanguageControl::OnLanguageChanged.Subscribe(this, [self] { if (StoreUi* s = self.Get()) s->Refresh(); });
}

void StoreUi::Start() { Bind(); }

void StoreUi::OnEnable() {
    Bind();
    // Each opening starts again from the items in use, which drops what was previewed on the last
    // visit. With no store the earlier values stay.
    if (StoreManager* store = StoreManager::Instance.Get()) {
        previewCharacter = store->CharacterInUse;
        previewShirt = store->TshirtInUse;
        previewShirtTexture = store->TshirtTextureInUse;
    }
    // -1 stands for no dance; 0 is a real dance type, as ApplyPreview tests for 0 or more.
    previewDance = -1;
    // Judged once on opening, as a video that becomes ready later is not offered until the next visit.
    if (engine::ui::Button* b = coinRewardButton.Get()) {
        const AdsMediationController* ads = AdsMediationController::instance.Get();
        b->gameObject()->SetActive(ads && ads->isRewardedVideoReady());
    }
    // The panel waits inactive until first opened, so the language's fonts may not have reached it.
    if (MultiLanguageControl* lang = MultiLanguageControl::Instance.Get())
        lang->ChangeFontsForSelectedTextsInScene(gameObject()->GetComponentsInChildren<engine::ui::TextBase>(true));
    SetPreviewShown(true);
    Refresh();
    ApplyPreview();
}

void StoreUi::OnDisable() { SetPreviewShown(false); }

void StoreUi::SetPreviewShown(bool on) { SetActive(previewStand, on); }

void StoreUi::Update() {
    StoreManager* store = StoreManager::Instance.Get();
    if (!store) return;
    // Gold changes also arrive by event, but this screen subscribes to none for a change of item
    // in use, so both are compared here on each update.
    bool changed = store->Gold() != drawnGold;
    for (int k = 0; k < kItemTypeCount; ++k) changed = changed || store->ItemIdInUse(static_cast<ItemType>(k)) != drawnInUse[k];
    if (changed) Refresh();
}

void StoreUi::SelectTab(ItemType type) {
    tab = type;
    Refresh();
}

StoreItemTile* StoreUi::TileFor(int itemId) const {
    // Hidden tiles carry the id -1; the state check keeps a search for -1 from returning one.
    for (auto& h : tiles)
        if (StoreItemTile* t = h.Get(); t && t->state != StoreItemTile::State::Hidden && t->itemId == itemId) return t;
    return nullptr;
}

void StoreUi::Refresh() {
    StoreManager* store = StoreManager::Instance.Get();
    const int gold = store ? store->Gold() : 0;
    // The drawn values are noted on every redraw. If they were not, Update would see the same
    // difference each frame and redraw each time.
    drawnGold = gold;
    for (int k = 0; k < kItemTypeCount; ++k) drawnInUse[k] = store ? store->ItemIdInUse(static_cast<ItemType>(k)) : 0;
    SetText(goldText, std::to_string(gold));
    for (size_t k = 0; k < tabButtons.size(); ++k)
        if (engine::ui::Button* b = tabButtons[k].Get())
            if (auto* img = b->gameObject()->GetComponent<engine::ui::Image>())
                img->sprite = static_cast<int>(k) == static_cast<int>(tab) ? selectedTabSprite : tabSprite;
    // With no store the list is null and count is 0, so every tile takes the hidden branch and the
    // later uses of store are not reached.
    const std::vector<StoreItem>* items = store ? &store->TypeData(tab).Items : nullptr;
    const size_t count = items ? items->size() : 0;
    if (count > tiles.size())
        engine::Log::Warning("StoreUi: " + std::to_string(count) + " items for " + std::to_string(tiles.size()) +
                             " tiles; the rest are not shown");
    const std::string inUseLabel = MultiLanguageControl::LiveText("itemInUse");
    const std::string useLabel = MultiLanguageControl::LiveText("use");
    for (size_t i = 0; i < tiles.size(); ++i) {
        StoreItemTile* t = tiles[i].Get();
        if (!t) continue;
        // Four items on six tiles hide the tiles at index 4 and 5. Their state and id are reset
        // too, because OnTilePressed and TileFor go by these fields.
        if (i >= count) {
            t->state = StoreItemTile::State::Hidden;
            t->itemId = -1;
            t->gameObject()->SetActive(false);
            continue;
        }
        const StoreItem& item = (*items)[i];
        t->gameObject()->SetActive(true);
        t->itemId = item.itemId;
        const bool owned = store->IsItemPurchased(item);
        // Ownership decides before price. An owned item is InUse if its id is the one in use for
        // this tab, otherwise Owned. An unowned item priced 500 is Buyable with 500 gold and
        // Locked with 499.
        if (owned) t->state = store->ItemIdInUse(tab) == item.itemId ? StoreItemTile::State::InUse : StoreItemTile::State::Owned;
        else t->state = gold >= item.price ? StoreItemTile::State::Buyable : StoreItemTile::State::Locked;
        const bool locked = t->state == StoreItemTile::State::Locked;
        if (engine::ui::Image* pic = t->picture.Get()) {
            pic->sprite = item.picture;
            // Too dear: the picture greys out under the lock.
            pic->color = locked ? engine::Color{0.45f, 0.45f, 0.5f, 1} : engine::Color::white();
        }
        // Tiles are reused between tabs, so each look is written for both cases; setting only the
        // special one would leave it on the next item.
        if (engine::ui::Image* frame = t->frame.Get())
            frame->sprite = t->state == StoreItemTile::State::InUse ? t->inUseFrameSprite : t->frameSprite;
        SetActive(t->priceGroup, !owned);
        SetActive(t->lockIcon, locked);
        SetActive(t->inUseMark, t->state == StoreItemTile::State::InUse);
        SetText(t->priceText, std::to_string(item.price));
        if (engine::ui::Text* p = t->priceText.Get())
            p->color = locked ? engine::Color{1, 0.42f, 0.42f, 1} : engine::Color::white();
        // An unowned item gets an empty text, which removes a label left by the item shown here
        // before.
        SetText(t->stateText, t->state == StoreItemTile::State::InUse ? inUseLabel : owned ? useLabel : std::string());
    }
}

void StoreUi::OnTilePressed(int tileIndex) {
    StoreManager* store = StoreManager::Instance.Get();
    if (!store || tileIndex < 0 || tileIndex >= static_cast<int>(tiles.size())) return;
    StoreItemTile* t = tiles[static_cast<size_t>(tileIndex)].Get();
    if (!t || t->state == StoreItemTile::State::Hidden) return;
    // The id is kept in a local because Refresh rewrites the tiles before Preview needs it.
    const int id = t->itemId;
    const StoreItem* item = store->GetItemWithData(tab, id);
    if (!item) return;
    if (store->IsItemPurchased(*item)) {
        store->SetItemInUse(tab, id);
    } else {
        // Locked tiles are not turned away earlier. The store gives the verdict, lack of gold is
        // only logged, and the item is still previewed below.
        const StoreManager::BuyResult r = store->PurchaseItem(tab, id);
        if (r == StoreManager::BuyResult::NotEnoughGold)
            engine::Log::Info("StoreUi: not enough gold for item " + std::to_string(id));
    }
    Refresh();
    Preview(tab, id);
}

void StoreUi::Preview(ItemType type, int itemId) {
    StoreManager* store = StoreManager::Instance.Get();
    const StoreItem* item = store ? store->GetItemWithData(type, itemId) : nullptr;
    if (!item) return;
    switch (type) {
        // The payload's meaning depends on the type: a character id, a shirt index or a dance
        // type. Choosing a character or shirt ends a previewed dance, while choosing a dance keeps
        // the character and shirt chosen so far.
        case ItemType::Character: previewCharacter = item->payload; previewDance = -1; break;
        case ItemType::Tshirt:
            previewShirt = item->payload;
            previewShirtTexture = item->texture;
            previewDance = -1;
            break;
        case ItemType::Animation: previewDance = item->payload; break;
    }
    ApplyPreview();
}

void StoreUi::ApplyPreview() {
    for (auto& h : previewFigures) {
        CharacterBase* figure = h.Get();
        if (!figure) continue;
        // One character id is previewed at a time. Figures that do not match are hidden and
        // skipped, and get their shirt when their character is chosen.
        const bool shown = figure->id == previewCharacter;
        figure->gameObject()->SetActive(shown);
        if (!shown) continue;
        for (auto* fr : figure->gameObject()->GetComponentsInChildren<engine::FigureRenderer>(true)) {
            // The shirt's own texture, as the racer wears it; its colour where the data has no texture.
            if (!previewShirtTexture.empty()) {
                fr->material.clear();
                fr->shirtTexture = previewShirtTexture;
                // White replaces a colour left by an earlier shirt that had no texture.
                fr->shirtColor = engine::Color{1, 1, 1, 1};
            } else if (previewShirt >= 0 && previewShirt < static_cast<int>(shirtColors.size())) {
                // The payload indexes shirtColors here: with five colours, 0 to 4 are drawn and
                // any other value leaves the renderer as it was. The texture is cleared so that
                // the previous shirt's does not stay on.
                fr->material.clear();
                fr->shirtTexture.clear();
                fr->shirtColor = shirtColors[static_cast<size_t>(previewShirt)];
            }
        }
        if (auto* anim = figure->gameObject()->GetComponent<engine::Animator>()) {
            if (previewDance >= 0) {
                // The type is set before the trigger, so the dance that starts finds the new
                // value.
                anim->SetFloat("DanceType", static_cast<float>(previewDance));
                anim->SetTrigger("Dance");
            } else {
                anim->Play("Idle");
            }
        }
    }
}

}  // namespace GameUI
