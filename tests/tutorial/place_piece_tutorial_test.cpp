// The first game as a lesson, played through the player's own drags on a fresh profile.
#include <gtest/gtest.h>

#include "core/game_links.h"
#include "level/level_setup.h"
#include "platform/render/display.h"
#include "platform/runtime/log.h"
#include "platform/runtime/script_registry.h"
#include "platform/ui/rect_transform.h"
#include "play/game_subsystems.h"
#include "profile/item_catalogue.h"
#include "profile/user.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_support.h"
#include "tutorial/place_piece_tutorial.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_setup.h"

namespace bf {
namespace {

class LessonTest : public test::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        TutorialManager::ResetData();  // a new player
    }
    Json Dump(const std::string& section) { return ScriptRegistry::Dump()[section]; }
    int BoardBlocks() const {
        int n = 0;
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) n += Cell(x, y).type != BlockType::None;
        return n;
    }
    int Held() {
        int n = 0;
        for (const Json& slot : Dump("holding")) n += !slot.is_null();
        return n;
    }
    // Places the held piece on the step's target and lets the clear finish.
    void PlaceOnTarget() {
        const Json target = Dump("tutorial")["target"];
        ASSERT_TRUE(target.is_array());
        Drag(0, target[0], target[1]);
        runtime.Advance(1.5);
    }
};

