#pragma once
// The store: shirts, victory dances and characters bought with gold. Ownership and the item in use of
// each kind live in the prefs; the racers read the items in use through CharacterInUse, TshirtInUse and
// AnimationInUse, which hold the default items' payloads until the store has read its data.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/common/Enums.h"

inline constexpr int kItemTypeCount = 3;
inline const char* ItemTypeName(ItemType type) { return ToString(type); }

namespace PrefKeys {
std::string PurchasedStoreItemsKey(ItemType type);
std::string StoreItemInUseKey(ItemType type);
inline constexpr const char* PlayerGoldCountKey = "PlayerGoldCount";
}  // namespace PrefKeys

struct StoreItem {
    int itemId = 0;
    ItemType itemType = ItemType::Tshirt;
    int price = 0;
    bool defaultItem = false;
    // The shirt texture index, the "DanceType" value or the character model id, by kind.
    int payload = 0;
    std::string picture;
    // Shirts: the texture the racer's shirt wears.
    std::string texture;
};

// The owned-items run "_3__12_". Decoding keeps every whole token it can read; anything else in the
// run (stray text, a token without its closing underscore, a repeated id) marks it damaged.
struct OwnedTokens {
    std::vector<int> ids;
    bool damaged = false;
};
OwnedTokens DecodeOwnedTokens(std::string_view run);
std::string EncodeOwnedTokens(const std::vector<int>& ids);

struct ItemTypeData {
    ItemType type = ItemType::Tshirt;
    std::vector<StoreItem> Items;
    int DefaultItemId = 0;
    // Orders the tiles: the first default tile, then owned tiles by price, then unowned ones by price.
    void Initialize(const std::vector<int>& owned);
};

// The store's items from assets/data/store.json; nullopt (with one log line) when it cannot be read.
std::optional<std::array<ItemTypeData, kItemTypeCount>> ParseStoreCatalog(std::string_view text);

class StoreManager : public engine::Component {
public:
    static inline engine::Handle<StoreManager> Instance;
    int CharacterInUse = 0;
    int AnimationInUse = 0;
    int TshirtInUse = 0;
    // The texture of the shirt in use; empty when the data names none.
    std::string TshirtTextureInUse;

    enum class BuyResult { Bought, AlreadyOwned, NotEnoughGold, UnknownItem };

    void Awake() override;
    void OnDestroy() override;

    // Reads the items (once) and the stored ownership; damaged stored values read as the defaults, with
    // one log line per value, keeping what is valid. False when the item data cannot be read.
    bool InitializeStore(const std::string& catalogAsset = "data/store.json");
    // For tests and tools: a catalog given directly.
    void InitializeStore(const std::array<ItemTypeData, kItemTypeCount>& catalog);

    const ItemTypeData& TypeData(ItemType type) const { return typeDatas[static_cast<int>(type)]; }
    const StoreItem* GetItemWithData(ItemType type, int itemId) const;
    bool IsItemPurchased(const StoreItem& item) const;
    int ItemIdInUse(ItemType type) const { return inUse[static_cast<int>(type)]; }
    int Gold() const;

    // Spends the gold, owns the item and puts it in use as one write; an owned item is never charged.
    BuyResult PurchaseItem(ItemType type, int itemId);
    // Free gold: a rewarded video that, watched to the end, adds kCoinReward gold.
    static constexpr int kCoinReward = 75;
    void OnCoinRewardClicked();
    void OnCoinRewardGranted();

    // Dresses a racer's shared body material in the shirt in use (its texture, untinted).
    void ApplyShirt(const std::string& material) const;
    // Only an owned item can be put in use.
    bool SetItemInUse(ItemType type, int itemId);

private:
    void ReadStoredState();
    void RefreshAccessors();

    std::array<ItemTypeData, kItemTypeCount> typeDatas;
    std::array<std::vector<int>, kItemTypeCount> owned;
    std::array<int, kItemTypeCount> inUse{};
    bool catalogLoaded = false;
};
