/*
 * Turns JSON definitions of items, block upgrades and shop entries into shared objects, lists them
 * for lookup, and checks the content rules. A path goes through a Load function to Fetch, which
 * runs the matching builder once and keeps the result in a process-wide store; builders load the
 * paths they refer to the same way, so one load can pull in others. ReferenceManager::Load fills
 * its lists with pointers into that store. It has to run before lookups by id, colour or type find
 * anything, and CheckContent judges what it left behind.
 */
#include "profile/item_catalogue.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <typeinfo>

#include "base/function_helper.h"
#include "platform/runtime/log.h"
#include "platform/storage/resources.h"
#include "profile/user.h"
#include "services/analytics/analytics_manager.h"

namespace bf {
namespace {

// ---- file forms: references are resource paths, sprites are picture paths ----

struct ItemFile {
    // One flat record serves every item kind: `kind` picks the class BuildItem makes, and fields
    // of another kind are dropped. A `requireAmount` in a BoosterItem file, for example, has no
    // effect.
    std::string kind = "ItemMetaData";
    int id = 0;
    std::string itemName;
    std::string icon;
    std::string shopItemData;  // optional path of its own shop definition
    BoosterType boostType = BoosterType::None;
    int cooldownTurns = Const::DEFAULT_BOOSTER_COOLDOWN;
    int maxFreeHoldAmount = 2;
    BlockColor requireBlockColor = BlockColor::Unset;
    std::string boosterReward;
    int requireAmount = 0;
    std::vector<std::string> blockSprites;
    std::vector<BlockClearEffect> destroyBlockEffects;
};
BF_JSON_RECORD(ItemFile, kind, id, itemName, icon, shopItemData, boostType, cooldownTurns, maxFreeHoldAmount,
               requireBlockColor, boosterReward, requireAmount, blockSprites, destroyBlockEffects)

struct UpgradeFile {
    int id = 0;
    std::vector<std::string> blockSprites;
    std::vector<BlockClearEffect> destroyBlockEffects;
    // Optional so that an absent list differs from an empty one: when absent, BuildUpgrade leaves
    // the default chances of BlockUpgradeData in place, while an empty list replaces them.
    std::optional<std::vector<float>> bonusGemSpawnChances;
};
BF_JSON_RECORD(UpgradeFile, id, blockSprites, destroyBlockEffects, bonusGemSpawnChances)

struct PayoutFile {
    int quantity = 0;
    PayoutType type = PayoutType::Unset;
    std::string item;
};
BF_JSON_RECORD(PayoutFile, quantity, type, item)

struct ShopFile {
    std::string kind = "ShopItemData";
    std::string itemName;
    std::optional<int> price;  // required: a missing one must not read as free
    std::string icon;
    bool allowBulkBuy = false;
    ShopItemData::ItemType itemType = ShopItemData::ItemType::Unset;
    std::string description;
    int adRewardAmount = 0;
    std::string adRewardPlacementId;
    bool onlyShowForOldOwner = false;
    bool buyOnceOnly = false;
    std::vector<PayoutFile> payouts;
    std::string blockUpgradeData;
    std::vector<int> prices;
    std::vector<std::string> descriptions;
};
BF_JSON_RECORD(ShopFile, kind, itemName, price, icon, allowBulkBuy, itemType, description, adRewardAmount,
               adRewardPlacementId, onlyShowForOldOwner, buyOnceOnly, payouts, blockUpgradeData, prices, descriptions)

struct CatalogueFile {
    std::vector<std::string> itemMetaData;
    std::string boosterBomb, boosterRotate, boosterRefresh, boosterThunder;
    // In this list, blockUpgradesData and shopUpgrades the position carries the colour: entry 0
    // belongs to colour 1 (Red), entry 3 to colour 4 (Yellow). Reordering one of them moves
    // counters, upgrades or prices to other colours.
    std::vector<std::string> blockItemsCollect;
    std::vector<std::string> blockUpgradesData;
    std::vector<std::string> shopUpgrades;
    std::vector<std::string> shopEntries;
    std::string noAds;
};
BF_JSON_RECORD(CatalogueFile, itemMetaData, boosterBomb, boosterRotate, boosterRefresh, boosterThunder, blockItemsCollect,
               blockUpgradesData, shopUpgrades, shopEntries, noAds)

// ---- the definition store: one object per path for the whole process ----

template <class T>
struct Shelf {
    std::map<std::string, std::unique_ptr<T>, std::less<>> byPath;  // null: missing or broken
    std::set<std::string, std::less<>> loading;                       // reference cycles
};

// Owns the definitions, while items, shop entries and the registry lists hold raw pointers into
// it. An entry is never replaced or erased, which keeps those pointers valid when
// ReferenceManager::Load runs again.
struct DefinitionStore {
    Shelf<ItemMetaData> items;
    Shelf<BlockUpgradeData> upgrades;
    Shelf<ShopItemData> shops;
};

DefinitionStore& Store() {
    static DefinitionStore store;
    return store;
}

// Keeps one sprite per path, in order, because the results are indexed by colour or level minus
// one.
std::vector<Sprite> Sprites(const std::vector<std::string>& paths) {
    std::vector<Sprite> sprites;
    sprites.reserve(paths.size());
    for (const auto& path : paths) sprites.emplace_back(path);
    return sprites;
}

Sprite SpriteOf(const std::string& path) { return path.empty() ? Sprite() : Sprite(path); }

// Looks a path up on a shelf, building it once; `build` returns null after logging why.
template <class T, class Build>
const T* Fetch(Shelf<T>& shelf, std::string_view path, Build build) {
    // A stored null counts as found, so a broken file is built and reported once and later
    // requests get null quietly.
    if (auto it = shelf.byPath.find(path); it != shelf.byPath.end()) return it->second.get();
    // A path reaches the shelf only after its build has ended, so meeting it here means the build
    // has come back to itself. Say item A names shop entry S and S pays out A: loading A loads S,
    // S asks for A and gets null. A still completes, but S stays stored without its item.
    // References between definitions therefore have to run one way.
    if (shelf.loading.count(path)) {
        Resources::ReportFault(Resources::FileOf(path), "", "refers to itself through its references");
        return nullptr;
    }
    shelf.loading.emplace(path);
    std::unique_ptr<T> made = build();
    // Erased through an iterator because std::set::erase takes a string_view key only from C++23
    // on.
    shelf.loading.erase(shelf.loading.find(path));
    // Taken before the move below empties `made`. The object keeps its heap address, and the path
    // cannot have been added meanwhile, since a nested request for it stops at the `loading` test.
    // The emplace therefore inserts, and `result` stays valid.
    const T* result = made.get();
    shelf.byPath.emplace(std::string(path), std::move(made));
    return result;
}

// A catalogue file's fault, reported on the file.
void Fault(std::string_view path, std::string_view key, const std::string& what) { Resources::ReportFault(Resources::FileOf(path), key, what); }

// Makes the class named by `kind`, fills that class's own fields, then those all items share.
// Fetch remembers a null returned here for the path. A bad reference to another definition does
// not fail the item: it comes out with a null pointer, which users of that pointer must expect.
std::unique_ptr<ItemMetaData> BuildItem(std::string_view path) {
    ItemFile file;
    if (!Resources::LoadRecord(path, file)) return nullptr;
    std::unique_ptr<ItemMetaData> item;
    if (file.kind == "ItemMetaData") {
        item = std::make_unique<ItemMetaData>();
    } else if (file.kind == "BoosterItem") {
        auto booster = std::make_unique<BoosterItem>();
        booster->boostType = file.boostType;
        booster->cooldownTurns = file.cooldownTurns;
        booster->maxFreeHoldAmount = file.maxFreeHoldAmount;
        booster->requireBlockColor = file.requireBlockColor;
        item = std::move(booster);
    } else if (file.kind == "ItemBlockData") {
        auto counter = std::make_unique<ItemBlockData>();
        counter->requireAmount = file.requireAmount;
        if (!file.boosterReward.empty()) {
            const ItemMetaData* reward = ReferenceManager::LoadItem(file.boosterReward);
            // Casting null gives null, so a reward that did not load gets no second report here;
            // only an item of the wrong class does.
            counter->boosterReward = dynamic_cast<const BoosterItem*>(reward);
            if (reward && !counter->boosterReward) Fault(path, "boosterReward", file.boosterReward + " is not a booster");
        }
        item = std::move(counter);
    } else if (file.kind == "BlockSkinData") {
        auto skin = std::make_unique<BlockSkinData>();
        skin->blockSprites = Sprites(file.blockSprites);
        skin->destroyBlockEffects = file.destroyBlockEffects;
        item = std::move(skin);
    } else {
        Fault(path, "kind", "\"" + file.kind + "\" is no kind of item");
        return nullptr;
    }
    item->id = file.id;
    item->itemName = file.itemName;
    item->icon = SpriteOf(file.icon);
    item->assetName = std::string(path);
    if (!file.shopItemData.empty()) {
        const ShopItemData* shop = ReferenceManager::LoadShopItem(file.shopItemData);
        // LoadShopItem says nothing when the file does not exist, so the report is made here. The
        // null is set all the same, and ItemMetaData::ShopItemData() then falls back to the id.
        if (!shop) Fault(path, "shopItemData", file.shopItemData + " not found");
        item->SetShopItemData(shop);
    }
    return item;
}

std::unique_ptr<BlockUpgradeData> BuildUpgrade(std::string_view path) {
    UpgradeFile file;
    if (!Resources::LoadRecord(path, file)) return nullptr;
    auto upgrade = std::make_unique<BlockUpgradeData>();
    upgrade->id = file.id;
    upgrade->blockSprites = Sprites(file.blockSprites);
    upgrade->destroyBlockEffects = file.destroyBlockEffects;
    if (file.bonusGemSpawnChances) upgrade->SetBonusGemSpawnChances(*file.bonusGemSpawnChances);
    upgrade->assetName = std::string(path);
    return upgrade;
}

std::unique_ptr<ShopItemData> BuildShop(std::string_view path) {
    ShopFile file;
    if (!Resources::LoadRecord(path, file)) return nullptr;
    // Only an absent price stops the build; 0 or a negative one is kept for SaleFault to judge.
    if (!file.price) {
        Fault(path, "price", "is missing; the entry is left out");
        return nullptr;
    }
    std::unique_ptr<ShopItemData> shop;
    if (file.kind == "ShopItemData") {
        shop = std::make_unique<ShopItemData>();
    } else if (file.kind == "ShopBundleItemData") {
        auto bundle = std::make_unique<ShopBundleItemData>();
        for (std::size_t i = 0; i < file.payouts.size(); ++i) {
            const auto& p = file.payouts[i];
            Payout payout{p.quantity, p.type, nullptr};
            if (!p.item.empty()) {
                // A payout whose item did not load is still added, with a null item. That keeps
                // the payout indices equal to those in the file, and SaleFault refuses an Item
                // payout without one, so the bundle is not sold with part of its content.
                payout.item = ReferenceManager::LoadItem(p.item);
                if (!payout.item) Fault(path, fmt::format("payouts[{}].item", i), p.item + " not found");
            }
            bundle->payouts.push_back(payout);
        }
        shop = std::move(bundle);
    } else if (file.kind == "ShopUpgradeData") {
        auto upgrade = std::make_unique<ShopUpgradeData>();
        // A null upgrade is accepted here; SaleFault names it as the reason when Load sorts out
        // the entries.
        if (!file.blockUpgradeData.empty()) upgrade->blockUpgradeData = ReferenceManager::LoadBlockUpgrade(file.blockUpgradeData);
        upgrade->prices = file.prices;
        upgrade->descriptions = file.descriptions;
        shop = std::move(upgrade);
    } else {
        Fault(path, "kind", "\"" + file.kind + "\" is no kind of shop entry");
        return nullptr;
    }
    shop->itemName = file.itemName;
    shop->price = *file.price;
    shop->icon = SpriteOf(file.icon);
    shop->allowBulkBuy = file.allowBulkBuy;
    shop->itemType = file.itemType;
    shop->description = file.description;
    shop->adRewardAmount = file.adRewardAmount;
    shop->SetAdRewardPlacementId(file.adRewardPlacementId);
    shop->onlyShowForOldOwner = file.onlyShowForOldOwner;
    shop->buyOnceOnly = file.buyOnceOnly;
    shop->assetName = std::string(path);
    return shop;
}

// The item as a T, or null; reported on `file` at `key`, the reference that named it.
template <class T>
const T* As(const ItemMetaData* item, std::string_view file, std::string_view key, const char* what) {
    // Null passes through without a report, because the failed load was reported when it happened.
    if (!item) return nullptr;
    auto* typed = dynamic_cast<const T*>(item);
    if (!typed) Fault(file, key, item->assetName + " is not " + what);
    return typed;
}

}  // namespace

// ---- definitions ----

const ShopItemData* ItemMetaData::ShopItemData() const {
    // The lookup by id happens at call time and is not stored on the item. That lets an item and
    // its bundle belong together without a reference cycle: the bundle names the item, and the
    // item only has its id.
    if (shopItemData) return shopItemData;
    const std::string path = Const::PATH_SHOP_DATA + "/" + std::to_string(id);
    // The type needs `bf::` here because the member function of the same name hides it inside this
    // class.
    if (const bf::ShopItemData* found = ReferenceManager::LoadShopItem(path)) return found;
    Log::Error("Shop item data not found {0}", id);
#ifdef NDEBUG
    // A release build carries on with the fallback definition, so callers see its price and type
    // instead of the item's own. They have to handle null in both builds, as the fallback may not
    // load either.
    return ReferenceManager::LoadShopItem(Const::PATH_SHOP_DATA + "/0");
#else
    return nullptr;
#endif
}

bool ItemMetaData::IsBlockSkinItem() const { return dynamic_cast<const BlockSkinData*>(this) != nullptr; }

// Colour values start at 1 (Red), so Blue, value 3, reads entry 2.
Sprite BlockSkinData::GetSprite(BlockColor color) const {
    return FunctionHelper::GetIndexOrHighest(blockSprites, static_cast<int>(color) - 1, true, Sprite());
}

// Levels count from 1, as in GetDestroyBlockEffect and ShopUpgradeData::GetPrice: level 2 reads
// entry 1. The three lists have to run in step, which CheckContent tests by their sizes.
Sprite BlockUpgradeData::GetSprite(int level) const {
    return FunctionHelper::GetIndexOrHighest(blockSprites, level - 1, true, Sprite());
}

BlockClearEffect BlockUpgradeData::GetDestroyBlockEffect(int level) const {
    return FunctionHelper::GetIndexOrHighest(destroyBlockEffects, level - 1, true, BlockClearEffect());
}

void ShopItemData::OnPurchaseComplete(int) const {}

const ItemMetaData* ShopItemData::GetMainItem() const {
    Log::Exception("This class cannot do this yet ({})", assetName.empty() ? itemName : assetName);
    return nullptr;
}

// Shows the base `price`. The per-level prices of an upgrade come from ShopUpgradeData::GetPrice
// and do not appear here.
std::string ShopItemData::PriceText() const {
    AnalyticsManager::LogCrashMessage("Get shop item price text " + assetName);
    return fmt::format("{0}{1}", price, Const::DIAMOND_EMOJI);
}

// Grants line by line through Payout::Granted: a quantity of 5 bought 3 times adds 15. An item
// line without an item is logged and skipped while the rest still go out; Unset and Other lines
// grant nothing.
void ShopBundleItemData::OnPurchaseComplete(int amount) const {
    for (const auto& payout : payouts) {
        switch (payout.type) {
            // The purchase checked that the counts take it (UserData::CanHold): it fits an int.
            case PayoutType::Diamond: User::AddGems(static_cast<int>(payout.Granted(amount))); break;
            case PayoutType::Item:
                if (payout.item) User::data().AddItem(payout.item->id, static_cast<int>(payout.Granted(amount)));
                else Log::Error("Shop bundle {}: an item payout names no item", assetName);
                break;
            case PayoutType::Unset:
            case PayoutType::Other: break;
        }
    }
}

const ItemMetaData* ShopBundleItemData::GetMainItem() const {
    if (payouts.empty()) {
        Log::Error("Shop bundle {} has no payout, so no main item", assetName);
        return nullptr;
    }
    // Can be null even though there is a payout, for instance when the first one is a diamond line
    // that names no item.
    return payouts.front().item;
}

int ShopUpgradeData::GetPrice(int level) const { return FunctionHelper::GetIndexOrHighest(prices, level - 1, true, 0); }

// Returns the first fault in the order written, so correcting an entry may bring up the next one.
// The base class asks with dynamic_cast what the entry is, so a new subclass with rules of its own
// needs a branch here.
std::string ShopItemData::SaleFault() const {
    if (price < 0) return fmt::format("price {} is negative", price);
    // Type and class have to agree in one direction only: Multipliable and Booster need a bundle,
    // while a bundle of another type passes and may cost 0.
    const bool bundleType = itemType == ItemType::Multipliable || itemType == ItemType::Booster;
    if (const auto* bundle = dynamic_cast<const ShopBundleItemData*>(this)) {
        if (bundle->payouts.empty()) return "a bundle needs at least one payout";
        for (std::size_t i = 0; i < bundle->payouts.size(); ++i) {
            const Payout& p = bundle->payouts[i];
            if (p.quantity < 0) return fmt::format("payouts[{}]: quantity {} is negative", i, p.quantity);
            if (p.type == PayoutType::Item && !p.item) return fmt::format("payouts[{}]: names no known item", i);
        }
        // front() is valid because an empty payout list has returned above. A first payout without
        // an item fails too, since casting null gives null.
        if (itemType == ItemType::Booster && !dynamic_cast<const BoosterItem*>(bundle->payouts.front().item))
            return "payouts[0]: a Booster bundle's first payout must be a booster";
        if (bundleType && price == 0) return "price: a bundle is never sold for 0 diamonds";
    } else if (bundleType) {
        return "itemType Multipliable or Booster needs a ShopBundleItemData";
    }
    if (const auto* upgrade = dynamic_cast<const ShopUpgradeData*>(this)) {
        if (!upgrade->blockUpgradeData) return "blockUpgradeData names no known upgrade";
        // Extra prices pass, too few do not: GetPrice would have no entry of its own for the top
        // levels. The null test above has to come first, as the level count is read through that
        // pointer.
        if (upgrade->prices.size() < upgrade->blockUpgradeData->blockSprites.size()) return "prices: one price per level is needed";
        // Starts at 1 because level 1 is never charged. With three levels, {0, 50, 120} passes,
        // while {0, 50, 0} gives "prices[2]: level 3 must cost diamonds".
        for (std::size_t i = 1; i < upgrade->prices.size(); ++i)
            if (upgrade->prices[i] <= 0) return fmt::format("prices[{}]: level {} must cost diamonds", i, i + 1);
    }
    return "";
}

// ---- the registry ----

ReferenceManager& ReferenceManager::Instance() {
    // Built on the first call. The result of Load is not looked at: if the index cannot be read,
    // the registry exists with empty lists. Nothing that Load calls may use Instance(), because
    // re-entering the initialisation of a static is undefined behaviour; the loaders are static
    // functions and need no instance.
    static ReferenceManager catalogue = [] {
        ReferenceManager c;
        c.Load();
        return c;
    }();
    return catalogue;
}

const ItemMetaData* ReferenceManager::LoadItem(std::string_view path) {
    return Fetch(Store().items, path, [&] { return BuildItem(path); });
}

const BlockUpgradeData* ReferenceManager::LoadBlockUpgrade(std::string_view path) {
    return Fetch(Store().upgrades, path, [&] { return BuildUpgrade(path); });
}

const ShopItemData* ReferenceManager::LoadShopItem(std::string_view path) {
    // The shelf is asked first, so a known path costs no file test. An absent file leaves no null
    // on the shelf, so the next request tests again. A path still being built passes this line if
    // its file exists and reaches Fetch, where the cycle is reported.
    if (!Store().shops.byPath.count(path) && !Resources::Exists(path)) return nullptr;
    return Fetch(Store().shops, path, [&] { return BuildShop(path); });
}

const BlockSkinData* ReferenceManager::LoadBlockSkin(int id) {
    const std::string path = Const::BLOCK_SKIN_RES_PATH + "/" + std::to_string(id);
    // The same quiet test as in LoadShopItem; past it, a skin file holding another kind of item is
    // reported.
    if (!Store().items.byPath.count(path) && !Resources::Exists(path)) return nullptr;
    return As<BlockSkinData>(LoadItem(path), path, "", "a block skin");
}

// Replaces the registry's lists with those of the index file. Definitions already in the store are
// reused, so a second Load changes which ones are listed, not what they contain.
bool ReferenceManager::Load(std::string_view indexPath) {
    // Set before the file is read, so CheckContent names the requested index even when reading
    // fails. The lists are cleared only after a successful read, so a failed Load keeps the
    // previous ones.
    m_IndexPath = std::string(indexPath);
    CatalogueFile file;
    if (!Resources::LoadRecord(indexPath, file)) return false;
    m_Items.clear();
    m_ItemDict.Clear();
    for (std::size_t i = 0; i < file.itemMetaData.size(); ++i) {
        const std::string& path = file.itemMetaData[i];
        const ItemMetaData* item = LoadItem(path);
        if (!item) continue;
        // The first definition with an id wins. A repeat enters neither list, so m_Items and
        // m_ItemDict hold the same items.
        if (m_ItemDict.Contains(item->id)) {
            Fault(indexPath, fmt::format("itemMetaData[{}]", i), fmt::format("{} repeats the item id {}", path, item->id));
            continue;
        }
        m_Items.push_back(item);
        m_ItemDict.Set(item->id, item);
    }
    // Each of the four slots can end up null, when the load failed or the item is of another
    // class. GetBooster passes that null on to its callers.
    boosterBomb = As<BoosterItem>(LoadItem(file.boosterBomb), indexPath, "boosterBomb", "a booster");
    boosterRotate = As<BoosterItem>(LoadItem(file.boosterRotate), indexPath, "boosterRotate", "a booster");
    boosterRefresh = As<BoosterItem>(LoadItem(file.boosterRefresh), indexPath, "boosterRefresh", "a booster");
    boosterThunder = As<BoosterItem>(LoadItem(file.boosterThunder), indexPath, "boosterThunder", "a booster");
    // A catalogue without it sells no "No ads": nobody owns it, and the ads go on as before.
    noAdsItem = file.noAds.empty() ? nullptr : LoadItem(file.noAds);
    // Here and for the upgrades below, a failed entry is pushed as null and not skipped. Were it
    // dropped, later entries would move up: without Red's counter, Green's would answer for Red.
    m_BlockItems.clear();
    for (std::size_t i = 0; i < file.blockItemsCollect.size(); ++i)
        m_BlockItems.push_back(
            As<ItemBlockData>(LoadItem(file.blockItemsCollect[i]), indexPath, fmt::format("blockItemsCollect[{}]", i), "a colour counter"));
    m_Upgrades.clear();
    for (const auto& path : file.blockUpgradesData) m_Upgrades.push_back(LoadBlockUpgrade(path));
    // Cleared ahead of both shop loops, since each adds to it through `saleable`.
    m_LeftOut.clear();
    // A shop entry that cannot be sold as written is left out (the shop opens without it).
    auto saleable = [&](const ShopItemData* shop) {
        // A null shop counts as saleable here, so the loops below test for null themselves and
        // word their own report.
        const std::string fault = shop ? shop->SaleFault() : "";
        if (fault.empty()) return true;
        const std::string file = Resources::FileOf(shop->assetName), what = fault + "; left out of the shop";
        Resources::ReportFault(file, "", what);
        m_LeftOut.push_back(Resources::FaultText(file, "", what));
        return false;
    };
    m_ShopUpgrades.clear();
    for (std::size_t i = 0; i < file.shopUpgrades.size(); ++i) {
        const std::string& path = file.shopUpgrades[i];
        const ShopItemData* shop = LoadShopItem(path);
        if (!shop) Fault(indexPath, fmt::format("shopUpgrades[{}]", i), path + " not found");
        // Casting null gives null, so an entry that did not load gets one report from this loop
        // and not two.
        auto* upgrade = dynamic_cast<const ShopUpgradeData*>(shop);
        if (shop && !upgrade) Fault(indexPath, fmt::format("shopUpgrades[{}]", i), path + " is not a shop upgrade");
        // A refused upgrade leaves a null to keep the colour order. In shopEntries below the
        // position is only display order, so refused entries are dropped there.
        m_ShopUpgrades.push_back(upgrade && saleable(upgrade) ? upgrade : nullptr);
    }
    m_ShopEntries.clear();
    for (std::size_t i = 0; i < file.shopEntries.size(); ++i) {
        const std::string& path = file.shopEntries[i];
        const ShopItemData* shop = LoadShopItem(path);
        if (!shop) Fault(indexPath, fmt::format("shopEntries[{}]", i), path + " not found");
        else if (saleable(shop)) m_ShopEntries.push_back(shop);
    }
    return true;
}

const ItemMetaData* ReferenceManager::GetItemMetaData(int id) const {
    const auto* found = FunctionHelper::GetDict(m_ItemDict, id, true);
    return found ? *found : nullptr;
}

bool ReferenceManager::CanBuyItem(int id) const {
    const ItemMetaData* item = GetItemMetaData(id);
    // In a release build an item without a definition of its own is judged by the price of
    // "ShopData/0". The test is for one unit at the base price, and an exact match is enough: 100
    // diamonds cover a price of 100.
    const ShopItemData* shop = item ? item->ShopItemData() : nullptr;
    return shop && User::data().gems_owned >= shop->price;
}

const BoosterItem* ReferenceManager::GetBooster(BoosterType type) const {
    // There is no default label, so compilers that warn about unhandled enumerators point here
    // when a booster type is added. None, and a value outside the enum, give null.
    switch (type) {
        case BoosterType::Bomb: return boosterBomb;
        case BoosterType::Rotate: return boosterRotate;
        case BoosterType::Refresh: return boosterRefresh;
        case BoosterType::CrossThunder: return boosterThunder;
        case BoosterType::None: break;
    }
    return nullptr;
}

const ItemBlockData* ReferenceManager::GetBlockItem(BlockColor color) const {
    const int index = static_cast<int>(color) - 1;
    // Gives null outside the list, where GetBlockUpgradeData leaves the index to
    // GetIndexOrHighest. An entry inside the range can be null as well, after a failed load.
    if (index < 0 || index >= static_cast<int>(m_BlockItems.size())) {
        Log::Error("Error: array out of bound, index {}", index);
        return nullptr;
    }
    return m_BlockItems[static_cast<std::size_t>(index)];
}

const BlockUpgradeData* ReferenceManager::GetBlockUpgradeData(BlockColor color) const {
    return FunctionHelper::GetIndexOrHighest(m_Upgrades, static_cast<int>(color) - 1, true,
                                             static_cast<const BlockUpgradeData*>(nullptr));
}

// ---- content check ----

std::vector<std::string> ReferenceManager::CheckContent() const {
    // Changes none of the registry's lists, though its lookups may load further definitions into
    // the store. It carries on after a fault, so one run can show many, and null entries are
    // skipped before their fields are read.
    std::vector<std::string> faults;
    // Each fault is reported as it is found, on the file of `owner` (a resource path).
    auto fault = [&](const std::string& owner, const std::string& path, const std::string& what) {
        const std::string file = Resources::FileOf(owner);
        Resources::ReportFault(file, path, what);
        faults.push_back(Resources::FaultText(file, path, what));
    };
    auto sprite = [&](const Sprite& s, const std::string& owner, const std::string& what) {
        if (!s.Valid()) fault(owner, what, "is not set");
        else if (!Resources::Exists(s.path)) fault(owner, what, s.path + " does not exist");
    };
    auto effects = [&](const std::vector<BlockClearEffect>& list, const std::string& owner) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& e = list[i];
            const std::string where = "destroyBlockEffects[" + std::to_string(i) + "]";
            if (e.prefab.empty()) fault(owner, where + ".prefab", "is not set");
            if (!Resources::Exists(e.sprite)) fault(owner, where + ".sprite", e.sprite + " does not exist");
            if (e.particles <= 0 || e.lifetime <= 0 || e.size <= 0) fault(owner, where, "particles, lifetime and size must be above 0");
        }
    };

    if (m_Items.empty()) fault(m_IndexPath, "itemMetaData", "no item definitions loaded");
    for (const ItemMetaData* item : m_Items) {
        if (item->itemName.empty()) fault(item->assetName, "itemName", "is empty");
        // A skin needs no icon of its own: its pictures and the icon of its shop definition are
        // checked with the skins below.
        if (!item->IsBlockSkinItem()) sprite(item->icon, item->assetName, "icon");
    }

    // The starting grant and the fixed ids the code uses.
    for (int id : {11, 12, 13, 14})
        if (!dynamic_cast<const BoosterItem*>(m_ItemDict.Find(id) ? *m_ItemDict.Find(id) : nullptr))
            fault(m_IndexPath, "itemMetaData", fmt::format("item {} must be a booster (starting grant)", id));
    if (!m_ItemDict.Contains(Const::ITEM_GEM_ID)) fault(m_IndexPath, "itemMetaData", fmt::format("the diamond item {} is missing", Const::ITEM_GEM_ID));

    const std::tuple<const BoosterItem*, BoosterType, const char*> boosters[] = {
        {boosterBomb, BoosterType::Bomb, "boosterBomb"},
        {boosterRotate, BoosterType::Rotate, "boosterRotate"},
        {boosterRefresh, BoosterType::Refresh, "boosterRefresh"},
        {boosterThunder, BoosterType::CrossThunder, "boosterThunder"}};
    for (const auto& [booster, type, key] : boosters) {
        if (!booster) {
            fault(m_IndexPath, key, fmt::format("the booster of type {} is missing", static_cast<int>(type)));
            continue;
        }
        if (booster->boostType != type)
            fault(booster->assetName, "boostType", fmt::format("{} where {} belongs", static_cast<int>(booster->boostType), static_cast<int>(type)));
        if (booster->cooldownTurns < 0) fault(booster->assetName, "cooldownTurns", "is negative");
        if (!m_ItemDict.Contains(booster->id)) fault(booster->assetName, "", "not in the item list");
        // Looked up by id and not through the item's ShopItemData(), so a booster needs this
        // bundle even if its file names another definition. Comparing item pointers works because
        // Fetch makes one object per path; a second file with the same id would not match.
        const auto* shop = dynamic_cast<const ShopBundleItemData*>(ReferenceManager::LoadShopItem(Const::PATH_SHOP_DATA + "/" + std::to_string(booster->id)));
        if (!shop) fault(booster->assetName, "", "no bundle under ShopData/" + std::to_string(booster->id));
        else if (shop->itemType != ShopItemData::ItemType::Booster || shop->payouts.empty() || shop->payouts.front().item != booster)
            fault(shop->assetName, "", "must be a Booster bundle whose first payout is " + booster->assetName);
    }

    if (m_BlockItems.size() != 4) fault(m_IndexPath, "blockItemsCollect", fmt::format("{} colour counters where 4 belong", m_BlockItems.size()));
    for (std::size_t k = 0; k < m_BlockItems.size(); ++k) {
        const ItemBlockData* counter = m_BlockItems[k];
        // Entry 0 stands for colour 1, and its reward must be a booster fed by that colour: a Red
        // counter paying out a booster that requires Green is a fault.
        const auto color = static_cast<BlockColor>(k + 1);
        if (!counter) {
            fault(m_IndexPath, fmt::format("blockItemsCollect[{}]", k), "the colour counter is missing");
            continue;
        }
        if (counter->requireAmount <= 0) fault(counter->assetName, "requireAmount", "must be above 0");
        if (!counter->boosterReward) fault(counter->assetName, "boosterReward", "is missing");
        else if (counter->boosterReward->requireBlockColor != color)
            fault(counter->assetName, "boosterReward",
                  fmt::format("{} is fed by colour {}, not {}", counter->boosterReward->assetName,
                              static_cast<int>(counter->boosterReward->requireBlockColor), static_cast<int>(color)));
        if (!m_ItemDict.Contains(counter->id)) fault(counter->assetName, "", "not in the item list");
    }

    // Skins: 100 up to 100 + blockSkinCount − 1, five pictures each, each with a shop definition.
    int skinCount = 0;
    if (auto reference = Resources::LoadJson("ReferenceBlock"); reference && reference->is_object())
        skinCount = reference->value("blockSkinCount", 0);
    // An absent file or key leaves the count at 0, and the loop below then visits nothing.
    if (skinCount < 1) fault("ReferenceBlock", "blockSkinCount", "must be at least 1");
    for (int id = Const::DEFAULT_GEM_SKIN_ID; id < Const::DEFAULT_GEM_SKIN_ID + skinCount; ++id) {
        // Found by a path built from the id, so the `id` written inside the file can disagree with
        // it and is compared below. A count of 3 visits 100, 101 and 102.
        const BlockSkinData* skin = LoadBlockSkin(id);
        const std::string owner = Const::BLOCK_SKIN_RES_PATH + "/" + std::to_string(id);
        if (!skin) {
            fault(owner, "", "the skin is missing");
            continue;
        }
        if (skin->id != id) fault(owner, "id", fmt::format("{} where {} belongs", skin->id, id));
        if (skin->blockSprites.size() != 5) fault(owner, "blockSprites", fmt::format("{} pictures where 5 belong", skin->blockSprites.size()));
        for (std::size_t i = 0; i < skin->blockSprites.size(); ++i) sprite(skin->blockSprites[i], owner, fmt::format("blockSprites[{}]", i));
        if (!m_ItemDict.Contains(id)) fault(owner, "", "not in the item list");
        const ShopItemData* shop = ReferenceManager::LoadShopItem(Const::PATH_SHOP_DATA + "/" + std::to_string(id));
        if (!shop) fault(owner, "", "no shop definition under ShopData/" + std::to_string(id));
        else sprite(shop->icon, shop->assetName, "icon");
    }

    // One per plain colour, and a fifth for diamond blocks (their clear effect is looked up
    // at entry 5; without it every diamond clear logs an out-of-range line).
    if (m_Upgrades.size() != 5)
        fault(m_IndexPath, "blockUpgradesData", fmt::format("{} block upgrades where 5 belong (Red … Yellow, Diamond)", m_Upgrades.size()));
    for (std::size_t k = 0; k < m_Upgrades.size(); ++k) {
        const BlockUpgradeData* upgrade = m_Upgrades[k];
        if (!upgrade) {
            fault(m_IndexPath, fmt::format("blockUpgradesData[{}]", k), "the block upgrade is missing");
            continue;
        }
        // GetBlockUpgradeData goes by position alone, so the id in the file has to agree with it:
        // entry 4 must carry id 5.
        if (upgrade->id != static_cast<int>(k + 1)) fault(upgrade->assetName, "id", fmt::format("{} where {} belongs", upgrade->id, k + 1));
        if (upgrade->blockSprites.size() < 3) fault(upgrade->assetName, "blockSprites", "fewer than three levels");
        if (upgrade->destroyBlockEffects.size() != upgrade->blockSprites.size())
            fault(upgrade->assetName, "destroyBlockEffects", "one clear effect per level is needed");
        for (std::size_t i = 0; i < upgrade->blockSprites.size(); ++i)
            sprite(upgrade->blockSprites[i], upgrade->assetName, fmt::format("blockSprites[{}]", i));
        effects(upgrade->destroyBlockEffects, upgrade->assetName);
    }
    if (m_ShopUpgrades.size() != 4) fault(m_IndexPath, "shopUpgrades", "one shop upgrade per plain colour is needed");
    for (std::size_t k = 0; k < m_ShopUpgrades.size(); ++k) {
        const ShopUpgradeData* shop = m_ShopUpgrades[k];
        if (!shop) continue;  // reported when loading
        if (shop->itemType != ShopItemData::ItemType::BlockUpgrade) fault(shop->assetName, "itemType", "must be BlockUpgrade (2)");
        if (!shop->blockUpgradeData) {
            fault(shop->assetName, "blockUpgradeData", "is missing");
            continue;
        }
        // Both pointers lead into the store, so the same path gives the same pointer. The size
        // test covers an upgrade list shorter than the shop list.
        if (k < m_Upgrades.size() && shop->blockUpgradeData != m_Upgrades[k]) fault(shop->assetName, "blockUpgradeData", "sells another colour's upgrade");
        // Stricter than SaleFault, which accepts extra prices: an upgrade with three levels and
        // four prices is sold, but reported here.
        if (shop->prices.size() != shop->blockUpgradeData->blockSprites.size()) fault(shop->assetName, "prices", "one price per level is needed");
    }

    // "No ads": a plain item in the list, sold once by a bundle of just itself, in the shop.
    if (!noAdsItem) {
        fault(m_IndexPath, "noAds", "the \"No ads\" item is missing");
    } else {
        if (!m_ItemDict.Contains(noAdsItem->id)) fault(noAdsItem->assetName, "", "not in the item list");
        // Without a definition of its own, the item gets the fallback entry in a release build;
        // the payout test below turns that down unless it is a bundle of this very item.
        const auto* shop = dynamic_cast<const ShopBundleItemData*>(noAdsItem->ShopItemData());
        if (!shop || !shop->buyOnceOnly || shop->allowBulkBuy || shop->itemType != ShopItemData::ItemType::Multipliable ||
            shop->payouts.size() != 1 || shop->payouts.front().item != noAdsItem || shop->payouts.front().quantity != 1)
            fault(noAdsItem->assetName, "shopItemData",
                  "must be a Multipliable bundle, bought once only and not in bulk, of that item alone, once");
        else if (std::find(m_ShopEntries.begin(), m_ShopEntries.end(), shop) == m_ShopEntries.end())
            fault(shop->assetName, "", "not among the shop entries");
    }

    // Reported when loading; listed here with the rest.
    faults.insert(faults.end(), m_LeftOut.begin(), m_LeftOut.end());
    for (const ShopItemData* shop : m_ShopEntries) {
        sprite(shop->icon, shop->assetName, "icon");
        if (shop->itemName.empty()) fault(shop->assetName, "itemName", "is empty");
    }
    // Tested in every build, though only release builds fall back on this entry.
    if (!ReferenceManager::LoadShopItem(Const::PATH_SHOP_DATA + "/0")) fault(Const::PATH_SHOP_DATA + "/0", "", "the fallback shop definition is missing");
    // Shop definitions are also found by item id, so every file there must load.
    for (const auto& name : Resources::List(Const::PATH_SHOP_DATA))
        if (!ReferenceManager::LoadShopItem(Const::PATH_SHOP_DATA + "/" + name)) fault(Const::PATH_SHOP_DATA + "/" + name, "", "does not load");
    return faults;
}

}  // namespace bf