TEST_F(LessonTest, TheFirstGameTeachesPiecesAndEveryBoosterAndEndsInAnOrdinaryGame) {
    BF_SKIP_IN_BROWSER_BUILD("needs a steady run: under node one run in three throws on the dump (to be looked into)");
    const ReferenceManager& items = ReferenceManager::Instance();
    const std::vector<const BoosterItem*> boosters = {items.boosterBomb, items.boosterRotate, items.boosterRefresh,
                                                      items.boosterThunder};
    for (const BoosterItem* b : boosters) User::data().GetItem(b->id).owned_amount = 0;
    User::data().GetItem(items.boosterBomb->id).owned_amount = 2;
    OpenGame(R"({"gameMode": 2, "isContinue": true})");  // a continue asked for: the lesson starts a new game
    runtime.Advance(0.5);
    Json tut = Dump("tutorial");
    EXPECT_EQ(tut["lessonRunning"], true);
    EXPECT_EQ(tut["currentStep"], 0);
    EXPECT_EQ(tut["holdCapacity"], 1);
    EXPECT_EQ(tut["handShown"], true);
    EXPECT_EQ(Held(), 1);
    EXPECT_FALSE(controller->m_SceneData.isContinue);
    EXPECT_EQ(Recorded("event", "Playgame_Tutorial_Begin"), 1);
    // Boosters: one given of each the player lacks, none to a player who has some.
    EXPECT_EQ(User::data().GetItem(items.boosterBomb->id).owned_amount, 2);
    EXPECT_EQ(User::data().GetItem(items.boosterRefresh->id).owned_amount, 1);
    const Json hidden = Dump("boosters")["slots"];  // kept: the loop must not run over a temporary's part
    for (const Json& slot : hidden) EXPECT_EQ(slot["shown"], false) << slot["name"];
    // The back key does not pause the lesson.
    Run(R"({"back": true})");
    EXPECT_EQ(Dump("screens").back(), "GameBlock");

    // One tile off the target: refused, the piece goes back and the step stays.
    const Json target = tut["target"];
    Drag(0, target[0].get<int>() + 1, target[1]);
    runtime.Advance(1);
    EXPECT_EQ(Dump("tutorial")["currentStep"], 0);
    EXPECT_EQ(Held(), 1);
    EXPECT_EQ(Cell(target[0].get<int>() + 1, target[1]).type, BlockType::None);

    PlaceOnTarget();
    EXPECT_EQ(Dump("tutorial")["currentStep"], 1);
    EXPECT_EQ(controller->Score(), 0);
    EXPECT_EQ(Recorded("event", "Playgame_TutorialPlacePiece_Step1"), 1);
    PlaceOnTarget();

    // The bomb: only the bomb may move, and only onto the target.
    runtime.Advance(1);
    tut = Dump("tutorial");
    EXPECT_EQ(tut["currentStep"], 2);
    EXPECT_EQ(tut["gate"],
              (Json{{"DragGamePiece", false}, {"BoosterBomb", true}, {"BoosterRotate", false}, {"BoosterThunder", false}}));
    EXPECT_EQ(Dump("boosters")["slots"][0]["shown"], true);
    Drag(0, 0, 0);
    EXPECT_EQ(Cell(0, 0).type, BlockType::None);
    Run(R"({"dragBooster": {"booster": "bomb", "cell": [4, 4]}})");
    runtime.Advance(1);
    EXPECT_EQ(Dump("tutorial")["currentStep"], 2);
    EXPECT_EQ(User::data().GetItem(items.boosterBomb->id).owned_amount, 2);  // back unspent
    Run(R"({"dragBooster": {"booster": "bomb", "cell": [5, 4]}})");
    runtime.Advance(1.5);
    EXPECT_EQ(Dump("tutorial")["currentStep"], 3);
    EXPECT_EQ(Cell(5, 4).type, BlockType::None);
    EXPECT_EQ(Dump("tutorial")["gate"]["DragGamePiece"], true);
    PlaceOnTarget();

    // Rotate: the slot, then the piece, then the gap only the turned bar fits.
    runtime.Advance(1);
    EXPECT_EQ(Dump("tutorial")["currentStep"], 4);
    PlaceOnTarget();  // not turned yet: refused
    EXPECT_EQ(Dump("tutorial")["currentStep"], 4);
    // A selection given up and taken again.
    Run(R"({"tap": {"object": "BoosterRotate"}})");
    Run(R"({"tap": {"object": "BoosterRotateCancel"}})");
    Run(R"({"tap": {"object": "BoosterRotate"}})");
    EXPECT_EQ(Dump("tutorial")["showing"], true);
    Run(R"({"tap": {"object": "Piece Bar3 H"}})");
    runtime.Advance(1);
    PlaceOnTarget();

    // The thunder sweeps the cross.
    runtime.Advance(1);
    EXPECT_EQ(Dump("tutorial")["currentStep"], 5);
    EXPECT_EQ(Recorded("event", "Playgame_TutorialPlacePiece_Step5"), 1);
    EXPECT_EQ(Dump("tutorial")["gate"]["BoosterThunder"], true);
    Run(R"({"dragBooster": {"booster": "thunder", "cell": [4, 4]}})");
    runtime.Advance(3);

    // Refresh: the long bar cannot go in the square gap; a refresh deals the square.
    runtime.Advance(1);
    EXPECT_EQ(Dump("tutorial")["currentStep"], 6);
    Run(R"({"tap": {"object": "BoosterRefresh"}})");
    runtime.Advance(1);
    EXPECT_EQ(Dump("holding")[0]["piece_id"], 10);
    PlaceOnTarget();

    EXPECT_EQ(Dump("tutorial")["currentStep"], 7);
    const int gems = User::data().gems_owned;
    PlaceOnTarget();

    tut = Dump("tutorial");
    EXPECT_EQ(tut["lessonRunning"], false);
    EXPECT_EQ(tut["holdCapacity"], 3);
    for (const char* id : {"tut_place_piece", "tut_drag_bomb", "tut_use_rotate", "tut_rotate_piece", "tut_thunder",
                           "tut_use_refresh", "tut_explain_diamond"})
        EXPECT_EQ(tut["registry"][id], 1) << id;
    EXPECT_EQ(tut["gate"]["BoosterBomb"], true);
    EXPECT_EQ(BoardBlocks(), 0);
    EXPECT_EQ(Held(), 3);
    EXPECT_EQ(controller->Score(), 0);
    EXPECT_GT(User::data().gems_owned, gems);  // the last board's diamonds were paid
    // Each lesson spent one of its booster.
    EXPECT_EQ(User::data().GetItem(items.boosterBomb->id).owned_amount, 1);
    for (const BoosterItem* b : {items.boosterRotate, items.boosterRefresh, items.boosterThunder})
        EXPECT_EQ(User::data().GetItem(b->id).owned_amount, 0) << b->id;
    EXPECT_EQ(Recorded("event", "Playgame_TutorialPlacePiece_Finish"), 1);
    EXPECT_EQ(Recorded("event", "Playgame_TutorialPlacePiece_Step8"), 1);
    EXPECT_EQ(Recorded("event", "Tutorial_Done_tut_place_piece"), 1);
    runtime.Advance(1);
    const Json shown = Dump("boosters")["slots"];
    for (const Json& slot : shown) EXPECT_EQ(slot["shown"], true) << slot["name"];

    // The game goes on and counts points again.
    Deal({1});
    Drag(0, 0, 0);
    EXPECT_EQ(controller->Score(), 1);

    // A second start is an ordinary game.
    OpenGame();
    EXPECT_EQ(Dump("tutorial")["lessonRunning"], false);
    EXPECT_EQ(Held(), 3);
}

TEST_F(LessonTest, WithoutABoosterBarTheLessonGoesFromPiecesToTheDiamonds) {
    GameSubsystems subsystems;
    AddTutorialSubsystem(subsystems);
    AddLevelSubsystems(subsystems);
    RegisterGameBlockScene(std::move(subsystems));
    OpenGame(R"({"gameMode": 1, "isContinue": false})");
    PlaceOnTarget();
    PlaceOnTarget();
    EXPECT_EQ(Dump("tutorial")["currentStep"], 7);
    EXPECT_EQ(Dump("holding")[0]["piece_id"], 8);  // the last step's own piece
    EXPECT_EQ(Dump("level")["objective_panel_open"], false);
    Drag(0, 2, 9);
    runtime.Advance(0.8);
    EXPECT_EQ(Dump("tutorial")["lessonRunning"], false);
    EXPECT_EQ(Held(), 3);
    // The Level objective panel a second after the end.
    EXPECT_EQ(Dump("level")["objective_panel_open"], false);
    runtime.Advance(1);
    EXPECT_EQ(Dump("level")["objective_panel_open"], true);
}

