// The packaged catalogue and shop data, and the rules the definitions carry.
#include <gtest/gtest.h>

#include "profile/item_catalogue.h"
#include "tests/profile/profile_fixture.h"

namespace bf::test {
namespace {

// Checks the packaged definitions through ReferenceManager, then the rules carried by definitions
// built by hand: shop data lookup, price text, bundle payouts and level lists. Definitions are
// compared by address, since lookups by id, colour or type have to lead to the same object. A
// missing id is checked by its result and by the message logged. The tests that add or spend
// diamonds call LoadFresh first, because the profile is shared state.
class CatalogueTest : public ProfileFixture {};

TEST_F(CatalogueTest, ShippedContentKeepsEveryRule) {
    const auto faults = ReferenceManager::Instance().CheckContent();
    // Each fault becomes its own failure, so one run lists them all rather than stopping at the
    // first.
    for (const auto& fault : faults) ADD_FAILURE() << fault;
    EXPECT_FALSE(Logged(LogLevel::Error, "Catalogue"));
}

TEST_F(CatalogueTest, RegistryFindsDefinitionsByIdAndColour) {
    const auto& catalogue = ReferenceManager::Instance();
    const BoosterType types[] = {BoosterType::Bomb, BoosterType::Rotate, BoosterType::Refresh, BoosterType::CrossThunder};
    for (int k = 0; k < 4; ++k) {
        const BoosterItem* booster = catalogue.GetBooster(types[k]);
        ASSERT_NE(booster, nullptr);
        EXPECT_EQ(catalogue.GetItemMetaData(booster->id), booster);  // one object, not a copy
        // The links run both ways: a booster names the block colour it needs, and the block item
        // of that colour names the booster as its reward.
        const ItemBlockData* counter = catalogue.GetBlockItem(booster->requireBlockColor);
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->boosterReward, booster);
    }
    EXPECT_EQ(catalogue.GetItemMetaData(100), ReferenceManager::LoadBlockSkin(100));
    EXPECT_TRUE(catalogue.GetItemMetaData(100)->IsBlockSkinItem());
    EXPECT_FALSE(catalogue.GetItemMetaData(Const::ITEM_GEM_ID)->IsBlockSkinItem());

    EXPECT_EQ(catalogue.GetItemMetaData(4040), nullptr);
    EXPECT_TRUE(Logged(LogLevel::Error, "Error: dictionary does not contain index 4040"));
    EXPECT_EQ(catalogue.GetBlockItem(BlockColor::Diamond), nullptr);
}

TEST_F(CatalogueTest, ShopDefinitionIsResolvedById) {
    const BlockSkinData& candy = *ReferenceManager::LoadBlockSkin(101);
    const ShopItemData* shop = candy.ShopItemData();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->assetName, "ShopData/101");
    EXPECT_EQ(candy.ShopItemData(), shop);

    ItemMetaData orphan;
    orphan.id = 999;
    // Id 999 has no shop data: the lookup logs an error, then gives the ShopData/0 entry when
    // NDEBUG is defined and null otherwise.
    const ShopItemData* fallback = orphan.ShopItemData();
    EXPECT_TRUE(Logged(LogLevel::Error, "Shop item data not found 999"));
#ifdef NDEBUG
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->assetName, "ShopData/0");
#else
    EXPECT_EQ(fallback, nullptr);
#endif

    ShopItemData own;
    // The address itself is kept, so the caller's object has to live as long as the definition
    // uses it.
    orphan.SetShopItemData(&own);
    EXPECT_EQ(orphan.ShopItemData(), &own);
}

TEST_F(CatalogueTest, PriceTextIsThePriceAndTheDiamondGlyph) {
    ShopItemData item;
    item.price = 25;
    item.assetName = "ShopData/Test";
    EXPECT_EQ(item.PriceText(), "25<sprite=\"diamond\" index=0>");
    EXPECT_TRUE(Recorded("breadcrumb", "log", "Get shop item price text ShopData/Test"));
}

