// The item catalogue: what the player can own or buy (boosters, block skins, colour counters,
// diamonds), the diamond-block upgrades, and the shop definitions that price them. All of it is
// authored JSON under content/ (see docs/profile.md), loaded once and shared read-only: holders
// keep pointers, never copies, and nothing is freed before the process ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/const.h"
#include "platform/render/sprite.h"
#include "platform/storage/json_mapper.h"
#include "platform/storage/ordered_dict.h"

namespace bf {

class ShopItemData;

// How a breaking block bursts: read by the board's clear-effect builder. Sprite is a resource
// path, colour "#RRGGBB" or "#RRGGBBAA".
struct BlockClearEffect {
    std::string prefab = "BlockClearBurst";
    std::string sprite;
    std::string color = "#FFFFFF";
    int particles = 8;
    float speed = 2.5f;     // world units per second
    float lifetime = 0.5f;  // seconds
    float size = 0.3f;      // world units
    bool ring = false;      // an expanding ring under the particles
    bool operator==(const BlockClearEffect&) const = default;
};
BF_JSON_RECORD(BlockClearEffect, prefab, sprite, color, particles, speed, lifetime, size, ring)

class ItemMetaData {
public:
    virtual ~ItemMetaData() = default;

    int id = 0;
    std::string itemName;
    Sprite icon;
    // Resource path the definition came from ("Items/11"); empty for one made in code.
    std::string assetName;

    // The shop definition: the one set on this definition, else "ShopData/<id>". A missing one
    // logs "Shop item data not found {id}" and gives "ShopData/0" (release) or null (debug).
    const bf::ShopItemData* ShopItemData() const;
    void SetShopItemData(const bf::ShopItemData* data) { shopItemData = data; }
    bool IsBlockSkinItem() const;

private:
    const bf::ShopItemData* shopItemData = nullptr;
};

class BoosterItem : public ItemMetaData {
public:
    BoosterType boostType = BoosterType::None;
    int cooldownTurns = Const::DEFAULT_BOOSTER_COOLDOWN;
    int maxFreeHoldAmount = 2;  // stored; nothing reads it
    BlockColor requireBlockColor = BlockColor::Unset;
};

// Every `requireAmount` cleared blocks of one colour grant one `boosterReward`.
class ItemBlockData : public ItemMetaData {
public:
    const BoosterItem* boosterReward = nullptr;
    int requireAmount = 0;
};

class BlockSkinData : public ItemMetaData {
public:
    std::vector<Sprite> blockSprites;  // Red, Green, Blue, Yellow, Diamond (colour − 1)
    std::vector<BlockClearEffect> destroyBlockEffects;  // stored; nothing reads it

    // The picture of a colour; out of range clamps with "Error: array out of bound, index {0}".
    Sprite GetSprite(BlockColor color) const;
};

// A diamond-block upgrade of one colour; its id is the colour value (1 Red … 4 Yellow).
class BlockUpgradeData {
public:
    std::vector<Sprite> blockSprites;                   // per level (level − 1)
    std::vector<BlockClearEffect> destroyBlockEffects;  // per level (level − 1)
    int id = 0;
    std::string assetName;

    const std::vector<float>& BonusGemSpawnChances() const { return bonusGemSpawnChances; }
    void SetBonusGemSpawnChances(std::vector<float> chances) { bonusGemSpawnChances = std::move(chances); }

    Sprite GetSprite(int level) const;
    BlockClearEffect GetDestroyBlockEffect(int level) const;

private:
    std::vector<float> bonusGemSpawnChances{0.0f, 0.05f, 0.01f, 0.2f};  // nothing reads it
};

// A shop definition: price, name and icon in the shop, how buying behaves.
class ShopItemData {
public:
    enum class ItemType : int32_t { Unset = 0, Multipliable = 1, BlockUpgrade = 2, Booster = 3 };

    virtual ~ShopItemData() = default;

    std::string itemName;
    int price = 0;  // diamonds per unit
    Sprite icon;
    bool allowBulkBuy = false;
    ItemType itemType = ItemType::Unset;
    std::string description;
    int adRewardAmount = 0;  // stored; nothing reads it
    bool onlyShowForOldOwner = false;
    bool buyOnceOnly = false;
    std::string assetName;  // "ShopData/11"; the price-text breadcrumb names it

    // After a diamond payment for `amount` units succeeded. Nothing in the base.
    virtual void OnPurchaseComplete(int amount) const;
    // Only bundles have a main item: the base logs the exception "This class cannot do this
    // yet" and gives null.
    virtual const ItemMetaData* GetMainItem() const;

    // "{price}<sprite="diamond" index=0>", no space.
    std::string PriceText() const;
    // Why the entry cannot be sold as written (a negative price or quantity, a payout naming no
    // item, a bundle for 0 diamonds, an upgrade level without a price); empty when it can.
    std::string SaleFault() const;