// The hint, the skip control and the hand stay whole on the screen at every shape, the hand on
// the piece when its loop starts.
TEST_F(LessonTest, TheOverlaysStayOnScreenAtEveryShape) {
    OpenGame();
    for (auto [w, h] : {std::pair{450, 800}, {1080, 2340}, {768, 1024}, {1280, 720}}) {
        Run(R"({"resize": [)" + std::to_string(w) + ", " + std::to_string(h) + "]}");
        runtime.Advance(0.1);
        ASSERT_EQ(Display::PixelSize().x, w);
        const Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
        for (const char* name : {"TutorialBubble", "TutorialSkipButton", "TutorialHand"}) {
            GameObject* obj = Runtime::Current().FindActiveObject(name);
            ASSERT_NE(obj, nullptr) << name;
            Rect r;
            ASSERT_TRUE(obj->GetComponent<RectTransform>()->ScreenRect(r)) << name;
            EXPECT_TRUE(r.width > 0 && screen.Contains({r.x, r.y}) && screen.Contains({r.x + r.width, r.y + r.height}))
                << name << " at " << w << "x" << h << ": " << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
        }
    }
}

TEST_F(LessonTest, ALessonLeftHalfwayStartsAgainFromItsFirstStepInANewGame) {
    OpenGame(R"({"gameMode": 2, "isContinue": false})");
    PlaceOnTarget();
    EXPECT_EQ(Dump("tutorial")["currentStep"], 1);
    Run(R"({"open": "Empty"})");
    Run(R"({"advance": 0.1})");
    EXPECT_EQ(GameBlockController::HoldCapacity, 3);
    OpenGame(R"({"gameMode": 1, "isContinue": true})");
    EXPECT_EQ(Dump("tutorial")["currentStep"], 0);
    EXPECT_EQ(Dump("tutorial")["holdCapacity"], 1);
    EXPECT_EQ(Held(), 1);
    EXPECT_EQ(controller->CurrentSave()->moves_number, 0);
    // Level mode: no objective panel while the lesson runs.
    EXPECT_EQ(Dump("level")["objective_panel_open"], false);
}

TEST_F(LessonTest, TheSkipControlGoesStraightToTheLastStep) {
    OpenGame();
    PlaceOnTarget();
    PlaceOnTarget();
    runtime.Advance(1);
    EXPECT_EQ(Dump("tutorial")["gate"]["BoosterBomb"], true);  // the bomb lesson shows
    Run(R"({"tap": {"object": "TutorialSkipButton"}})");
    runtime.Advance(0.5);
    EXPECT_EQ(Dump("tutorial")["currentStep"], 7);
    EXPECT_EQ(Dump("tutorial")["gate"]["BoosterBomb"], false);
    EXPECT_EQ(Dump("tutorial")["registry"]["tut_drag_bomb"], 0);
    EXPECT_EQ(Dump("holding")[0]["piece_id"], 8);
    PlaceOnTarget();
    EXPECT_EQ(Dump("tutorial")["registry"]["tut_place_piece"], 1);
    EXPECT_EQ(Dump("tutorial")["registry"]["tut_explain_diamond"], 1);  // the gate opens for good
}

// A step that cannot be played ends the lesson with a log line; the game goes on.
TEST_F(LessonTest, AStepThatCannotBePlayedEndsTheLessonEarly) {
    struct Case {
        const char* what;
        void (*spoil)(PlacePieceContent&);
        const char* line;
    };
    const Case cases[] = {
        {"a board that is not a board", [](PlacePieceContent& c) { c.boards[1] = "11 11"; },
         "the board of step 1 cannot be loaded"},
        {"a target the piece cannot take",
         [](PlacePieceContent& c) {
             c.handGuideTargets[1] = {4, 9};
         },
         "the piece of step 1 cannot be placed on its target"},
    };
    for (const Case& c : cases) {
        TutorialManager::ResetData();
        OpenGame();
        PlacePieceTutorial* lesson = CurrentLesson();
        ASSERT_NE(lesson, nullptr) << c.what;
        c.spoil(lesson->content);
        std::vector<std::string> lines;
        Log::OnLine().Subscribe(this, [&](LogLevel, const std::string& line) { lines.push_back(line); });
        PlaceOnTarget();
        Log::OnLine().UnsubscribeAll(this);
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("PlacePieceTutorial: the lesson ends early: ") + c.line),
                  lines.end())
            << c.what;
        EXPECT_EQ(Dump("tutorial")["lessonRunning"], false) << c.what;
        EXPECT_EQ(Held(), 3) << c.what;
        EXPECT_EQ(BoardBlocks(), 0) << c.what;
        EXPECT_TRUE(HasFlag(controller->gameState, GameState::Playing)) << c.what;
    }
}

}  // namespace
}  // namespace bf