// Every payout is granted per unit bought, diamonds as items: three of a bundle are three bundles.
TEST_F(CatalogueTest, BundlesGrantEveryPayoutPerUnitBought) {
    LoadFresh();
    UserData& data = User::data();
    const ItemMetaData& bomb = *ReferenceManager::Instance().boosterBomb;
    const ItemMetaData& thunder = *ReferenceManager::Instance().boosterThunder;
    ShopBundleItemData bundle;
    bundle.price = 10;
    // Two payouts name the thunder item, but only the one of type Item counts: 3 units give 3 × 1
    // thunders, and the 4 of type Other add none.
    bundle.payouts = {{2, PayoutType::Item, &bomb}, {100, PayoutType::Diamond, nullptr}, {4, PayoutType::Other, &thunder},
                      {1, PayoutType::Item, &thunder}};
    User::AddGems(30);
    const int bombs = data.GetItem(bomb.id).owned_amount;
    const int thunders = data.GetItem(thunder.id).owned_amount;

    EXPECT_EQ(data.BuyItem(bundle, 3), Const::BuyResult::Success);
    EXPECT_EQ(data.GetItem(bomb.id).owned_amount, bombs + 6);
    EXPECT_EQ(data.GetItem(thunder.id).owned_amount, thunders + 3);
    EXPECT_EQ(data.gems_owned, 300);  // 30 - 3 × 10 + 3 × 100
    EXPECT_EQ(bundle.GetMainItem(), &bomb);

    // 31 units cost 310 against a wallet of 300, so the purchase is refused as a whole and no
    // bombs are added.
    EXPECT_EQ(data.BuyItem(bundle, 31), Const::BuyResult::NotEnoughMoney);
    EXPECT_EQ(data.GetItem(bomb.id).owned_amount, bombs + 6);
}

TEST_F(CatalogueTest, OnlyBundlesHaveAMainItem) {
    ShopItemData plain;
    plain.assetName = "ShopData/Plain";
    EXPECT_EQ(plain.GetMainItem(), nullptr);
    EXPECT_TRUE(Logged(LogLevel::Exception, "This class cannot do this yet"));
}

TEST_F(CatalogueTest, LevelListsClampOutOfRangeLevels) {
    const ShopUpgradeData& blue = *ReferenceManager::Instance().shopUpgrades()[2];
    const int last = static_cast<int>(blue.prices.size());
    EXPECT_EQ(blue.GetPrice(1), blue.prices[0]);
    EXPECT_EQ(blue.GetPrice(last), blue.prices.back());
    // Levels count from 1 and prices from 0, so level last + 1 asks for index last, one past the
    // end; the last price is given and that index is logged.
    EXPECT_EQ(blue.GetPrice(last + 1), blue.prices.back());
    EXPECT_TRUE(Logged(LogLevel::Error, "Error: array out of bound, index " + std::to_string(last)));
    EXPECT_EQ(blue.blockUpgradeData->GetSprite(2).path, "BlockSkins/Upgrades/Blue_2.svg");
    EXPECT_EQ(ReferenceManager::LoadBlockSkin(103)->GetSprite(BlockColor::Diamond).path, "BlockSkins/103/Diamond.svg");

    BlockUpgradeData fresh;
    EXPECT_EQ(fresh.BonusGemSpawnChances(), (std::vector<float>{0.0f, 0.05f, 0.01f, 0.2f}));
}

TEST_F(CatalogueTest, CanBuyItemComparesTheWalletWithTheShopPrice) {
    LoadFresh();
    const BoosterItem& rotate = *ReferenceManager::Instance().boosterRotate;
    const int price = rotate.ShopItemData()->price;
    // A fresh wallet is empty, so this leaves it one diamond short; the next diamond makes it
    // equal to the price, which is enough.
    User::AddGems(price - 1);
    EXPECT_FALSE(ReferenceManager::Instance().CanBuyItem(rotate.id));
    User::AddGems(1);
    EXPECT_TRUE(ReferenceManager::Instance().CanBuyItem(rotate.id));
}

}  // namespace
}  // namespace bf::test
