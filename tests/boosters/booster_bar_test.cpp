// The booster bar on a live game screen: using each booster as a player would, the cooldowns
// counted in piece drops, the rotate mode's single charge, and the colour energy.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "boosters/booster_control.h"
#include "boosters/draggable_bomb.h"
#include "core/board_grid.h"
#include "platform/runtime/script_registry.h"
#include "platform/screens/screen_manager.h"
#include "platform/storage/preference_store.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "screens/shell_os.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_support.h"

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
    // What the next start would find: the profile document on disk.
    Json Stored() {
        PlayerPrefs::Flush();
        return Json::parse(Json::parse(test::ReadFile(dir / "prefs.json"))[User::kPrefKey].template get<std::string>());
    }
    // A value of it by a JSON pointer; -1 where there is none (nothing saved there yet).
    static int StoredInt(const Json& stored, const std::string& pointer) {
        const Json::json_pointer at(pointer);
        return stored.contains(at) && stored[at].is_number_integer() ? stored[at].get<int>() : -1;
    }
    static int StoredOwned(const Json& stored, int id) {
        return StoredInt(stored, "/item_owned/" + std::to_string(id) + "/owned_amount");
    }
    static int StoredCooldown(const Json& stored, int id) {
        return StoredInt(stored, "/save_games/2/booster_cooldowns/" + std::to_string(id));
    }
    static int StoredCell(const Json& stored, int x, int y) {
        return StoredInt(stored, "/save_games/2/board/" + std::to_string(y * 10 + x) + "/type");
    }
    static int StoredRotation(const Json& stored, int slot) {
        return StoredInt(stored, "/save_games/2/pieces_holding/" + std::to_string(slot) + "/rotation");
    }
};

