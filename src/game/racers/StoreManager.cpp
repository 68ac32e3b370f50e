/*
 * Merges the item catalog with the ownership and in-use choices saved in the prefs, and serves
 * purchases and equips from the result. Loading runs one way: the catalog fills typeDatas, the
 * prefs fill owned and inUse, and the public payload fields are derived from those. A purchase or
 * equip writes the prefs and the arrays, then derives the fields again. The arrays are indexed by
 * the numeric ItemType value, so those values have to run from 0 to kItemTypeCount - 1.
 */
#include "game/racers/StoreManager.h"

#include <algorithm>
#include <charconv>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/core/Resources.h"
#include "engine/services/Prefs.h"
#include "game/ads/AdsMediationController.h"
#include "game/ads/AnalyticsManager.h"
#include "game/flow/GameManager.h"
#include "game/progress/SaturatingAdd.h"

REGISTER_COMPONENT(StoreManager);

namespace {

// The balance Gold() reports when there is no GameManager and the prefs hold no gold count yet.
constexpr int kStartGold = 350;
// Highest accepted id, inclusive. The catalog parser and the token decoder share it, so an id the
// catalog accepts can also be read back from the saved run.
constexpr int kMaxItemId = 1'000'000;

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

std::string IdList(const std::vector<int>& ids) {
    std::string s;
    for (int id : ids) s += (s.empty() ? "" : ",") + std::to_string(id);
    return s.empty() ? "none" : s;
}

}  // namespace

namespace PrefKeys {
// Both keys embed ItemTypeName, which also names the catalog's lists. Changing one of those names
// would orphan the saved values of that kind.
std::string PurchasedStoreItemsKey(ItemType type) { return std::string("PurchasedStoreItems_") + ItemTypeName(type); }
std::string StoreItemInUseKey(ItemType type) { return std::string("StoreItemInUse_") + ItemTypeName(type); }
}  // namespace PrefKeys

// Scans left to right for tokens that each carry both of their own underscores. "_3_x_12_" gives 3
// and 12 and is marked damaged by the x; "_3_12_" gives only 3, because the first token has used
// up the underscore that 12 would need in front. An empty run gives no ids and no damage.
OwnedTokens DecodeOwnedTokens(std::string_view run) {
    OwnedTokens out;
    size_t pos = 0;
    while (pos < run.size()) {
        size_t end = pos + 1;
        while (end < run.size() && run[end] >= '0' && run[end] <= '9') ++end;
        const size_t digits = end - pos - 1;
        int id = -1;
        // Leading zeros are no token this game writes: "_03_" is not the token of 3.
        const bool wellFormed = run[pos] == '_' && digits >= 1 && digits <= 7 && end < run.size() && run[end] == '_' &&
                                (digits == 1 || run[pos + 1] != '0');
        // At most seven digits get this far, so the number fits an int; the range check below
        // still turns away 1000001 to 9999999.
        if (wellFormed) std::from_chars(run.data() + pos + 1, run.data() + end, id);
        if (!wellFormed || id < 0 || id > kMaxItemId) {
            out.damaged = true;
            // Moves one character rather than past the whole bad stretch, so a good token starting
            // inside it is still found: in "__3_" the first underscore is skipped and "_3_" is
            // read.
            ++pos;
            continue;
        }
        if (Contains(out.ids, id))
            out.damaged = true;
        else
            out.ids.push_back(id);
        pos = end + 1;
    }
    return out;
}

std::string EncodeOwnedTokens(const std::vector<int>& ids) {
    std::string run;
    for (int id : ids) run += "_" + std::to_string(id) + "_";
    return run;
}

// Each step relies on the one before. The price sort comes first, and the stable partition then
// lifts owned items forward without disturbing price order: prices 0, 50 and 100 with only the
// last one bought become 0, 100, 50. The rotate brings the first default to the front and shifts
// the tiles before it back by one, keeping their order.
void ItemTypeData::Initialize(const std::vector<int>& ownedIds) {
    auto isOwned = [&](const StoreItem& item) { return item.price == 0 || item.defaultItem || Contains(ownedIds, item.itemId); };
    std::stable_sort(Items.begin(), Items.end(), [](const StoreItem& a, const StoreItem& b) { return a.price < b.price; });
    std::stable_partition(Items.begin(), Items.end(), isOwned);
    auto firstDefault = std::find_if(Items.begin(), Items.end(), [](const StoreItem& i) { return i.defaultItem; });
    if (firstDefault != Items.end()) std::rotate(Items.begin(), firstDefault, firstDefault + 1);
    // Stays 0 when no item of this kind is marked as default.
    DefaultItemId = 0;
    for (const StoreItem& item : Items)
        if (item.defaultItem) DefaultItemId = item.itemId;
}

