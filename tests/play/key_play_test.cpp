// The game by keys and pads: a key drop is the drag's own turn, a drop that cannot land stays in
// hand and says why, a pointer press takes the piece back, the rotate key turns the piece in
// hand, a take during a clear waits for the board, and a shop purchase is made with keys alone
// and with a pad alone.
#include <gtest/gtest.h>

#include "platform/runtime/script_registry.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/focus.h"
#include "play/key_play.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "tests/support/game_fixture.h"

namespace bf {
namespace {

class KeyPlayTest : public test::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        OpenGame();
        Key("Tab");  // the first key shows the focus
    }
    void Key(const std::string& name) { Run(R"({"key": ")" + name + R"("})"); }
    // The arrows from where the cursor is towards the cell (ten at most each way: the cursor
    // stops where the piece would leave the board).
    void AimAt(int x, int y) {
        const KeyPlay& play = *KeyPlay::instance;
        for (int i = 0; i < 10 && play.CursorX() != x; ++i) Key(play.CursorX() < x ? "Right" : "Left");
        for (int i = 0; i < 10 && play.CursorY() != y; ++i) Key(play.CursorY() < y ? "Down" : "Up");
    }
    Json Dump(const char* section) { return ScriptRegistry::Dump()[section]; }
};

// The same move made with the mouse and with the keys leaves the same game, saved the same.
TEST_F(KeyPlayTest, AKeyDropIsTheDragsOwnTurn) {
    auto play = [&](bool keys) {
        OpenGame();
        Board(test::Map(test::Row(9, {3, 4, 5, 6, 7})));
        Deal({8, 2});
        runtime.Advance(0.5);
        if (keys) {
            Key("1");
            AimAt(3, 9);
            Key("Return");
        } else {
            Drag(0, 3, 9);
        }
        runtime.Advance(1.5);
        // What was written at the turn's end: the saved game's board, score and moves.
        const Json saved = Json::parse(PlayerPrefs::GetString(User::kPrefKey))["save_games"]["2"];
        return std::make_tuple(Dump("board"), Dump("score"), Dump("holding"), controller->CurrentSave()->moves_number,
                               Json{saved["board"], saved["score"], saved["moves_number"]}, Plays("Putting gems"));
    };
    const auto byMouse = play(false);
    const auto byKeys = play(true);
    EXPECT_EQ(std::get<1>(byKeys), 15);  // five blocks and the row
    EXPECT_EQ(std::get<0>(byKeys), std::get<0>(byMouse));
    EXPECT_EQ(std::get<1>(byKeys), std::get<1>(byMouse));
    EXPECT_EQ(std::get<2>(byKeys), std::get<2>(byMouse));
    EXPECT_EQ(std::get<3>(byKeys), 1);
    EXPECT_EQ(std::get<4>(byKeys), std::get<4>(byMouse));
    EXPECT_EQ(std::get<5>(byKeys), 2);  // one placement each time
}

TEST_F(KeyPlayTest, ADropWhereBlocksLieStaysInHandAndSaysWhy) {
    Board(test::Map({{4, 4}}));
    Deal({1});
    runtime.Advance(0.5);
    Key("1");
    AimAt(4, 4);
    Key("Return");
    EXPECT_EQ(Dump("keyPlay")["aiming"], "piece");
    EXPECT_EQ(Dump("keyPlay")["message"], "No room there");
    EXPECT_EQ(Plays(KeyPlay::kRefusedSound), 1);
    EXPECT_EQ(controller->Score(), 0);
    Key("Right");
    Key("Return");
    runtime.Advance(0.5);
    EXPECT_EQ(Cell(5, 4).type, BlockType::Normal);
    EXPECT_EQ(Dump("keyPlay")["aiming"], nullptr);
}

TEST_F(KeyPlayTest, APointerPressOrEscapeTakesTheAimedPieceBack) {
    Deal({8, 8});
    runtime.Advance(0.5);
    for (const char* way : {"pointer", "escape"}) {
        SCOPED_TRACE(way);
        Key("2");
        ASSERT_EQ(Dump("keyPlay")["slot"], 1);
        if (std::string(way) == "pointer") Run(R"({"tap": {"screen": [5, 5]}})");
        else Key("Escape");
        runtime.Advance(0.5);
        EXPECT_EQ(Dump("keyPlay")["aiming"], nullptr);
        EXPECT_EQ(controller->pieceGenerator->holdingPieces[1]->state, BlockPiece::State::Ready);
        EXPECT_EQ(ScreenManager::Instance().SceneNames().back(), "GameBlock");  // the back key only put it back
    }
}