    const std::string& AdRewardPlacementId() const { return adRewardPlacementId; }
    void SetAdRewardPlacementId(std::string id) { adRewardPlacementId = std::move(id); }

private:
    std::string adRewardPlacementId;  // stored; nothing uses it
};

enum class PayoutType : int32_t { Unset = 0, Diamond = 1, Item = 2, Other = 3 };

struct Payout {
    int quantity = 0;
    PayoutType type = PayoutType::Unset;
    const ItemMetaData* item = nullptr;

    // What `amount` units of the bundle grant of this line: diamonds and items alike. The one
    // count both the purchase's check and its grant use.
    long long Granted(int amount) const { return static_cast<long long>(quantity) * amount; }
};

class ShopBundleItemData : public ShopItemData {
public:
    std::vector<Payout> payouts;

    // Every payout quantity × amount, diamonds and items alike.
    void OnPurchaseComplete(int amount) const override;
    // The first payout's item (null, logged, for a bundle without payouts).
    const ItemMetaData* GetMainItem() const override;
};

class ShopUpgradeData : public ShopItemData {
public:
    const BlockUpgradeData* blockUpgradeData = nullptr;
    std::vector<int> prices;                // per level (level − 1); level 1 is never charged
    std::vector<std::string> descriptions;  // stored; nothing reads it

    int GetPrice(int level) const;
};

// The registry of item definitions (boosters, colour counters, skins, upgrades, shop entries).
// `Instance()` loads "Items/Catalogue" on first
// use; definitions are found by resource path and each is loaded once.
class ReferenceManager {
public:
    static ReferenceManager& Instance();

    // Reads the registry lists from an index file. False (and logged) when it is missing or
    // broken; whatever loaded stays usable.
    bool Load(std::string_view indexPath = "Items/Catalogue");

    const std::vector<const ItemMetaData*>& itemMetaData() const { return m_Items; }
    // The definition with that id, or null after "Error: dictionary does not contain index {id}".
    const ItemMetaData* GetItemMetaData(int id) const;
    // The profile holds at least the shop price of the item.
    bool CanBuyItem(int id) const;

    const BoosterItem* boosterBomb = nullptr;
    const BoosterItem* boosterRotate = nullptr;
    const BoosterItem* boosterRefresh = nullptr;
    const BoosterItem* boosterThunder = nullptr;
    const BoosterItem* GetBooster(BoosterType type) const;
    // "No ads": owned, the mediation shows no banner or interstitial (docs/fair_play.md).
    const ItemMetaData* noAdsItem = nullptr;

    // One per plain colour, in colour order.
    const std::vector<const ItemBlockData*>& blockItemsCollect() const { return m_BlockItems; }
    const ItemBlockData* GetBlockItem(BlockColor color) const;

    // In colour order (id = colour): the four plain colours, then Diamond, whose blocks only
    // take its clear effect.
    const std::vector<const BlockUpgradeData*>& blockUpgradesData() const { return m_Upgrades; }
    const BlockUpgradeData* GetBlockUpgradeData(BlockColor color) const;

    // Shop definitions of the upgrades, in colour order (null where one could not be sold).
    const std::vector<const ShopUpgradeData*>& shopUpgrades() const { return m_ShopUpgrades; }
    // Every shop entry the shop screen offers, in display order; entries that cannot be sold
    // are left out with an error line naming the file.
    const std::vector<const ShopItemData*>& shopEntries() const { return m_ShopEntries; }

    // Definitions by resource path, loaded once; null (logged) when missing or broken.
    static const ItemMetaData* LoadItem(std::string_view path);
    static const BlockUpgradeData* LoadBlockUpgrade(std::string_view path);
    // Null without a log line when there is no such file: callers word their own error.
    static const ShopItemData* LoadShopItem(std::string_view path);
    // "BlockSkins/<id>", null without a log line when missing.
    static const BlockSkinData* LoadBlockSkin(int id);

    // Every rule the game relies on, checked over the loaded catalogue and the shop data;
    // one line per fault, naming the file.
    std::vector<std::string> CheckContent() const;

private:
    std::vector<const ItemMetaData*> m_Items;
    OrderedDict<int, const ItemMetaData*> m_ItemDict;
    std::vector<const ItemBlockData*> m_BlockItems;
    std::vector<const BlockUpgradeData*> m_Upgrades;
    std::vector<const ShopUpgradeData*> m_ShopUpgrades;
    std::vector<const ShopItemData*> m_ShopEntries;
    std::vector<std::string> m_LeftOut;  // the shop entries Load refused, with why
    std::string m_IndexPath;
};

}  // namespace bf
