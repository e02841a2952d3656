// The buy dialog over a paused game, as the booster bar opens it: amounts, prices, the purchase
// by item type, its popups and events, and the result after the dialog has gone.
#include <gtest/gtest.h>

#include <limits>

#include "platform/storage/preference_store.h"
#include "profile/item_catalogue.h"
#include "profile/user.h"
#include "shop/buy_dialog.h"
#include "shop/shop_look.h"
#include "tests/support/game_fixture.h"

namespace bf {
namespace {

// Drives the buy dialog with scripted taps over a running game and checks what each press does to
// the amount, the price, the profile and the event log. Open loads a shop entry, adds the dialog
// with a callback and lets it rise; the callback collects each outcome in results and then runs
// onResult, which a test may replace to look at the dialog while it reports. Tap runs no extra
// time, so a test can look at the moment between the press and the dialog's end, whereas
// TapAndWait gives the dialog time to close and report. A bomb costs 40 diamonds here and the
// profile starts with three of them, which the sums below rely on.
class BuyDialogTest : public test::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        OpenGame();
    }

    // Opens the dialog for ShopData/<id> the way game code does and lets it rise.
    BuyDialogController* Open(const std::string& shopId, int level = 0) {
        const ShopItemData* item = ReferenceManager::LoadShopItem("ShopData/" + shopId);
        EXPECT_NE(item, nullptr) << shopId;
        ScreenManager::Add("BuyDialog", BuyDialogData(
                                            item,
                                            [this](BuyResult r) {
                                                // The result is stored before the hook runs, so a
                                                // hook can already find it in results.
                                                results.push_back(r);
                                                onResult();
                                            },
                                            level));
        // The dialog has to be on the screen stack before TopController can return it, hence the
        // half second first.
        Run(R"({"advance": 0.5})");
        auto* dialog = dynamic_cast<BuyDialogController*>(ScreenManager::TopController());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    void Tap(const std::string& name) { Run(R"({"tap": {"object": ")" + name + R"("}})"); }
    void TapAndWait(const std::string& name) {
        Tap(name);
        Run(R"({"advance": 0.5})");
    }
    std::vector<std::string> Screens() const { return ScreenManager::Instance().SceneNames(); }
    int Owned(int id) { return User::data().GetItem(id).owned_amount; }

    std::vector<BuyResult> results;
    // Starts as a callable that does nothing, since calling an empty std::function would throw.
    std::function<void()> onResult = [] {};
};

TEST_F(BuyDialogTest, AmountStaysWithinOneAndNineHundredNinetyNineAndEveryPressIsLogged) {
    BuyDialogController* dialog = Open("11");
    EXPECT_EQ(dialog->Amount(), 1);
    Tap("BuyMinusButton");
    EXPECT_EQ(dialog->Amount(), 1);
    Tap("BuyPlusButton");
    Tap("BuyPlusButton");
    EXPECT_EQ(dialog->Amount(), 3);
    // Jumps to the upper limit, as reaching it by presses would take hundreds of taps. The next
    // plus press leaves 999 as it is but still counts in the log: two earlier presses and this one
    // make three.
    dialog->SetAmount(BuyDialogController::kMaxAmount);
    Tap("BuyPlusButton");
    EXPECT_EQ(dialog->Amount(), 999);
    EXPECT_EQ(Recorded("event", "Buy_DialogBomb_plusbtnClicked"), 3);
    EXPECT_EQ(Recorded("event", "Buy_DialogBomb_minusbtnClicked"), 1);
    EXPECT_EQ(Recorded("event", "Buy_DialogBomb_Show"), 1);
    EXPECT_EQ(dialog->amountText->text, "999");
}

// Three bombs cost 3 x 40 = 120, which is 20 more than the player has, so the diamonds and the
// three bombs owned must come out unchanged.
TEST_F(BuyDialogTest, ThreeAtFortyWithAHundredDiamondsShowsRedAndFailsWithThePopup) {
    User::AddGems(100);
    BuyDialogController* dialog = Open("11");
    Tap("BuyPlusButton");
    Tap("BuyPlusButton");
    EXPECT_EQ(dialog->priceText->text, ui::kShortMark + " 120" + Const::DIAMOND_EMOJI);
    EXPECT_EQ(dialog->priceText->color, ui::kPriceShort);
    TapAndWait("BuyConfirmButton");
    EXPECT_EQ(results, std::vector<BuyResult>{BuyResult::NotEnoughMoney});
    EXPECT_EQ(User::data().gems_owned, 100);
    EXPECT_EQ(Owned(11), 3);
    EXPECT_EQ(Screens(), (std::vector<std::string>{"GameBlock", "Popup"}));
    EXPECT_EQ(runtime.FindActiveObject("PopupMessage")->GetComponent<Label>()->text, "You don't have enough diamonds");
    EXPECT_EQ(Recorded("event", "Buy_DialogBomb_notENUFdiamond_Show"), 1);
    EXPECT_EQ(Recorded("event", "Buy_DialogBomb_Yes_Clicked"), 1);
}

// Bought at the tap: a game killed while the dialog is still on its way out keeps the purchase.
TEST_F(BuyDialogTest, AConfirmedPurchaseIsOnDiskAtTheTapAndTheOpenerHearsOfItOnceTheDialogHasGone) {
    User::AddGems(100);
    // As if the game were killed now: what the next start would read.
    auto disk = [this] {
        PlayerPrefs::Flush();
        // A second store opened on the same folder reads what was written there instead of the
        // live profile in memory.
        PreferenceStore store;
        EXPECT_TRUE(store.Open(dir));
        return Json::parse(store.GetString(User::kPrefKey));
    };
    BuyDialogController* dialog = Open("11");
    Tap("BuyPlusButton");
    EXPECT_EQ(dialog->priceText->color, Color::White());
    // Tap and not TapAndWait: the checks up to the next advance are about the time while the
    // dialog is still closing.
    Tap("BuyConfirmButton");
    EXPECT_EQ(Screens(), (std::vector<std::string>{"GameBlock", "BuyDialog"}));  // still closing
    const Json stored = disk();
    // Two bombs at 40 take 80 of the 100 diamonds, leaving 20, and raise the count from 3 to 5.
    EXPECT_EQ(stored["gems_owned"], 20);
    EXPECT_EQ(stored["item_owned"]["11"]["owned_amount"], 5);
    EXPECT_TRUE(results.empty());
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(results, std::vector<BuyResult>{BuyResult::Success});
    EXPECT_EQ(Recorded("event", "Buy_DialogBomb_BuySuccess"), 1);
    // And then the player sees and hears what was bought.
    EXPECT_EQ(Screens(), (std::vector<std::string>{"GameBlock", "ItemAcquire"}));
    EXPECT_EQ(runtime.FindActiveObject("ItemAcquireText")->GetComponent<Label>()->text, "<color=#FFFE7A>Bomb</color> x2");
    EXPECT_EQ(Plays("toolset"), 1);
}

TEST_F(BuyDialogTest, TwoBombsOverAFullCountAreRefusedWithItsMessageAndCostNothing) {
    User::AddGems(100);
    // With the count at the largest int, adding even one bomb would overflow. Two bombs cost 80 of
    // the 100 diamonds, so money cannot be the reason for the refusal.
    User::data().GetItem(11).owned_amount = std::numeric_limits<int>::max();
    Open("11");
    Tap("BuyPlusButton");
    TapAndWait("BuyConfirmButton");
    EXPECT_EQ(results, std::vector<BuyResult>{BuyResult::MaxAmountReached});
    EXPECT_EQ(User::data().gems_owned, 100);
    EXPECT_EQ(Owned(11), std::numeric_limits<int>::max());
    EXPECT_EQ(runtime.FindActiveObject("PopupMessage")->GetComponent<Label>()->text, "You can't hold any more of this");
}

TEST_F(BuyDialogTest, ClosingWithoutConfirmingBuysNothing) {
    User::AddGems(100);
    Open("12");
    TapAndWait("BuyCloseButton");
    Open("12");
    // The back command must end the same way as the close button: a Cancel result and one more
    // "No" event, which makes two of each.
    Run(R"({"back": true})");
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(results, (std::vector<BuyResult>{BuyResult::Cancel, BuyResult::Cancel}));
    EXPECT_EQ(User::data().gems_owned, 100);
    EXPECT_EQ(Recorded("event", "Buy_DialogRotate_No_Clicked"), 2);
}

TEST_F(BuyDialogTest, ABoosterPurchaseRemembersItsBoosterEvenWhenItFails) {
    BuyDialogController* dialog = Open("Bundle_CrossThunder_5");
    EXPECT_FALSE(dialog->bulkGroup->ActiveSelf());
    EXPECT_TRUE(dialog->singleGroup->ActiveSelf());
    EXPECT_EQ(dialog->singleText->text, "Cross Thunder x5");
    int booster = -1;
    // The id is copied out during the callback because the dialog is gone by the time TapAndWait
    // returns, and the pointer must not be used after that.
    onResult = [&] { booster = dialog->boosterItemId; };  // the dialog still exists while it reports
    TapAndWait("BuyConfirmButton");
    EXPECT_EQ(booster, 14);
    EXPECT_EQ(results, std::vector<BuyResult>{BuyResult::NotEnoughMoney});
}

TEST_F(BuyDialogTest, AnUpgradeLevelIsPricedFromItsListAndCannotBeBoughtTwice) {
    const auto& red = *ReferenceManager::Instance().shopUpgrades()[0];
    // Exactly the price of level 2, so a successful purchase leaves 0 diamonds.
    User::AddGems(red.GetPrice(2));
    BuyDialogController* dialog = Open("Upgrade_1", 2);
    // For an upgrade the amount carries the level asked for, and the total is that level's own
    // price, not a unit price times two.
    EXPECT_EQ(dialog->Amount(), 2);
    EXPECT_EQ(dialog->TotalPrice(), red.GetPrice(2));
    EXPECT_EQ(dialog->LogName(), "Upgradescreen_DialogRuby Red");
    TapAndWait("BuyConfirmButton");
    EXPECT_EQ(User::data().GetCurrentBlockUpgradeLevel(1), 2);
    EXPECT_EQ(User::data().gems_owned, 0);

    // The player now has no diamonds, yet the result is MaxAmountReached and not NotEnoughMoney:
    // owning the level counts before the price does. The popup text also differs from the one for
    // a full bomb count, although the result is the same.
    Open("Upgrade_1", 2);
    TapAndWait("BuyConfirmButton");
    EXPECT_EQ(results, (std::vector<BuyResult>{BuyResult::Success, BuyResult::MaxAmountReached}));
    EXPECT_EQ(runtime.FindActiveObject("PopupMessage")->GetComponent<Label>()->text, "You already owned this");
}

TEST_F(BuyDialogTest, SomethingNotForSaleIsNeverBought) {
    // A large sum rules out a real shortage, so the NotEnoughMoney below comes from the entry's
    // type.
    User::AddGems(1000000);
    Open("0");  // the fallback entry: type Unset
    TapAndWait("BuyConfirmButton");
    EXPECT_EQ(results, std::vector<BuyResult>{BuyResult::NotEnoughMoney});
    EXPECT_EQ(User::data().gems_owned, 1000000);
}

TEST_F(BuyDialogTest, AScriptOpensItByShopIdAndAnUnknownOneClosesIt) {
    Run(R"({"add": "BuyDialog", "data": {"shopId": "13"}})");
    Run(R"({"advance": 0.5})");
    auto* dialog = dynamic_cast<BuyDialogController*>(ScreenManager::TopController());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Data().itemData->itemName, "Refresh");
    Run(R"({"back": true})");
    Run(R"({"advance": 0.5})");
    // The dialog is added but finds no entry for this id, so after half a second only the game
    // screen is left.
    Run(R"({"add": "BuyDialog", "data": {"shopId": "Nothing"}})");
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Screens(), std::vector<std::string>{"GameBlock"});
}

}  // namespace
}  // namespace bf