// A booster is paid for when it is used: the use, its cooldown and what it changed are on disk
// at once (a thunder's once its clear has ended), so quitting right after gives nothing back.
TEST_F(BoosterBarTest, AUsedBoosterIsSavedAtOnceWithWhatItDid) {
    struct Case {
        BoosterType type;
        std::function<void()> use;
        double clearTakes;  // seconds until the use has done all it does
    };
    const Case cases[] = {
        {BoosterType::Bomb, [this] { ASSERT_EQ(DragBooster("bomb", 5, 5), ""); }, 0},
        {BoosterType::CrossThunder, [this] { ASSERT_EQ(DragBooster("thunder", 5, 5), ""); }, 0.3},
        {BoosterType::Refresh, [this] { Tap("BoosterRefresh"); }, 0},
        {BoosterType::Rotate,
         [this] {
             Tap("BoosterRotate");
             Run(R"({"tap": {"object": ")" + controller->pieceGenerator->holdingPieces[0]->gameObject->name + R"("}})");
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        OpenGame();
        Deal({1, 1, 1});
        Board(Map(Cells{{5, 5}, {5, 0}}));
        Run(R"({"advance": 0.5})");
        const int id = Slot(c.type).m_Data->id, owned = Owned(c.type);
        User::Save();
        c.use();
        if (c.clearTakes > 0) {
            // Half a cross is no state to come back to: the save waits for the clear's end.
            EXPECT_TRUE(Waiting());
            EXPECT_EQ(StoredOwned(Stored(), id), owned);
            Run(R"({"advance": 0.3})");
            ASSERT_FALSE(Waiting());
        }
        const Json stored = Stored();
        EXPECT_EQ(StoredOwned(stored, id), owned - 1);
        EXPECT_EQ(StoredCooldown(stored, id), Slot(c.type).m_Data->cooldownTurns);
        if (c.type == BoosterType::Bomb || c.type == BoosterType::CrossThunder) {
            EXPECT_EQ(StoredCell(stored, 5, 5), 0);
        }
        if (c.type == BoosterType::CrossThunder) {
            EXPECT_EQ(StoredCell(stored, 5, 0), 0);
        }
        if (c.type == BoosterType::Rotate) {
            EXPECT_EQ(StoredRotation(stored, 0),
                      static_cast<int>(controller->pieceGenerator->holdingPieces[0]->pieceData->rotation));
        }
    }
}

// A drop that clears nothing ends its turn inside the drop: the save it makes holds the turn's
// count, so a game left and continued shows the same badge.
TEST_F(BoosterBarTest, TheTurnsSaveHoldsTheCooldownCountedOnIt) {
    Board(Map(Cells{{5, 5}}));
    ASSERT_EQ(DragBooster("bomb", 5, 5), "");
    const int id = Slot(BoosterType::Bomb).m_Data->id;
    PlaceOneBlock();
    EXPECT_EQ(Slot(BoosterType::Bomb).CooldownTurns(), 4);
    EXPECT_EQ(StoredCooldown(Stored(), id), 4);
}

// Leaving saves what no save point has written yet (a free turn of a piece); leaving during a
// sweep saves once the sweep has ended, with its lines gone and its points counted.
TEST_F(BoosterBarTest, LosingTheFocusSavesTheGameAtRest) {
    Deal({2, 1, 2});
    Run(R"({"advance": 0.5})");
    auto& held = controller->pieceGenerator->holdingPieces;
    Tap("BoosterRotate");
    Run(R"({"tap": {"object": ")" + held[1]->gameObject->name + R"("}})");
    Run(R"({"advance": 0.5})");
    Run(R"({"tap": {"object": ")" + held[1]->gameObject->name + R"("}})");  // free: no save point
    const int turned = static_cast<int>(held[1]->pieceData->rotation);
    ASSERT_NE(StoredRotation(Stored(), 1), turned);
    ShellOs::ApplicationFocus(false);
    EXPECT_EQ(StoredRotation(Stored(), 1), turned);

    Board(Map(test::Row(9, {0})));
    User::Save();
    Drag(1, 0, 9);
    ASSERT_TRUE(Waiting());
    ASSERT_FALSE(Filled(0, 9));  // the sweep has begun
    ShellOs::ApplicationFocus(false);
    for (int x = 1; x < 10; ++x) EXPECT_EQ(StoredCell(Stored(), x, 9), 1) << x;  // not half a line
    Run(R"({"advance": 1.5})");
    const Json stored = Stored();
    EXPECT_EQ(StoredCell(stored, 9, 9), 0);
    EXPECT_EQ(StoredCell(stored, 0, 9), 0);
    EXPECT_EQ(StoredInt(stored, "/save_games/2/score"), controller->Score());
}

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

// Which colour feeds which bar is shown by the skin in use: the colour-blind skin's marked blocks.
TEST_F(BoosterBarTest, EachBarShowsTheBlockThatFeedsItInTheSkinInUse) {
    User::data().GetItem(103).owned_amount = 1;
    User::data().skin_block_using = 103;
    OpenGame();
    const char* colours[] = {"Red", "Green", "Blue", "Yellow"};
    for (size_t i = 0; i < 4; ++i) {
        std::vector<Image*> images;
        Bar().boosterButtons[i]->gameObject->GetComponentsInChildren(images);
        const auto block =
            std::find_if(images.begin(), images.end(), [](Image* im) { return im->gameObject->name == "EnergyBlock"; });
        ASSERT_NE(block, images.end());
        EXPECT_EQ((*block)->sprite.path, std::string("BlockSkins/103/") + colours[i] + ".svg");
    }
}

TEST_F(BoosterBarTest, ABombClearsItsSquareCutAtTheEdgesPaysNothingAndCoolsDownForFiveDrops) {
    // Full rows 0 to 2 but the bottom-right corner, a diamond at (1, 1) and ice at (0, 1).
    Board(Map(Cells{{0, 0}, {1, 0}, {2, 0}, {0, 2}, {1, 2}, {2, 2}, {3, 0}, {3, 1}}, {{{1, 1}, "20"}, {{0, 1}, "111"}}));
    const int gems = User::data().gems_owned, owned = Owned(BoosterType::Bomb);
    // The square reaches one cell each way from its centre. At (0, 0) that is -1 to 1 on both
    // axes, of which the board holds 0 to 1, so (2, 0) and (0, 2) just miss it.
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
    // Drops at x = 9, 8, 7 and 6 take the cooldown from 5 to 1. Each needs a free cell of its own
    // because the earlier blocks stay in the bottom row.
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
    // The fifth drop, on the next free cell, ends the cooldown. The refused drag and the popup in
    // between did not count as a turn.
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
    // Shown on its slot, where it is about to be used, not in a dialog: sparks and the given sound.
    EXPECT_EQ(Plays("toolset"), 1);
    EXPECT_TRUE(Slot(BoosterType::Rotate).fxOnReward->ActiveSelf());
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

TEST_F(BoosterBarTest, AThunderSpreadsAlongItsRowAndColumnHoldingTheGameUntilItEnds) {
    // Target (4, 4) frozen; the only other blocks: (0, 4) and a frozen one at (4, 8).
    Board(Map(Cells{{0, 4}}, {{{4, 4}, "111"}, {{4, 8}, "121"}, {{7, 7}, "11"}}));
    // Counts the end signal, so that a clear ending twice would fail the test as surely as one
    // that never ends.
    int ended = 0;
    controller->boardGrid->thunderClearEndHandler.Subscribe(this, [&] { ++ended; });
    // (0, 4) and (4, 8) both lie four cells from the target, one along the row and one along the
    // column, so the same wave reaches them; (7, 7) shares neither line.
    ASSERT_EQ(DragBooster("thunder", 4, 4), "");
    // The first step thawed the target; the game waits for the clear.
    EXPECT_TRUE(Waiting());
    EXPECT_EQ(Recorded("event", "Playgame_UseBooster_14"), 1);
    EXPECT_EQ(Plays("toolset"), 1);
    // A booster or a piece cannot start meanwhile.
    ASSERT_EQ(DragBooster("bomb", 7, 7), "");
    // This cell is filled, so a bomb that did go off there would show by emptying it.
    EXPECT_TRUE(Filled(7, 7));
    EXPECT_EQ(Top(), "GameBlock");
    // One pause after the first step and one after the wave reaching distance 4; the empty
    // waves between pass at once.
    Run(R"({"advance": 0.12})");
    EXPECT_TRUE(Waiting());
    EXPECT_FALSE(Filled(0, 4));
    // The two pauses together last longer than 0.12 s but no longer than 0.22 s, so the game is
    // still held at the check above and free at the one below.
    Run(R"({"advance": 0.1})");
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(Filled(4, 4));  // visited again by the first wave: the thawed target goes
    EXPECT_FALSE(Filled(0, 4));
    EXPECT_TRUE(Filled(4, 8));  // a frozen block elsewhere on the cross only loses its ice
    EXPECT_EQ(Cell(4, 8).mod, BlockModifier::None);
    EXPECT_TRUE(Filled(7, 7));  // off the cross
    EXPECT_EQ(controller->Score(), 0);
    // No colour energy from a booster's clear.
    for (auto& slot : Bar().boosterButtons) EXPECT_EQ(User::data().GetItem(slot->m_ItemBlockData->id).owned_amount, 0);
}

TEST_F(BoosterBarTest, ABoosterReleasedOffTheBoardOrVetoedComesBackAndSpendsNothing) {
    Board(Map(Cells{{5, 5}}));
    const int owned = Owned(BoosterType::Bomb);
    BoosterWorldSpace& slot = Slot(BoosterType::Bomb);
    // Refuses every cell in column 5, including the filled one the bomb is dropped on. The hook
    // stays set until it is cleared further down.
    Bar().boosterBomb->onBombDropValid = [](int x, int) { return x != 5; };
    ASSERT_EQ(DragBooster("bomb", 5, 5), "");
    Run(R"({"advance": 0.5})");
    EXPECT_TRUE(Filled(5, 5));
    EXPECT_EQ(Owned(BoosterType::Bomb), owned);
    EXPECT_EQ(slot.CooldownTurns(), 0);
    // The icon is back in its slot and no cell keeps a marker.
    EXPECT_LT(Vector3::Distance(Bar().boosterBomb->transform().localPosition, Vector3()), 1e-3f);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) EXPECT_FALSE(controller->boardGrid->Tile(x, y)->ghostSprite->visible);
    // Released over the bar itself: no cell under it.
    Run(R"({"press": {"object": "BoosterBomb"}})");
    Run(R"({"advance": 0.05})");
    Run(R"({"move": {"object": "BoosterRefresh"}})");
    Run(R"({"advance": 0.05})");
    Run(R"({"release": {"object": "BoosterRefresh"}})");
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Owned(BoosterType::Bomb), owned);
    EXPECT_EQ(Owned(BoosterType::Refresh), User::data().GetItem(Slot(BoosterType::Refresh).m_Data->id).owned_amount);
    EXPECT_EQ(Recorded("event", "Playgame_UseBooster_11"), 0);

    // A loss that opens its dialog while the icon is carried: the release over the board lands
    // nothing.
    Run(R"({"press": {"object": "BoosterBomb"}})");
    Run(R"({"advance": 0.05})");
    // With the veto lifted, the lost game alone is left to stop the drop. The square around (4, 5)
    // would cover x from 3 to 5 and so take the block at (5, 5).
    Bar().boosterBomb->onBombDropValid = nullptr;
    Run(R"({"move": {"object": "Tile 4,5"}})");
    Run(R"({"advance": 0.05})");
    controller->OnLose(false, "You have no possible moves.");
    Run(R"({"release": {"object": "Tile 4,5"}})");
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Top(), "PopupSecondChance");
    EXPECT_TRUE(Filled(5, 5));
    EXPECT_EQ(Owned(BoosterType::Bomb), owned);
}

