// The shop screen as a player meets it from Home: tabs, skins (bought, used, switched), upgrade
// levels, the acquired-skin screen, and the way back.
#include <gtest/gtest.h>

#include "platform/runtime/script_registry.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/locate.h"
#include "profile/item_catalogue.h"
#include "profile/user.h"
#include "services/localisation/localizes.h"
#include "shop/item_acquire.h"
#include "shop/shop_controller.h"
#include "shop/shop_look.h"
#include "tests/support/game_fixture.h"
#include "tests/support/legibility.h"

namespace bf {
namespace {

// Plays through the shop as reached from Home and checks its entries, its dialogs, the saved
// profile and the layout of its texts. SetUp leaves the shop open on its first tab, with one
// screen view already logged. Tests change the profile directly and then call Refresh so that the
// entries take up the new values; Entry reads them back from the script dump, while Stored reads
// the profile from disk. Tap and Click both wait 0.6 seconds, so a dialog that opens or closes has
// settled before the next check.
class ShopTest : public test::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        Run(R"({"open": "Home"})");
        Advance(2);
        Run(R"({"tap": {"object": "ShopButton"}})");
        Advance(1);
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // the instance without checking it again.
        ASSERT_NE(ShopController::instance, nullptr);
    }
    void Advance(double s) { Run(R"({"advance": )" + std::to_string(s) + "}"); }
    void Tap(const std::string& name) {
        Run(R"({"tap": {"object": ")" + name + R"("}})");
        Advance(0.6);
    }
    std::vector<std::string> Screens() const { return ScreenManager::Instance().SceneNames(); }
    // The dump is taken anew on each call, so an entry read before a purchase does not follow
    // later changes.
    Json Entry(const std::string& name) { return ScriptRegistry::Dump()["shop"]["entries"][name]; }
    // The profile as the next start would read it.
    Json Stored() {
        // Flushes first, then reads through a separate store on the same folder, so the answer
        // comes from the files and not from the live profile.
        PlayerPrefs::Flush();
        PreferenceStore disk;
        EXPECT_TRUE(disk.Open(dir));
        return Json::parse(disk.GetString(User::kPrefKey));
    }
    // A button of an entry that may be scrolled out of view.
    void Click(const std::string& name) {
        GameObject* obj = runtime.FindActiveObject(name);
        // In a helper this ends only the helper: the test is marked as failed but carries on after
        // the call.
        ASSERT_NE(obj, nullptr) << name;
        obj->GetComponent<Button>()->Click();
        Advance(0.6);
    }
};

TEST_F(ShopTest, TabsShowOneListAtATimeAndBackGoesHome) {
    EXPECT_EQ(Recorded("screen_view", "Shop"), 1);
    EXPECT_NE(runtime.FindActiveObject("ShopItem11"), nullptr);
    // FindActiveObject passes over hidden objects, so null here means that the skin list is not
    // showing, not that the skin is missing.
    EXPECT_EQ(runtime.FindActiveObject("ShopSkin101"), nullptr);
    Tap("ShopTab1");
    EXPECT_EQ(runtime.FindActiveObject("ShopItem11"), nullptr);
    EXPECT_NE(runtime.FindActiveObject("ShopSkin101"), nullptr);
    Tap("ShopTab2");
    EXPECT_NE(runtime.FindActiveObject("ShopUpgrade1_2"), nullptr);
    EXPECT_EQ(ScriptRegistry::Dump()["shop"]["tab"], 2);
    Run(R"({"back": true})");
    Advance(0.5);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Home"});
    EXPECT_EQ(Recorded("event", "Upgradescreen_Back_Cliked"), 1);
}

