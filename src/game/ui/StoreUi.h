#pragma once
// The store screen, opened from the main menu: a tab per kind of item, a tile per item with its
// picture and its state (price, owned, in use, too dear), the gold, and a posed figure previewing the
// selected item. Buying and the items in use go through StoreManager.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/Enums.h"
#include "game/racers/CharacterBase.h"
#include "game/racers/StoreManager.h"

namespace GameUI {

class StoreItemTile : public engine::Component {
public:
    enum class State { Hidden, Buyable, Locked, Owned, InUse };

    engine::Handle<engine::ui::Button> button;
    engine::Handle<engine::ui::Image> frame, picture;
    engine::Handle<engine::ui::Text> priceText, stateText;
    engine::Handle<engine::Object> priceGroup, lockIcon, inUseMark;
    std::string frameSprite = "panel_light", inUseFrameSprite = "button_green";

    template <class V>
    void Fields(V& v) {
        v("button", button); v("frame", frame); v("picture", picture); v("priceText", priceText);
        v("stateText", stateText); v("priceGroup", priceGroup); v("lockIcon", lockIcon); v("inUseMark", inUseMark);
        v("frameSprite", frameSprite); v("inUseFrameSprite", inUseFrameSprite);
    }

    int itemId = -1;
    State state = State::Hidden;
};

class StoreUi : public engine::Component {
public:
    static inline engine::Handle<StoreUi> Instance;

    std::vector<engine::Handle<StoreItemTile>> tiles;
    // Tab buttons and their backgrounds, in ItemType order.
    std::vector<engine::Handle<engine::ui::Button>> tabButtons;
    std::string tabSprite = "button_grey", selectedTabSprite = "button_orange";
    engine::Handle<engine::ui::Text> goldText;
    // Free gold for a rewarded video; shown on opening when a video is ready.
    engine::Handle<engine::ui::Button> coinRewardButton;
    // The preview stand in front of the main camera, with one figure per character.
    engine::Handle<engine::Object> previewStand;
    std::vector<engine::Handle<CharacterBase>> previewFigures;
    // Shirt colours by shirt payload, matching the tiles' pictures.
    std::vector<engine::Color> shirtColors;

    template <class V>
    void Fields(V& v) {
        v("tiles", tiles); v("tabButtons", tabButtons); v("tabSprite", tabSprite);
        v("selectedTabSprite", selectedTabSprite); v("goldText", goldText); v("coinRewardButton", coinRewardButton); v("previewStand", previewStand);
        v("previewFigures", previewFigures); v("shirtColors", shirtColors);
    }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    void SelectTab(ItemType type);
    ItemType CurrentTab() const { return tab; }
    // A tile press: buys an unowned item it can afford, puts an owned one in use; always previews it.
    void OnTilePressed(int tileIndex);
    void Refresh();
    // The tile showing an item on the current tab, or nullptr.
    StoreItemTile* TileFor(int itemId) const;
    int PreviewCharacter() const { return previewCharacter; }
    int PreviewDance() const { return previewDance; }
    int PreviewShirt() const { return previewShirt; }

private:
    void Preview(ItemType type, int itemId);
    void ApplyPreview();
    void SetPreviewShown(bool on);
    void Bind();

    ItemType tab = ItemType::Tshirt;
    int previewCharacter = 0, previewDance = -1, previewShirt = 0;
    std::string previewShirtTexture;
    bool bound = false;
    // What the tiles were drawn from: an item put in use elsewhere redraws them.
    std::array<int, kItemTypeCount> drawnInUse{};
    int drawnGold = -1;
};

}  // namespace GameUI