TEST_F(BoosterBarTest, RotateIsChargedOnceAtTheFirstTurnAndADropEndsItsMode) {
    const int owned = Owned(BoosterType::Rotate);
    Deal({2, 2, 2});
    Run(R"({"advance": 0.5})");
    Tap("BoosterRotate");
    EXPECT_EQ(Bar().mode, BoosterControl::Mode::SelectPieceToRotate);
    EXPECT_EQ(Bar().itemUsing, BoosterType::Rotate);
    GameObject* cancel = Slot(BoosterType::Rotate).cancelUseButton.Get();
    EXPECT_TRUE(cancel->ActiveSelf());
    // A second tap on the slot takes nothing up again (its event is still logged).
    Tap("BoosterRotate");
    EXPECT_EQ(Recorded("event", "Playgame_Rotate_Clicked"), 2);
    // Taking the rotate up is free; the count goes down with the first turn of a piece, further
    // on.
    EXPECT_EQ(Owned(BoosterType::Rotate), owned);

    // A reference to the live hold: pieces 0 and 1 are turned, and piece 2 is kept for the drop
    // that ends the mode.
    auto& held = controller->pieceGenerator->holdingPieces;
    auto rotation = [&](int i) { return static_cast<int>(held[i]->pieceData->rotation); };
    const int before = rotation(0);
    Run(R"({"tap": {"object": ")" + held[0]->gameObject->name + R"("}})");
    Run(R"({"advance": 0.5})");
    EXPECT_NE(rotation(0), before);
    EXPECT_EQ(Bar().mode, BoosterControl::Mode::RotatePiece);
    EXPECT_FALSE(cancel->ActiveSelf());
    EXPECT_EQ(Owned(BoosterType::Rotate), owned - 1);
    // The cooldown starts together with the charge, at the first turn, and not when the mode ends.
    EXPECT_EQ(Slot(BoosterType::Rotate).CooldownTurns(), Slot(BoosterType::Rotate).m_Data->cooldownTurns);
    // Further turns before the next drop are free.
    Run(R"({"tap": {"object": ")" + held[1]->gameObject->name + R"("}})");
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Owned(BoosterType::Rotate), owned - 1);
    Drag(2, 0, 9);
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Bar().mode, BoosterControl::Mode::Normal);
    EXPECT_EQ(Bar().itemUsing, BoosterType::None);
    EXPECT_EQ(Recorded("event", "Playgame_UseBooster_12"), 1);
}