TEST_F(ShopTest, ABoughtSkinIsInUseSavedAndShownWithAPlayButtonThatStartsALevel) {
    // The skin costs 400, so 450 leaves the 50 that is checked in the stored profile.
    User::AddGems(450);
    ShopController::instance->Refresh();
    Tap("ShopTab1");
    EXPECT_EQ(Entry("ShopSkin101")["price"], "400 " + Const::DIAMOND_EMOJI);
    EXPECT_EQ(Entry("ShopSkin101")["locked"], true);
    Tap("ShopSkin101");
    EXPECT_EQ(Screens(), (std::vector<std::string>{"Shop", "BuySkinDialog"}));
    EXPECT_EQ(runtime.FindActiveObject("BuySkinPriceText")->GetComponent<Label>()->text, "400" + Const::DIAMOND_EMOJI);
    Tap("BuySkinConfirmButton");
    EXPECT_EQ(Screens(), (std::vector<std::string>{"Shop", "ItemAcquire"}));
    const Json stored = Stored();
    // Buying also puts the skin to use: 101 takes over from 100, whose entry then offers "Use"
    // again.
    EXPECT_EQ(stored["skin_block_using"], 101);
    EXPECT_EQ(stored["gems_owned"], 50);
    EXPECT_EQ(stored["item_owned"]["101"]["owned_amount"], 1);
    EXPECT_EQ(Recorded("event", "BuySkinDialog_Candy_Yes_Clicked"), 1);
    EXPECT_EQ(Entry("ShopSkin101")["price"], "Using");
    EXPECT_EQ(Entry("ShopSkin100")["price"], "Use");
    EXPECT_NE(runtime.FindActiveObject("ItemAcquirePlayButton"), nullptr);
    Tap("ItemAcquirePlayButton");
    // The game screen stands alone, so neither the shop nor the acquired screen is left beneath
    // it.
    EXPECT_EQ(Screens(), std::vector<std::string>{"GameBlock"});
    EXPECT_EQ(User::data().game_mode_current, GameMode::Level);
}

// The choice is stored when it is made: back to Home and quitting keeps it.
TEST_F(ShopTest, UseSwitchesAnOwnedSkinAndSavesTheChoiceAtOnce) {
    // Ownership is set by hand, without a purchase, so the only thing under test is the switch to
    // a skin already owned.
    User::data().GetItem(101).owned_amount = 1;
    User::Save();
    ShopController::instance->Refresh();
    Tap("ShopTab1");
    EXPECT_EQ(Entry("ShopSkin101")["price"], "Use");
    Tap("ShopSkin101");
    EXPECT_EQ(Screens(), std::vector<std::string>{"Shop"});  // no dialog for an owned skin
    EXPECT_EQ(User::data().skin_block_using, 101);
    EXPECT_EQ(Entry("ShopSkin101")["inUse"], true);
    // The test's own save came before the tap, when 101 was not yet in use, so this value can only
    // come from a save made by the switch itself.
    EXPECT_EQ(Stored()["skin_block_using"], 101);
}

TEST_F(ShopTest, NotEnoughDiamondsForASkinShowsThePopupAndChangesNothing) {
    Tap("ShopTab1");
    Tap("ShopSkin102");
    Tap("BuySkinConfirmButton");
    EXPECT_EQ(Screens(), (std::vector<std::string>{"Shop", "Popup"}));
    EXPECT_EQ(Recorded("event", "BuySkinDialog_notENUFdiamond_Show"), 1);
    EXPECT_EQ(User::data().GetItem(102).owned_amount, 0);
    EXPECT_EQ(User::data().skin_block_using, 100);
    // Back on the shop once the dialogs have gone: its screen view again.
    Tap("PopupOkButton");
    // The first of the three views is from SetUp; the other two are logged after the skin dialog
    // and then the popup have covered the shop.
    EXPECT_EQ(Recorded("screen_view", "Shop"), 3);
}

