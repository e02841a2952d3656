// The booster bar on a live game screen: using each booster as a player would, the cooldowns
// counted in piece drops, the rotate mode's single charge, and the colour energy.
#include <gtest/gtest.h>

#include "boosters/booster_control.h"
#include "core/board_grid.h"
#include "platform/runtime/script_registry.h"
#include "platform/screens/screen_manager.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "tests/support/game_fixture.h"

namespace bf {
namespace {

using test::Cells;
using test::Map;

class BoosterBarTest : public test::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        OpenGame();
    }
    BoosterControl& Bar() { return *BoosterControl::instance; }
    BoosterWorldSpace& Slot(BoosterType type) { return *Bar().Slot(type); }
    int Owned(BoosterType type) { return User::data().GetItem(Slot(type).m_Data->id).owned_amount; }
    std::string DragBooster(const std::string& which, int x, int y) {
        return (*ScriptRegistry::FindCommand("dragBooster"))(Json{{"booster", which}, {"cell", {x, y}}});
    }
    void Tap(const std::string& object) { Run(R"({"tap": {"object": ")" + object + R"("}})"); }
    std::string Top() { return ScreenManager::Instance().SceneNames().back(); }
    // Places a one-block piece in an empty corner of the bottom row: one turn.
    void PlaceOneBlock(int x = 9) {
        Deal({1});
        Drag(0, x, 9);
        Run(R"({"advance": 0.5})");
    }
    std::string Text(const std::string& object) {
        GameObject* obj = runtime.FindActiveObject(object);
        return obj && obj->GetComponent<Label>() ? obj->GetComponent<Label>()->text : "<none>";
    }
    bool Filled(int x, int y) { return Cell(x, y).type != BlockType::None; }
};

TEST_F(BoosterBarTest, TheBarShowsEverySlotInColourOrderWithItsOwnedCount) {
    const Json dump = ScriptRegistry::Dump()["boosters"];
    ASSERT_EQ(dump["slots"].size(), 4u);
    const char* names[] = {"BoosterBomb", "BoosterRotate", "BoosterRefresh", "BoosterThunder"};
    for (size_t i = 0; i < 4; ++i) {
        const BoosterWorldSpace& slot = *Bar().boosterButtons[i];
        EXPECT_EQ(slot.gameObject->name, names[i]);
        // Colour i + 1 feeds slot i, and its counter's reward is the slot's booster.
        EXPECT_EQ(static_cast<int>(slot.m_Data->requireBlockColor), static_cast<int>(i) + 1);
        EXPECT_EQ(slot.m_ItemBlockData->boosterReward, slot.m_Data);
        EXPECT_EQ(slot.amountText->text, std::to_string(User::data().GetItem(slot.m_Data->id).owned_amount));
        EXPECT_TRUE(dump["slots"][i]["shown"].get<bool>());
    }
    EXPECT_EQ(dump["mode"], "Normal");
}

