// The first game as a lesson, played through the player's own drags on a fresh profile.
#include <gtest/gtest.h>

#include "boosters/booster_control.h"
#include "core/board_grid.h"
#include "core/game_links.h"
#include "level/level_setup.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/sprite_renderer.h"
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
    void Pointer(const char* action, Vector2 screen, bool touch) {
        Run(std::string(R"({")") + action + R"(": {"screen": [)" + std::to_string(screen.x) + ", " + std::to_string(screen.y) +
            R"(], "touch": )" + (touch ? "true" : "false") + "}}");
    }
    // A tap away from every control: the device the player uses is known from it.
    void TouchTheScreen(bool touch) {
        Pointer("press", {225, 400}, touch);
        Pointer("release", {225, 400}, touch);
        runtime.Advance(0.1);
    }
    bool Ghost(int x, int y) const {
        const SpriteRenderer* ghost = controller->boardGrid->Tile(x, y)->ghostSprite.Get();
        return ghost->visible && !(ghost->sprite == Sprite());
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

// A player does what the hand shows: presses where it starts, drags along its way and lets go
// where it stops. A finger carries the piece above itself, so its hand stops below the cells;
// a mouse carries it under the pointer.
TEST_F(LessonTest, APlayerWhoFollowsTheHandPlacesThePieceWithAFingerOrAMouse) {
    for (const bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "finger" : "mouse");
        TutorialManager::ResetData();
        OpenGame();
        TouchTheScreen(touch);
        PlacePieceTutorial* lesson = PlacePieceTutorial::instance;
        ASSERT_NE(lesson, nullptr);
        for (int step = 0; step < 2; ++step) {
            runtime.Advance(1);  // the piece is in its slot
            lesson->ShowDragePieceGuide(step, false);
            Vector2 from, to;
            ASSERT_TRUE(lesson->HandScreenPoint(from));
            runtime.Advance(2.05);  // still, then the way to its end
            ASSERT_TRUE(lesson->HandScreenPoint(to));
            if (step == 0) {
                // What the hand carries shows in the gap: the bar's three blocks on (3..5, 9).
                GameObject* ghost = Runtime::Current().FindActiveObject("TutorialCarriedGhost");
                ASSERT_NE(ghost, nullptr);
                std::vector<float> xs;
                for (const auto& part : ghost->Children()) {
                    const Vector3 p = part->transform.Position();
                    EXPECT_NEAR(p.y, controller->boardGrid->Tile(3, 9)->transform().Position().y, 0.02f);
                    xs.push_back(p.x);
                }
                std::sort(xs.begin(), xs.end());
                ASSERT_EQ(xs.size(), 3u);
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(xs[i], controller->boardGrid->Tile(3 + i, 9)->transform().Position().x, 0.02f);
            }
            if (touch && step == 1) {
                // The square lands on (4..5, 8..9); the finger lets go a lift below their middle.
                const Vector3 a = Camera::main->WorldToScreenPoint(controller->boardGrid->Tile(4, 8)->transform().Position());
                const Vector3 b = Camera::main->WorldToScreenPoint(controller->boardGrid->Tile(5, 9)->transform().Position());
                EXPECT_NEAR(to.x, (a.x + b.x) / 2, 1);
                EXPECT_NEAR(to.y, (a.y + b.y) / 2 + Const::DRAG_OFFSET_VERTICAL.y * Camera::main->PixelsPerUnit(), 1);
            }
            Pointer("press", from, touch);
            runtime.Advance(1.0 / 60);
            for (int i = 1; i <= 10; ++i) {
                Pointer("move", from + (to - from) * (i / 10.f), touch);
                runtime.Advance(1.0 / 60);
            }
            Pointer("release", to, touch);
            runtime.Advance(1.5);
            EXPECT_EQ(Dump("tutorial")["currentStep"], step + 1);
        }
    }
}

// Let go anywhere but on the target, the cells to drop on light up under a "Drop it here!"
// callout for a moment; the next press takes them away. The same for the bomb.
TEST_F(LessonTest, ARefusedDropSaysWhereToDrop) {
    OpenGame();
    Drag(0, 4, 9);  // the bar's place starts at (3, 9)
    runtime.Advance(0.3);
    EXPECT_EQ(Dump("tutorial")["currentStep"], 0);
    EXPECT_EQ(Dump("tutorial")["dropHere"], true);
    for (int x : {3, 4, 5}) EXPECT_TRUE(Ghost(x, 9)) << x;
    EXPECT_FALSE(Ghost(3, 8));
    // The callout's tail points at the middle of the three cells, just above them.
    GameObject* tag = Runtime::Current().FindActiveObject("TutorialDropHere");
    ASSERT_NE(tag, nullptr);
    Rect r;
    ASSERT_TRUE(tag->GetComponent<RectTransform>()->ScreenRect(r));
    const Vector3 middle = Camera::main->WorldToScreenPoint(controller->boardGrid->Tile(4, 9)->transform().Position());
    EXPECT_NEAR(r.x + r.width / 2, middle.x, 2);
    EXPECT_LT(r.y + r.height, middle.y);
    EXPECT_GT(r.y + r.height, middle.y - controller->boardGrid->tileHeight * Camera::main->PixelsPerUnit());
    runtime.Advance(2.5);
    EXPECT_EQ(Dump("tutorial")["dropHere"], false);
    EXPECT_FALSE(Ghost(4, 9));
    // The hand shows the way again, with the piece it carries (its loop began at the refusal).
    runtime.Advance(0.6);
    EXPECT_NE(Runtime::Current().FindActiveObject("TutorialCarriedGhost"), nullptr);

    Drag(0, 0, 0);
    runtime.Advance(0.3);
    EXPECT_EQ(Dump("tutorial")["dropHere"], true);
    Run(R"({"press": {"object": "Piece Bar3 H"}})");
    runtime.Advance(0.05);
    EXPECT_EQ(Dump("tutorial")["dropHere"], false);
    Run(R"({"release": {"object": "Piece Bar3 H"}})");

    PlaceOnTarget();
    PlaceOnTarget();
    runtime.Advance(1);
    ASSERT_EQ(Dump("tutorial")["currentStep"], 2);
    Run(R"({"dragBooster": {"booster": "bomb", "cell": [1, 1]}})");
    runtime.Advance(0.3);
    EXPECT_EQ(Dump("tutorial")["dropHere"], true);
    for (int x : {4, 5, 6}) EXPECT_TRUE(Ghost(x, 3) && Ghost(x, 5)) << x;  // the bomb's reach round (5, 4)
}

// The lesson talks through one bubble at a time: a new text takes the place of the one on screen
// at once (never a fresh bubble popping in where one was), and after the rotate and refresh taps
// the step still says what to do. A bubble goes only with the thunder's drop and at the end.
TEST_F(LessonTest, TheBubbleHandsOverWithoutAnEmptyBubbleAndNeverFallsSilentMidStep) {
    BF_SKIP_IN_BROWSER_BUILD("needs a steady run: under node one run in three throws on the dump (to be looked into)");
    struct Watch : Component {
        Ref<RectTransform> anchor;
        std::vector<std::string> faults;
        std::vector<int> silences;  // the steps in which a bubble went
        bool shown = false;
        void LateUpdate() override {
            const PlacePieceTutorial* lesson = PlacePieceTutorial::instance;
            RectTransform* a = anchor.Get();
            if (!lesson || !a) return;
            bool full = false, popping = false;
            for (const auto& child : a->gameObject->Children()) {
                if (child->name != "TutorialBubble" || !child->ActiveInHierarchy()) continue;
                const float scale = child->transform.localScale.x;
                if (scale > 0.99f) full = true;
                else if (scale > 0) popping = true;
            }
            if (shown && popping && !full)
                faults.push_back("a bubble popped in where one was, at step " + std::to_string(lesson->currentStep));
            if (shown && !full && !popping) silences.push_back(lesson->running ? lesson->currentStep : -1);
            shown = full;
        }
    };
    OpenGame();
    PlacePieceTutorial* lesson = PlacePieceTutorial::instance;
    ASSERT_NE(lesson, nullptr);
    auto* watch = controller->gameObject->AddComponent<Watch>();
    watch->anchor = lesson->hintAnchor;
    auto follow = [&](double seconds) {
        Run(R"({"followHand": {}})");
        runtime.Advance(seconds);
    };
    runtime.Advance(1);
    follow(2);    // step 0
    follow(3.5);  // 1
    follow(2.5);  // the bomb
    follow(3);    // 3
    follow(1);    // the rotate slot
    EXPECT_NE(Dump("tutorial")["bubble"], Json());
    follow(1.5);  // the piece turns
    EXPECT_EQ(Dump("tutorial")["bubble"], "Now drop the turned piece into the gap!");
    follow(3);    // it goes in
    follow(4.5);  // the thunder
    follow(1.5);  // refresh
    EXPECT_EQ(Dump("tutorial")["bubble"], "Drop the new piece into the gap!");
    follow(3);    // 6
    follow(0.5);  // 7: the end
    EXPECT_EQ(Dump("tutorial")["lessonRunning"], false);
    EXPECT_EQ(watch->faults, std::vector<std::string>{});
    EXPECT_EQ(watch->silences, (std::vector<int>{5, -1}));
}

// The score stands still in the lesson, and no points float up over the clears.
TEST_F(LessonTest, NoPointsFloatUpWhileTheScoreStandsStill) {
    OpenGame();
    PlaceOnTarget();
    ASSERT_EQ(Dump("tutorial")["currentStep"], 1);
    const Json target = Dump("tutorial")["target"];
    Drag(0, target[0], target[1]);
    runtime.Advance(0.2);
    EXPECT_EQ(Runtime::Current().FindActiveObject("PuzzleScoreText"), nullptr);
    EXPECT_EQ(controller->Score(), 0);
}

// The lesson ends with a moment of its own (one "ready" line), then, in Level mode, the objective
// panel; the real game starts with no booster cooling down from the lesson.
TEST_F(LessonTest, TheLessonEndsWithAReadyBeatAndARealGameWithoutCooldowns) {
    OpenGame(R"({"gameMode": 1, "isContinue": false})");
    auto follow = [&](double seconds) {
        Run(R"({"followHand": {}})");
        runtime.Advance(seconds);
    };
    runtime.Advance(1);
    for (double seconds : {2.0, 3.5, 2.5, 3.0, 1.0, 1.5, 3.0, 4.5, 1.5, 3.0}) follow(seconds);
    ASSERT_EQ(Dump("tutorial")["currentStep"], 7);
    follow(0.3);
    EXPECT_EQ(Dump("tutorial")["lessonRunning"], false);
    EXPECT_EQ(Dump("tutorial")["ready"], true);
    EXPECT_EQ(Dump("level")["objective_panel_open"], false);
    const Json slots = Dump("boosters")["slots"];
    ASSERT_EQ(slots.size(), 4u);
    for (const Json& slot : slots) EXPECT_EQ(slot["cooldown"], 0) << slot["name"];
    runtime.Advance(PlacePieceTutorial::kReadyBeat + 0.5);
    EXPECT_EQ(Dump("tutorial")["ready"], false);
    EXPECT_EQ(Dump("level")["objective_panel_open"], true);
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
        PlacePieceTutorial* lesson = PlacePieceTutorial::instance;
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