TEST_F(ShopTest, OnlyTheLevelAboveTheOneReachedCanBeBought) {
    // Just enough for level 2, so the shop must show 0 diamonds at the end.
    const int price = ReferenceManager::Instance().shopUpgrades()[0]->GetPrice(2);
    User::AddGems(price);
    ShopController::instance->Refresh();
    Tap("ShopTab2");
    EXPECT_EQ(Entry("ShopUpgrade1_1")["bought"], true);
    EXPECT_EQ(Entry("ShopUpgrade1_3")["locked"], true);
    // Level 3 stays locked while level 1 is the one reached, so pressing it opens no dialog. After
    // level 2 is bought its lock must be off.
    Click("ShopUpgrade1_3");
    EXPECT_EQ(Screens(), std::vector<std::string>{"Shop"});
    Click("ShopUpgrade1_1");  // owned: nothing to buy
    EXPECT_EQ(Screens(), std::vector<std::string>{"Shop"});
    Click("ShopUpgrade1_2");
    // Fatal, because the confirm button tapped next exists only in this dialog.
    ASSERT_EQ(Screens(), (std::vector<std::string>{"Shop", "BuyDialog"}));
    Tap("BuyConfirmButton");
    EXPECT_EQ(User::data().GetCurrentBlockUpgradeLevel(1), 2);
    EXPECT_EQ(Entry("ShopUpgrade1_2")["bought"], true);
    EXPECT_EQ(Entry("ShopUpgrade1_2")["inUse"], true);
    EXPECT_EQ(Entry("ShopUpgrade1_2")["price"], "OWNED");
    EXPECT_EQ(Entry("ShopUpgrade1_3")["locked"], false);
    EXPECT_EQ(ScriptRegistry::Dump()["shop"]["diamonds"], 0);
}

// Authored flags make entries hide themselves: a skin only for old owners, a once-only offer.
TEST_F(ShopTest, EntriesHideThemselvesAsTheirFlagsSay) {
    ShopItemData oldOwnersOnly;
    oldOwnersOnly.price = 300;
    oldOwnersOnly.onlyShowForOldOwner = true;
    BlockSkinData retro;
    retro.id = 190;
    retro.itemName = "Retro";
    retro.SetShopItemData(&oldOwnersOnly);
    ShopBundleItemData starterOnce;
    starterOnce.price = 10;
    starterOnce.itemType = ShopItemData::ItemType::Booster;
    starterOnce.buyOnceOnly = true;
    // The payout is one Rotate booster, item 12, which is the count the test sets below to make
    // the offer come and go.
    starterOnce.payouts = {{1, PayoutType::Item, ReferenceManager::Instance().boosterRotate}};

    auto* skin = CreateGameObject("ShopSkinRetro", ShopController::instance->gameObject)->AddComponent<ShopSkinItem>();
    // The data is attached before any frame runs, so the entry has it when the next advance first
    // updates it.
    skin->m_Data = &retro;
    auto* once = CreateGameObject("ShopItemOnce", ShopController::instance->gameObject)->AddComponent<ShopItem>();
    once->m_Data = &starterOnce;
    // The offer is judged by whether its payout is owned, so the count must be 0 for it to show at
    // first.
    User::data().GetItem(12).owned_amount = 0;
    Advance(0.1);
    EXPECT_FALSE(skin->gameObject->ActiveSelf());
    EXPECT_TRUE(once->gameObject->ActiveSelf());

    // Owning them later changes neither the skin (it never listens) nor keeps the offer.
    User::data().GetItem(190).owned_amount = 1;
    // No purchase takes place here: owning one Rotate booster is enough for the once-only offer to
    // hide at the next Refresh.
    User::data().GetItem(12).owned_amount = 1;
    ShopController::instance->Refresh();
    EXPECT_FALSE(skin->gameObject->ActiveSelf());
    EXPECT_FALSE(skin->isBought);
    EXPECT_FALSE(once->gameObject->ActiveSelf());
    // Both entries point to data on this test's stack, so they are destroyed, and frames are run,
    // before that data goes out of scope.
    Destroy(skin->gameObject);
    Destroy(once->gameObject);
    Advance(0.1);
}

// The first dialog is opened with a callback and cancelled, the second without one. If the first
// callback were kept for the next dialog, calls would reach 2.
TEST_F(ShopTest, TheSkinDialogsCallbackServesOneDialogOnly) {
    int calls = 0;
    ScreenManager::Add("BuySkinDialog", ShopController::ParamData{[&](BuyResult r) {
                                                                      ++calls;
                                                                      EXPECT_EQ(r, BuyResult::Cancel);
                                                                  },
                                                                  ReferenceManager::LoadBlockSkin(101)});
    Advance(0.6);
    Tap("BuySkinCloseButton");
    Run(R"({"add": "BuySkinDialog", "data": {"skinId": 102}})");  // opened with no callback
    Advance(0.6);
    Tap("BuySkinCloseButton");
    EXPECT_EQ(calls, 1);
    // One and not two, because the second dialog was for skin 102 and this event carries the name
    // of skin 101.
    EXPECT_EQ(Recorded("event", "BuySkinDialog_Candy_No_Clicked"), 1);
}