TEST_F(KeyPlayTest, TheRotateKeyTakesTheBoosterUpThenTurnsThePieceInHandChargingOnce) {
    Deal({8});
    runtime.Advance(0.5);
    const int owned = Dump("boosters")["slots"][1]["owned"];
    Key("1");
    Key("R");  // the booster up
    EXPECT_EQ(Dump("boosters")["mode"], "SelectPieceToRotate");
    Key("R");
    Key("R");
    runtime.Advance(0.2);
    EXPECT_EQ(Dump("holding")[0]["rotation"], 2);
    EXPECT_EQ(Dump("boosters")["slots"][1]["owned"], owned - 1);
    // Upside down the bar lies flat again, held by its right-hand block: the cursor stops where
    // the whole bar is still on the board.
    AimAt(0, 9);
    EXPECT_EQ(KeyPlay::instance->CursorX(), 4);
    EXPECT_EQ(KeyPlay::instance->CursorY(), 9);
}

TEST_F(KeyPlayTest, ATakeDuringAClearWaitsForTheBoardToSettle) {
    Board(test::Map(test::Row(9, {0})));
    Deal({1, 8});
    runtime.Advance(0.5);
    Key("1");
    AimAt(0, 9);
    Key("Return");
    Key("2");  // the row is still being swept
    EXPECT_EQ(Dump("keyPlay")["aiming"], nullptr);
    runtime.Advance(1.2);
    EXPECT_EQ(Dump("keyPlay")["slot"], 1);
    EXPECT_EQ(Dump("keyPlay")["message"], nullptr);
}

// A panel over the game (an ad's overlay, an objective card) holds the keys: the game under it
// takes no piece and says nothing, and has its keys back when the panel goes.
TEST_F(KeyPlayTest, APanelOverTheGameHoldsTheKeys) {
    Deal({8, 8});
    runtime.Advance(0.5);
    GameObject* panel = CreateGameObject("Panel", ScreenManager::Instance().Entries().back().root.Get());
    panel->AddComponent<FocusScope>();
    for (const char* key : {"1", "B", "T"}) {
        Key(key);
        EXPECT_EQ(Dump("keyPlay")["aiming"], nullptr) << key;
        EXPECT_EQ(Dump("keyPlay")["message"], nullptr) << key;
    }
    panel->SetActive(false);
    Key("1");
    EXPECT_EQ(Dump("keyPlay")["aiming"], "piece");
}

// A bomb bought in the shop with the keyboard alone, and with a pad alone; the dialogs give the
// focus back to the card that opened them.
using ShopByKeysTest = test::FreshGameTest;

TEST_F(ShopByKeysTest, APurchaseByKeysAndByPad) {
    struct Way {
        const char* name;
        std::vector<std::string> lines;
    };
    const Way ways[] = {
        {"keys", {R"({"key": "Tab"})", R"({"key": "Down"})", R"({"key": "Return"})"}},
        {"pad", {R"({"pad": "dpdown"})", R"({"pad": "dpdown"})", R"({"pad": "a"})"}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        User::data().gems_owned = 500;
        const int owned = User::data().GetItem(11).owned_amount;
        Run(R"({"open": "Shop"})");
        Run(R"({"advance": 1})");
        for (const std::string& line : way.lines) Run(line);
        Run(R"({"advance": 0.6})");
        ASSERT_EQ(ScriptRegistry::Dump()["screens"].back(), "BuyDialog");
        EXPECT_EQ(ScriptRegistry::Dump()["focus"]["object"], "BuyConfirmButton");
        Run(way.lines.back());  // BUY
        Run(R"({"advance": 1})");
        EXPECT_EQ(User::data().gems_owned, 460);
        EXPECT_EQ(User::data().GetItem(11).owned_amount, owned + 1);
        // What was bought shows; its CLAIM closes it.
        ASSERT_EQ(ScriptRegistry::Dump()["screens"].back(), "ItemAcquire");
        EXPECT_EQ(ScriptRegistry::Dump()["focus"]["object"], "ItemAcquireOkButton");
        Run(way.lines.back());
        Run(R"({"advance": 1})");
        EXPECT_EQ(ScriptRegistry::Dump()["screens"].back(), "Shop");
        EXPECT_EQ(ScriptRegistry::Dump()["focus"]["object"], "ShopItem11");
        Run(R"({"tap": {"screen": [5, 5]}})");  // the pointer: the next way starts afresh
    }
}

}  // namespace
}  // namespace bf