TEST_F(BoosterBarTest, ABombClearsItsSquareCutAtTheEdgesPaysNothingAndCoolsDownForFiveDrops) {
    // Full rows 0 to 2 but the bottom-right corner, a diamond at (1, 1) and ice at (0, 1).
    Board(Map(Cells{{0, 0}, {1, 0}, {2, 0}, {0, 2}, {1, 2}, {2, 2}, {3, 0}, {3, 1}}, {{{1, 1}, "20"}, {{0, 1}, "111"}}));
    const int gems = User::data().gems_owned, owned = Owned(BoosterType::Bomb);
    ASSERT_EQ(DragBooster("bomb", 0, 0), "");
    EXPECT_FALSE(Filled(0, 0));
    EXPECT_FALSE(Filled(1, 1));  // the diamond goes without paying
    EXPECT_TRUE(Filled(0, 1));   // the frozen block only loses its ice
    EXPECT_EQ(Cell(0, 1).mod, BlockModifier::None);
    EXPECT_TRUE(Filled(2, 0));  // outside the 2 x 2 that is left of the square
    EXPECT_TRUE(Filled(0, 2));
    EXPECT_EQ(User::data().gems_owned, gems);
    EXPECT_EQ(controller->Score(), 0);
    EXPECT_EQ(Owned(BoosterType::Bomb), owned - 1);
    EXPECT_EQ(Plays("Boom"), 1);
    EXPECT_EQ(Recorded("event", "Playgame_UseBooster_11"), 1);
    EXPECT_EQ(User::data().total_boosters_used["11"], 1);

    BoosterWorldSpace& bomb = Slot(BoosterType::Bomb);
    EXPECT_EQ(bomb.CooldownTurns(), 5);
    for (int i = 0; i < 4; ++i) PlaceOneBlock(9 - i);
    EXPECT_EQ(bomb.cooldownText->text, "1");
    EXPECT_TRUE(bomb.cooldownGroup->ActiveSelf());
    // Still cooling down: the wait popup, over a paused game, and nothing dragged.
    ASSERT_EQ(DragBooster("bomb", 5, 5), "");
    Run(R"({"advance": 0.5})");
    ASSERT_EQ(Top(), "Popup");
    EXPECT_EQ(Text("PopupMessage"), "You have to wait 1 turn(s) to use this powerup again.");
    EXPECT_FALSE(HasFlag(controller->gameState, GameState::Playing));
    Tap("PopupOkButton");
    Run(R"({"advance": 0.5})");
    EXPECT_TRUE(HasFlag(controller->gameState, GameState::Playing));
    EXPECT_EQ(Owned(BoosterType::Bomb), owned - 1);
    PlaceOneBlock(5);
    EXPECT_EQ(bomb.CooldownTurns(), 0);
    EXPECT_FALSE(bomb.cooldownGroup->ActiveSelf());
    EXPECT_TRUE(bomb.IsAvailable());
}

TEST_F(BoosterBarTest, ReachingForABoosterNoneOfIsOwnedOpensTheBuyDialogOverThePausedGame) {
    User::data().GetItem(Slot(BoosterType::Rotate).m_Data->id).owned_amount = 0;
    Bar().Refresh();
    EXPECT_EQ(Slot(BoosterType::Rotate).amountText->text, "0");
    Tap("BoosterRotate");
    Run(R"({"advance": 0.5})");
    ASSERT_EQ(Top(), "BuyDialog");
    EXPECT_FALSE(HasFlag(controller->gameState, GameState::Playing));
    EXPECT_EQ(Bar().mode, BoosterControl::Mode::Normal);
    // Cancelled: play resumes, nothing bought, no use booked.
    Tap("BuyCloseButton");
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Top(), "GameBlock");
    EXPECT_TRUE(HasFlag(controller->gameState, GameState::Playing));
    EXPECT_EQ(Owned(BoosterType::Rotate), 0);
    EXPECT_EQ(Recorded("event", "Playgame_UseBooster_12"), 0);

    // Bought: the diamonds go down and the bar shows the new count; the booster is not used.
    User::data().gems_owned = 500;
    Tap("BoosterRotate");
    Run(R"({"advance": 0.5})");
    ASSERT_EQ(Top(), "BuyDialog");
    Tap("BuyConfirmButton");
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Top(), "GameBlock");
    EXPECT_TRUE(HasFlag(controller->gameState, GameState::Playing));
    EXPECT_EQ(Owned(BoosterType::Rotate), 1);
    EXPECT_LT(User::data().gems_owned, 500);
    EXPECT_EQ(Slot(BoosterType::Rotate).amountText->text, "1");
    EXPECT_EQ(Bar().mode, BoosterControl::Mode::Normal);

    // Cooling down with none owned: the wait popup, not the buy dialog.
    User::data().GetItem(Slot(BoosterType::Bomb).m_Data->id).owned_amount = 0;
    Slot(BoosterType::Bomb).SetCooldownTurns(2);
    ASSERT_EQ(DragBooster("bomb", 4, 4), "");
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Top(), "Popup");
}

}  // namespace
}  // namespace bf