TEST_F(BoosterBarTest, ASelectionEndedWithoutATurnCostsNothing) {
    struct Case {
        const char* name;
        std::function<void()> end;
        // How many refreshes the way out itself costs. Taking up another booster ends the
        // selection and is charged as usual, while the rotate count must stay put in every row.
        int refreshesUsed;
    };
    const Case cases[] = {
        {"cancel control", [this] { Tap("BoosterRotateCancel"); }, 0},
        {"piece dropped", [this] { Drag(0, 0, 9); }, 0},
        {"refresh taken up", [this] { Tap("BoosterRefresh"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case, so that no placed piece or cooldown carries over into the
        // next. The counts are read after it and compared as differences.
        OpenGame();
        const int rotates = Owned(BoosterType::Rotate), refreshes = Owned(BoosterType::Refresh);
        Deal({1, 1, 1});
        Run(R"({"advance": 0.5})");
        Tap("BoosterRotate");
        ASSERT_EQ(Bar().mode, BoosterControl::Mode::SelectPieceToRotate);
        c.end();
        Run(R"({"advance": 0.5})");
        EXPECT_EQ(Bar().mode, BoosterControl::Mode::Normal);
        EXPECT_FALSE(Slot(BoosterType::Rotate).cancelUseButton->ActiveSelf());
        for (auto& piece : controller->pieceGenerator->holdingPieces)
            EXPECT_TRUE(!piece || !piece->rotateIcon->gameObject->ActiveSelf());
        EXPECT_EQ(Owned(BoosterType::Rotate), rotates);
        EXPECT_EQ(Owned(BoosterType::Refresh), refreshes - c.refreshesUsed);
    }
}

TEST_F(BoosterBarTest, RefreshDealsAFullNewSetWhateverIsLeftInTheHold) {
    for (int left : {3, 1}) {
        SCOPED_TRACE(left);
        OpenGame();
        Deal({1, 1, 1});
        Run(R"({"advance": 0.5})");
        // Drops 3 - left pieces: none for 3, and two for 1, at x = 9 and 8 of the bottom row, so
        // the refresh meets a full hold and then a nearly empty one.
        for (int i = 0; i < 3 - left; ++i) {
            Drag(i, 9 - i, 9);
            Run(R"({"advance": 0.5})");
        }
        auto& held = controller->pieceGenerator->holdingPieces;
        // The addresses serve as identity only and are not followed, since the old pieces may be
        // gone by the time they are compared.
        std::vector<const void*> old;
        for (auto& piece : held) old.push_back(piece.Get());
        // The batch may shrink, as a new set can be drawn from it, but it must not grow, which is
        // how returned pieces would show.
        const int batch = static_cast<int>(controller->CurrentSave()->batch_pieces.size());
        const int sounds = Plays("BrokeGems"), taps = Recorded("event", "Playgame_Refresh_Clicked");
        Tap("BoosterRefresh");
        Run(R"({"advance": 1})");
        int dealt = 0;
        for (auto& piece : held) {
            if (!piece) continue;
            ++dealt;
            EXPECT_EQ(std::find(old.begin(), old.end(), piece.Get()), old.end());
        }
        EXPECT_EQ(dealt, GameBlockController::HoldCapacity);
        EXPECT_LE(static_cast<int>(controller->CurrentSave()->batch_pieces.size()), batch);  // nothing put back
        EXPECT_EQ(Plays("BrokeGems"), sounds + 1);
        EXPECT_EQ(Recorded("event", "Playgame_Refresh_Clicked"), taps + 1);
    }
}

// New pieces that fit nowhere end the game as a drop leaving none would: the no-move test runs
// after a refresh, or the game would wait for a move no piece can make.
TEST_F(BoosterBarTest, ARefreshDealingPiecesThatFitNowhereOffersTheSecondChance) {
    Cells checker;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if ((x + y) % 2 == 0) checker.insert({x, y});
    Deal({1});  // first: the board's own no-move test asks the held pieces
    Board(Map(checker));
    controller->pieceGenerator->MakeCustomBatch(
        {std::make_shared<PieceData>(11), std::make_shared<PieceData>(11), std::make_shared<PieceData>(11)});
    Run(R"({"advance": 0.5})");
    ASSERT_EQ(Top(), "GameBlock");
    Tap("BoosterRefresh");
    Run(R"({"advance": 1})");
    EXPECT_EQ(Top(), "PopupSecondChance");
}

TEST_F(BoosterBarTest, ClearedColouredBlocksSendBallsThatFillTheirSlotsBarAndGiveABooster) {
    // Row 9: three red and five blue blocks, a diamond, and the gap for a one-block piece.
    std::map<std::pair<int, int>, std::string> tokens{{{8, 9}, "20"}};
    for (int x = 0; x < 3; ++x) tokens[{x, 9}] = "11";
    for (int x = 3; x < 8; ++x) tokens[{x, 9}] = "13";
    Board(Map({}, tokens));
    const ItemBlockData& red = *Slot(BoosterType::Bomb).m_ItemBlockData;
    const ItemBlockData& blue = *Slot(BoosterType::Refresh).m_ItemBlockData;
    User::data().GetItem(red.id).owned_amount = red.requireAmount - 2;
    Bar().Setup();
    const int bombs = Owned(BoosterType::Bomb);
    Deal({1});
    const BlockColor pieceColour = controller->pieceGenerator->holdingPieces[0]->pieceData->blocksData[0]->color;
    Drag(0, 9, 9);
    // Counted on arrival, not on the clear.
    EXPECT_EQ(User::data().GetItem(blue.id).owned_amount, 0);
    Run(R"({"advance": 2})");
    EXPECT_EQ(User::data().GetItem(blue.id).owned_amount, 5 + (pieceColour == BlockColor::Blue));
    // Red reached its amount at the second ball: one bomb given, the counter starts over.
    EXPECT_EQ(User::data().GetItem(red.id).owned_amount, 1 + (pieceColour == BlockColor::Red));
    EXPECT_EQ(Owned(BoosterType::Bomb), bombs + 1);
    EXPECT_EQ(Slot(BoosterType::Bomb).amountText->text, std::to_string(bombs + 1));
    EXPECT_EQ(Plays("thuthapthanhcong"), 1);
    EXPECT_EQ(Recorded("event", "Playgame_GetBonusBooster_11"), 1);
    // Most balls land after the turn's save: each landing is saved, the bomb it gave too.
    const Json stored = Stored();
    EXPECT_EQ(StoredOwned(stored, blue.id), User::data().GetItem(blue.id).owned_amount);
    EXPECT_EQ(StoredOwned(stored, red.id), User::data().GetItem(red.id).owned_amount);
    EXPECT_EQ(StoredOwned(stored, Slot(BoosterType::Bomb).m_Data->id), bombs + 1);
    if (pieceColour != BlockColor::Green) {
        EXPECT_EQ(User::data().GetItem(Slot(BoosterType::Rotate).m_ItemBlockData->id).owned_amount, 0);
    }
    Run(R"({"advance": 1})");
    const int blueCount = User::data().GetItem(blue.id).owned_amount, redCount = User::data().GetItem(red.id).owned_amount;
    EXPECT_NEAR(Slot(BoosterType::Refresh).collectBlockBar->value, static_cast<float>(blueCount) / blue.requireAmount, 0.011f);
    EXPECT_NEAR(Slot(BoosterType::Bomb).collectBlockBar->value, static_cast<float>(redCount) / red.requireAmount, 0.011f);
    EXPECT_EQ(Slot(BoosterType::Refresh).collectBlockText->text,
              std::to_string(blueCount) + "/" + std::to_string(blue.requireAmount));
}

TEST_F(BoosterBarTest, CooldownsStayWithTheirGameAndANewGameStartsWithNone) {
    Board(Map(Cells{{5, 5}}));
    ASSERT_EQ(DragBooster("bomb", 5, 5), "");
    PlaceOneBlock();
    // The bomb sets 5 turns and the one drop takes off 1. The same 4 has to be there when the game
    // is continued, where a cooldown that was dropped or started afresh would show as 0 or 5.
    ASSERT_EQ(Slot(BoosterType::Bomb).CooldownTurns(), 4);
    User::Save();
    OpenGame(R"({"gameMode": 2, "isContinue": true})");
    EXPECT_EQ(Slot(BoosterType::Bomb).CooldownTurns(), 4);
    EXPECT_EQ(Slot(BoosterType::Bomb).cooldownText->text, "4");
    EXPECT_EQ(Bar().mode, BoosterControl::Mode::Normal);
    OpenGame(R"({"gameMode": 2, "isContinue": false})");
    for (auto& slot : Bar().boosterButtons) {
        EXPECT_EQ(slot->CooldownTurns(), 0);
        EXPECT_FALSE(slot->cooldownGroup->ActiveSelf());
    }
}

TEST_F(BoosterBarTest, AnEnergyBallFliesOnRealTimeWhileTheGameClockStands) {
    const ItemBlockData& green = *Slot(BoosterType::Rotate).m_ItemBlockData;
    // At scale 0 game time stands still, so a ball moved by scaled time would not arrive however
    // long the script advances.
    Time::SetTimeScale(0);
    controller->OnColorBlockBreak(BlockColor::Green, {0, 0, 0});
    Run(R"({"advance": 1.4})");
    Time::SetTimeScale(1);
    EXPECT_EQ(User::data().GetItem(green.id).owned_amount, 1);
    EXPECT_EQ(Plays("energy_collect"), 1);
}

TEST_F(BoosterBarTest, TheGlowLightsOnlyReadySlotsAndAUseSwitchesItsSlotOff) {
    Slot(BoosterType::Refresh).SetCooldownTurns(2);
    Bar().ToggleBoosterGlow(true);
    EXPECT_TRUE(Slot(BoosterType::Bomb).IsGlowing());
    EXPECT_TRUE(Slot(BoosterType::Bomb).glowSprite->gameObject->ActiveSelf());
    EXPECT_FALSE(Slot(BoosterType::Refresh).IsGlowing());
    // The icon pulses between 1 and 1.3 every 1.6 s.
    Run(R"({"advance": 0.8})");
    // 0.8 s is half of the 1.6 s period, the moment when the icon is at its largest.
    EXPECT_NEAR(Slot(BoosterType::Bomb).m_Icon->transform().localScale.x, 1.3f, 0.02f);
    Board(Map(Cells{{5, 5}}));
    ASSERT_EQ(DragBooster("bomb", 5, 5), "");
    EXPECT_FALSE(Slot(BoosterType::Bomb).IsGlowing());
    EXPECT_TRUE(Slot(BoosterType::CrossThunder).IsGlowing());
    Bar().ToggleBoosterGlow(false);
    for (auto& slot : Bar().boosterButtons) EXPECT_FALSE(slot->glowSprite->gameObject->ActiveSelf());
}

TEST_F(BoosterBarTest, TheTutorialShowsSlotsOneAtATimeAndFindsThem) {
    // Visibility is read from the scale, 0 for hidden and 1 for shown. The half-way mark leaves
    // room for an animation that has not quite reached its end.
    auto shown = [&](BoosterType type) { return Slot(type).transform().localScale.x > 0.5f; };
    Bar().ToggleBoosterGroup(false, true);
    // Checked with no advance in between: with true as its second argument the group changes at
    // once, while the slot toggled below with false is given half a second.
    for (auto& slot : Bar().boosterButtons) EXPECT_EQ(slot->transform().localScale.x, 0);
    Bar().ToggleSlot(BoosterType::Bomb, true, false);
    Run(R"({"advance": 0.5})");
    EXPECT_TRUE(shown(BoosterType::Bomb));
    EXPECT_FALSE(shown(BoosterType::Rotate));
    const auto rect = Bar().SlotWorldRect(BoosterType::Bomb);
    // Ends the test here if no rectangle came back, because the lines below dereference it.
    ASSERT_TRUE(rect);
    const Vector3 at = Slot(BoosterType::Bomb).transform().Position();
    EXPECT_TRUE(rect->Contains({at.x, at.y}));
    Bar().ToggleBoosterGroup(true, true);
    for (auto& slot : Bar().boosterButtons) EXPECT_EQ(slot->transform().localScale.x, 1);
}

}  // namespace
}  // namespace bf