std::optional<std::array<ItemTypeData, kItemTypeCount>> ParseStoreCatalog(std::string_view text) {
    std::string reason;
    std::optional<engine::Json> doc = engine::ParseJsonBounded(text, &reason);
    if (!doc || !doc->is_object() || !doc->contains("items") || !(*doc)["items"].is_object()) {
        engine::Log::Warning("store: the item data is not a table" +
                             (reason.empty() ? std::string() : " (" + engine::Excerpt(reason) + ")") + "; the store is empty");
        return std::nullopt;
    }
    std::array<ItemTypeData, kItemTypeCount> out;
    const engine::Json& items = (*doc)["items"];
    for (int k = 0; k < kItemTypeCount; ++k) {
        const ItemType type = static_cast<ItemType>(k);
        out[k].type = type;
        auto list = items.find(ItemTypeName(type));
        // A kind with no list keeps an empty item vector, and the other kinds still load.
        if (list == items.end() || !list->is_array()) continue;
        for (const engine::Json& entry : *list) {
            if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_number_integer()) {
                engine::Log::Warning(std::string("store: a ") + ItemTypeName(type) + " item without an id (" +
                                     engine::ExcerptJson(entry) + ") is left out");
                continue;
            }
            StoreItem item;
            item.itemType = type;
            item.itemId = entry["id"].get<int>();
            // A negative price is raised to 0, and a price of 0 makes the item count as owned.
            item.price = std::max(0, entry.value("price", 0));
            item.defaultItem = entry.value("default", false);
            // Without a payload of its own, an item hands its id to the racers.
            item.payload = entry.value("payload", item.itemId);
            item.picture = entry.value("picture", std::string());
            if (auto tex = entry.find("texture"); tex != entry.end() && tex->is_string()) item.texture = tex->get<std::string>();
            if (item.itemId < 0 || item.itemId > kMaxItemId) continue;
            out[k].Items.push_back(std::move(item));
        }
    }
    return out;
}

void StoreManager::Awake() {
    if (StoreManager* live = Instance.Get(); live && live != this) {
        engine::Log::Warning("store: a second store in the scene is ignored");
        return;
    }
    Instance = this;
    // Read before any racer picks its character or dance.
    InitializeStore();
}

void StoreManager::OnDestroy() {
    // Checked because an ignored second store is destroyed too, and must not clear the handle to
    // the live one.
    if (Instance.Get() == this) Instance = nullptr;
}

// The flag is set only after a successful parse, so a failed read can be tried again. Once it is
// set, later calls ignore catalogAsset and just read the prefs again.
bool StoreManager::InitializeStore(const std::string& catalogAsset) {
    if (!catalogLoaded) {
        std::optional<std::string> text = engine::Resources::ReadText(catalogAsset);
        if (!text) {
            engine::Log::Warning("store: " + catalogAsset + " not found; the store is empty");
            return false;
        }
        std::optional<std::array<ItemTypeData, kItemTypeCount>> catalog = ParseStoreCatalog(*text);
        if (!catalog) return false;
        typeDatas = std::move(*catalog);
        catalogLoaded = true;
    }
    ReadStoredState();
    return true;
}

void StoreManager::InitializeStore(const std::array<ItemTypeData, kItemTypeCount>& catalog) {
    typeDatas = catalog;
    catalogLoaded = true;
    ReadStoredState();
}

// The order within a kind matters: ownership is decoded first, Initialize then sorts the tiles and
// finds DefaultItemId, and only then can the in-use id be read with that default and checked
// against ownership. Nothing is written back here; a damaged run stays in the prefs until the next
// purchase of that kind saves the filtered list.
void StoreManager::ReadStoredState() {
    for (int k = 0; k < kItemTypeCount; ++k) {
        const ItemType type = static_cast<ItemType>(k);
        ItemTypeData& data = typeDatas[k];
        const std::string runKey = PrefKeys::PurchasedStoreItemsKey(type);
        const std::string raw = engine::Prefs::GetString(runKey, "");
        OwnedTokens tokens = DecodeOwnedTokens(raw);
        std::vector<int> valid;
        bool unknown = false;
        for (int id : tokens.ids) {
            // Ids the catalog doesn't list are dropped, so owned holds only ids that have a tile.
            if (std::any_of(data.Items.begin(), data.Items.end(), [&](const StoreItem& i) { return i.itemId == id; }))
                valid.push_back(id);
            else
                unknown = true;
        }
        if (tokens.damaged || unknown)
            engine::Log::Warning("store: damaged \"" + runKey + "\" (\"" + engine::Excerpt(raw, 40) + "\"); keeping owned " +
                                 IdList(valid));
        owned[k] = valid;
        data.Initialize(owned[k]);

        const std::string inUseKey = PrefKeys::StoreItemInUseKey(type);
        const int id = engine::Prefs::GetInt(inUseKey, data.DefaultItemId);
        const StoreItem* item = GetItemWithData(type, id);
        if (!item || !IsItemPurchased(*item)) {
            // A missing key is normal before anything has been equipped, so only a value that was
            // really stored is logged.
            if (engine::Prefs::HasKey(inUseKey))
                engine::Log::Warning("store: \"" + inUseKey + "\" holds " + std::to_string(id) +
                                     ", which is not an owned item; using " + std::to_string(data.DefaultItemId));
            inUse[k] = data.DefaultItemId;
        } else {
            inUse[k] = id;
        }
    }
    RefreshAccessors();
}