TEST_F(ShopTest, MakeRichAddsTwoHundredDiamondsAndRefreshesThePrices) {
    User::AddGems(30);
    ShopController::instance->Refresh();
    // With 30 diamonds a bomb at 40 is out of reach and its price is red; the 200 added bring 230,
    // which covers it.
    EXPECT_EQ(runtime.FindActiveObject("ShopItem11")->GetComponent<ShopItem>()->priceLabel->color, ui::kPriceShort);
    ShopController::instance->DebugMakeRich();
    EXPECT_EQ(User::data().gems_owned, 230);
    // The test calls no Refresh after DebugMakeRich, so the white price shows that the method
    // updates the entries itself.
    EXPECT_EQ(runtime.FindActiveObject("ShopItem11")->GetComponent<ShopItem>()->priceLabel->color, Color::White());
}

// Every purchase in the shop ends on the item-acquired moment: what was bought, shown and heard.
TEST_F(ShopTest, EveryPurchaseIsShownAndHeard) {
    struct Case {
        std::string shopId;
        int level;
        std::string label;
        std::vector<std::string> row;  // a bundle's counts, side by side
    };
    // The three shapes of a purchase: several of one item, with the count in the label; a pack,
    // with its counts in a row; and an upgrade, which names its level. Only the upgrade needs a
    // level other than 0.
    const std::vector<Case> cases = {
        {"Bundle_Bomb_5", 0, "<color=#FFFE7A>Bomb</color> x5", {}},
        {"Bundle_Starter", 0, "<color=#FFFE7A>Starter Pack</color>", {"x2", "x2", "x2", "x2"}},
        {"Upgrade_1", 2, "<color=#FFFE7A>Ruby Red</color> LEVEL 2", {}},
    };
    // Plays counts from the start of the test, so the expected number grows by one with each
    // purchase. A missing sound or a doubled one would both fail.
    int sounds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shopId);
        // Set afresh in each round, so what one case spends cannot leave the next one short.
        User::data().gems_owned = 10000;
        Run(R"({"add": "BuyDialog", "data": {"shopId": ")" + c.shopId + R"(", "level": )" + std::to_string(c.level) + "}}");
        Advance(0.6);
        Tap("BuyConfirmButton");
        Advance(0.6);
        ASSERT_EQ(Screens(), (std::vector<std::string>{"Shop", "ItemAcquire"}));
        EXPECT_EQ(runtime.FindActiveObject("ItemAcquireText")->GetComponent<Label>()->text, c.label);
        auto* acquired = dynamic_cast<ItemAcquireController*>(ScreenManager::TopController());
        ASSERT_NE(acquired, nullptr);
        std::vector<std::string> row;
        // Only labels that are visible count, so a purchase without a row must give an empty list.
        for (const Ref<Label>& count : acquired->rowAmounts)
            if (count->gameObject->ActiveInHierarchy()) row.push_back(count->text);
        EXPECT_EQ(row, c.row);
        // The single picture and the row exclude each other: the picture shows exactly when the
        // case has no row.
        EXPECT_EQ(acquired->iconDisplay->gameObject->ActiveSelf(), c.row.empty());
        EXPECT_EQ(Plays("toolset"), ++sounds);
        // Closes the acquired screen so that the next round starts from the shop alone, as its
        // screen check expects.
        Tap("ItemAcquireOkButton");
    }
    // The upgrade shows its new level's block.
    EXPECT_EQ(User::data().GetCurrentBlockUpgradeLevel(1), 2);
}

// ---- Readability ----------------------------------------------------------------------------

TEST_F(ShopTest, ATabNotChosenReadsOnItsGrey) {
    test::HeadlessDisplay display;
    for (int chosen = 0; chosen < 3; ++chosen) {
        Tap("ShopTab" + std::to_string(chosen));
        for (int tab = 0; tab < 3; ++tab) {
            // The chosen tab is left out, so three choices with two other tabs each give six
            // readings.
            if (tab == chosen) continue;
            SCOPED_TRACE("ShopTab" + std::to_string(tab) + " with " + std::to_string(chosen) + " chosen");
            const auto contrast =
                test::TextContrast(*runtime.FindActiveObject("ShopTab" + std::to_string(tab) + "Text")->GetComponent<Label>());
            // The contrast may be absent when it cannot be measured, so it is checked before its
            // value is read.
            ASSERT_TRUE(contrast);
            EXPECT_GE(*contrast, test::kLegibleContrast);
        }
    }
}

// A card's name keeps clear of the card's edges at its own size, on two lines when it must.
TEST_F(ShopTest, CardNamesKeepTheirSizeAndTheirMarginInEveryLanguage) {
    for (const char* language : SupportedLanguage::All) {
        Run(std::string(R"({"language": ")") + language + R"("})");
        for (int tab = 0; tab < 3; ++tab) {
            // The list is looked up among active objects, so its tab has to be chosen first.
            Tap("ShopTab" + std::to_string(tab));
            for (GameObject* list : {runtime.FindActiveObject("ShopList" + std::to_string(tab))})
                for (auto& card : list->Children())
                    if (GameObject* name = card->Find(card->name + "Name")) {
                        SCOPED_TRACE(std::string(language) + ": " + card->name);
                        Label* label = name->GetComponent<Label>();
                        const TextLayout& layout = label->Layout();
                        // Equal sizes mean that the text was not shrunk to fit: a long name has to
                        // wrap instead.
                        EXPECT_EQ(layout.fontSize, label->fontSize) << label->text;
                        EXPECT_LE(layout.lineCount, 2) << label->text;
                        // A letter's height at least between the text and each edge (canvas units).
                        const float width = card->GetComponent<RectTransform>()->Size().x;
                        // Half of the width left over counts as the margin on each side. With a
                        // card 200 wide and a font size of 24, for example, the text may be at
                        // most 152 wide.
                        EXPECT_GE((width - layout.size.x) / 2, label->fontSize) << label->text;
                    }
        }
    }
}

TEST_F(ShopTest, AnUpgradesLevelMarkKeepsOffItsPicture) {
    Tap("ShopTab2");
    std::vector<UnlockableUpgrade*> levels;
    // Only active entries are collected, which is why the upgrade tab is opened first. The check
    // after it keeps the loop from passing with nothing to look at.
    ShopController::instance->gameObject->GetComponentsInChildren(levels);
    ASSERT_FALSE(levels.empty());
    for (UnlockableUpgrade* level : levels) {
        SCOPED_TRACE(level->gameObject->name);
        Rect mark, picture, lock;
        ASSERT_TRUE(ScreenRectOf(*level->gameObject->Find("ShopUpgradeLevel"), mark));
        ASSERT_TRUE(ScreenRectOf(*level->icon->gameObject, picture));
        ASSERT_TRUE(ScreenRectOf(*level->lockMarker, lock));
        EXPECT_LE(mark.y + mark.height, picture.y);  // screen y grows downwards
        // Being clear in one direction is enough: the mark either ends left of the lock or ends
        // above it.
        EXPECT_TRUE(mark.x + mark.width <= lock.x || mark.y + mark.height <= lock.y);
    }
}

// One rule for every price the shop shows: red and led by the short mark (a shape, not only a
// colour) exactly while it cannot be paid.
TEST_F(ShopTest, EveryPriceIsRedAndMarkedExactlyWhileItCannotBePaid) {
    // With 0 diamonds nothing that has a price can be paid, and with a million everything must be
    // affordable, so one flag per round gives the expected look.
    for (int diamonds : {0, 1000000}) {
        SCOPED_TRACE(diamonds);
        const auto expectPrice = [](const Label* label, bool shortOf, const std::string& name) {
            EXPECT_EQ(label->color, shortOf ? ui::kPriceShort : Color::White()) << name;
            // A find from the end limited to position 0 matches only at the very start, so this
            // asks whether the text begins with the mark. A mark further along would not count.
            EXPECT_EQ(label->text.rfind(ui::kShortMark, 0) == 0, shortOf) << name << ": " << label->text;
        };
        User::data().gems_owned = diamonds;
        ShopController::instance->Refresh();
        const bool shortOf = diamonds == 0;
        GameObject* shop = ShopController::instance->gameObject;
        // Runs from 2 down to 0 so that the first tab is the one left open.
        for (int tab = 2; tab >= 0; --tab) Tap("ShopTab" + std::to_string(tab));  // every entry has been shown
        std::vector<ShopItem*> items;
        // The flag includes hidden objects, as two of the three lists are not showing by now.
        shop->GetComponentsInChildren(items, true);
        // An entry that costs nothing is expected in white and without the mark even at 0
        // diamonds.
        for (ShopItem* item : items)
            expectPrice(item->priceLabel.Get(), shortOf && item->m_Data->price > 0, item->gameObject->name);
        std::vector<ShopSkinItem*> skins;
        shop->GetComponentsInChildren(skins, true);
        // A skin already owned shows "Use" or "Using" where the price would be, so the rule does
        // not apply to it.
        for (ShopSkinItem* skin : skins)
            if (!skin->isBought && skin->m_Data->ShopItemData()->price > 0) {
                expectPrice(skin->priceLabel.Get(), shortOf, skin->gameObject->name);
            }
        std::vector<UnlockableUpgrade*> levels;
        shop->GetComponentsInChildren(levels, true);
        // Levels already bought read "OWNED" in place of a price and are left out.
        for (UnlockableUpgrade* level : levels)
            if (!level->isBought) {
                expectPrice(level->priceLabel.Get(), shortOf, level->gameObject->name);
            }
        Run(R"({"add": "BuyDialog", "data": {"shopId": "11"}})");
        Advance(0.6);
        expectPrice(runtime.FindActiveObject("BuyPriceText")->GetComponent<Label>(), shortOf, "BuyPriceText");
        // Only looked at and closed again: nothing is bought, so the second round meets the same
        // unowned entries.
        Tap("BuyCloseButton");
        Run(R"({"add": "BuySkinDialog", "data": {"skinId": 101}})");
        Advance(0.6);
        expectPrice(runtime.FindActiveObject("BuySkinPriceText")->GetComponent<Label>(), shortOf, "BuySkinPriceText");
        Tap("BuySkinCloseButton");
    }
}

TEST_F(ShopTest, ThePlayPictureOfAnAcquiredSkinKeepsOffItsText) {
    for (const char* language : SupportedLanguage::All) {
        SCOPED_TRACE(language);
        Run(std::string(R"({"language": ")") + language + R"("})");
        // Opens the screen directly with skin data, so no purchase is needed and it can be
        // repeated for each language.
        Run(R"({"add": "ItemAcquire", "data": {"itemId": 101, "amount": 1, "isSkinData": true}})");
        Advance(1);
        // This refers to the label's own layout, so all reading of it is done before the screen is
        // closed at the end of the round.
        const TextLayout& caption = runtime.FindActiveObject("ItemAcquirePlayButtonText")->GetComponent<Label>()->Layout();
        // The picture first, then a space, then the word, all on one line.
        std::string after;
        bool picture = false;
        // Text is gathered only once the picture has been met. For the items picture, space, word,
        // the result is the space followed by the word; with the picture last it would stay empty.
        for (const TextItem& item : caption.items) {
            if (item.kind == TextItem::Kind::Picture) picture = true;
            else if (picture) after += item.text;
        }
        ASSERT_TRUE(picture);
        EXPECT_EQ(after.front(), ' ');
        // There must be something other than spaces after the picture, so a caption of picture and
        // blank would fail.
        EXPECT_NE(after.find_first_not_of(' '), std::string::npos);
        EXPECT_EQ(caption.lineCount, 1);
        Tap("ItemAcquireOkButton");
    }
}

TEST_F(ShopTest, TheLoseScreenLeadsToTheShop) {
    Run(R"({"open": "Lose"})");
    Advance(2.5);
    Tap("LoseShopButton");
    // The shop is the only screen, so the lose screen has been left and not kept beneath it.
    EXPECT_EQ(Screens(), std::vector<std::string>{"Shop"});
}

}  // namespace
}  // namespace bf