// The public fields are copies, so this has to run after every change to inUse or typeDatas, or
// the racers would keep reading the old items.
void StoreManager::RefreshAccessors() {
    // An id with no tile (the data changed) gives the neutral payload 0 rather than nothing.
    auto payload = [&](ItemType type) {
        const StoreItem* item = GetItemWithData(type, ItemIdInUse(type));
        return item ? item->payload : 0;
    };
    TshirtInUse = payload(ItemType::Tshirt);
    AnimationInUse = payload(ItemType::Animation);
    CharacterInUse = payload(ItemType::Character);
    const StoreItem* shirt = GetItemWithData(ItemType::Tshirt, ItemIdInUse(ItemType::Tshirt));
    TshirtTextureInUse = shirt ? shirt->texture : std::string();
}

void StoreManager::OnCoinRewardClicked() {
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->FreeGoldButtonClicked();
    AdsMediationController* ads = AdsMediationController::instance.Get();
    if (!ads) return;
    // The reward callback may run after this store is gone. The handle then yields null and the
    // callback does nothing, where a captured this would dangle.
    engine::Handle<StoreManager> self(this);
    ads->ShowRewardedVideoForAReward([self] {
        if (StoreManager* s = self.Get()) s->OnCoinRewardGranted();
    });
}

void StoreManager::OnCoinRewardGranted() {
    const int gold = SaturatingAdd(Gold(), kCoinReward);
    engine::Log::Info("store: free gold +" + std::to_string(kCoinReward) + ", gold " + std::to_string(gold));
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->FreeGoldButtonCompleted();
    // A live GameManager receives the new total through its setter; without one the total goes
    // straight to the prefs key that Gold() falls back to.
    if (GameManager* game = GameManager::Instance.Get())
        game->SetGoldCount(gold);
    else
        engine::Prefs::SetInt(PrefKeys::PlayerGoldCountKey, gold);
}

void StoreManager::ApplyShirt(const std::string& material) const {
    if (material.empty() || TshirtTextureInUse.empty()) return;
    auto mat = engine::MaterialLibrary::Get(material);
    mat->mainTexture = TshirtTextureInUse;
    mat->color = engine::Color{1, 1, 1, 1};
}

// Returns null for an unknown id. The pointer leads into the Items vector, so don't keep it across
// InitializeStore, which replaces or reorders the items.
const StoreItem* StoreManager::GetItemWithData(ItemType type, int itemId) const {
    const auto& items = TypeData(type).Items;
    auto it = std::find_if(items.begin(), items.end(), [&](const StoreItem& i) { return i.itemId == itemId; });
    return it == items.end() ? nullptr : &*it;
}

// Free and default items count as owned without any saved token.
bool StoreManager::IsItemPurchased(const StoreItem& item) const {
    return item.price == 0 || item.defaultItem || Contains(owned[static_cast<int>(item.itemType)], item.itemId);
}

int StoreManager::Gold() const {
    if (GameManager* game = GameManager::Instance.Get()) return game->GoldCount();
    return engine::Prefs::GetInt(PrefKeys::PlayerGoldCountKey, kStartGold);
}

// All refusals come before the first write, so a refused purchase changes nothing. A price equal
// to the balance is accepted: 350 gold and a price of 350 leave 0.
StoreManager::BuyResult StoreManager::PurchaseItem(ItemType type, int itemId) {
    const StoreItem* item = GetItemWithData(type, itemId);
    if (!item) return BuyResult::UnknownItem;
    if (IsItemPurchased(*item)) return BuyResult::AlreadyOwned;
    const int gold = Gold();
    if (gold < item->price) return BuyResult::NotEnoughGold;
    const int k = static_cast<int>(type);
    // Works on a copy, so the list in memory changes only after the prefs call has returned.
    std::vector<int> run = owned[k];
    run.push_back(itemId);
    const int left = gold - item->price;
    engine::Prefs::SetAll({{PrefKeys::PlayerGoldCountKey, left},
                           {PrefKeys::PurchasedStoreItemsKey(type), EncodeOwnedTokens(run)},
                           {PrefKeys::StoreItemInUseKey(type), itemId}});
    owned[k] = std::move(run);
    inUse[k] = itemId;
    RefreshAccessors();
    // The gold is stored already; this tells the gold listeners.
    if (GameManager* game = GameManager::Instance.Get()) game->SetGoldCount(left);
    return BuyResult::Bought;
}

// A refusal leaves the current item, the prefs and the public fields as they were.
bool StoreManager::SetItemInUse(ItemType type, int itemId) {
    const StoreItem* item = GetItemWithData(type, itemId);
    if (!item || !IsItemPurchased(*item)) return false;
    inUse[static_cast<int>(type)] = itemId;
    engine::Prefs::SetInt(PrefKeys::StoreItemInUseKey(type), itemId);
    RefreshAccessors();
    return true;
}
