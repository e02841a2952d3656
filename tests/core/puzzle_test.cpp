// The turn played through the player's own path (press, drag, release) on a live game screen.
#include <gtest/gtest.h>

#include <set>

#include "core/game_links.h"
#include "platform/input/input_system.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "play/new_piece_generator.h"
#include "profile/user.h"
#include "tests/support/game_fixture.h"

namespace bf {
namespace {

using test::Column;
using test::Map;
using test::Row;
using test::Union;

// Catalogue ids used here.
constexpr int kSingle = 1, kBar2H = 2, kBar3H = 4, kCorner3A = 12;

class PuzzleTest : public test::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        OpenGame();
    }
    int Count(const std::string& clip) const { return Plays(clip); }
};

TEST_F(PuzzleTest, RowAndColumnTogetherScoreTwoLinesAndSweepForTheBoardHeight) {
    // Row 9 lacks (0..2, 9); column 0 lacks (0, 9): a bar of three at (0, 9) completes both.
    Board(Map(Union(Row(9, {0, 1, 2}), Column(0, {9}))));
    Deal({kBar3H});
    Drag(0, 0, 9);
    EXPECT_EQ(controller->Score(), 3);  // placement points come first
    EXPECT_TRUE(Waiting());
    runtime.Advance(0.9);
    EXPECT_TRUE(Waiting());
    runtime.Advance(0.2);
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(controller->Score(), 3 + 30);
    EXPECT_EQ(User::data().highscore_arcade, 33);
    EXPECT_EQ(Count("Star_win_02"), 1);
    EXPECT_EQ(Count("Putting gems"), 1);
    EXPECT_EQ(Count("BrokeGems"), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Cell(i, 9).type, BlockType::None);
        EXPECT_EQ(Cell(0, i).type, BlockType::None);
    }
}

TEST_F(PuzzleTest, ALoneColumnGoesInOneStep) {
    Board(Map(Column(5, {9})));
    Deal({kSingle});
    Drag(0, 5, 9);
    runtime.Advance(0.12);
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(Count("BrokeGems"), 1);
    EXPECT_EQ(Count("Star_win_01"), 1);
    EXPECT_EQ(controller->Score(), 1 + 10);
}

TEST_F(PuzzleTest, IcedBlockInAFullRowOnlyLosesItsIceAndTheRowStillCounts) {
    Board(Map(Row(9, {0}), {{{5, 9}, "111"}}));
    Deal({kSingle});
    Drag(0, 0, 9);
    runtime.Advance(0.5);
    EXPECT_EQ(Cell(5, 9).type, BlockType::Normal);
    EXPECT_EQ(Cell(5, 9).mod, BlockModifier::None);
    EXPECT_EQ(Cell(4, 9).type, BlockType::None);
    EXPECT_EQ(controller->Score(), 1 + 10);
}

TEST_F(PuzzleTest, TheFloatingFigureIsTheDiamondsPaid) {
    struct Case {
        const char* gemToken;
        bool crossing;  // a full row and a full column meet at the gem
        int paid;
    };
    // A crossing cell is swept twice: it pays once, and an iced gem there loses its ice and pays.
    const Case cases[] = {{"20", true, 10}, {"201", true, 10}, {"20", false, 10}, {"201", false, 0}};
    std::vector<int> shown;
    controller->showFloatingScore = [&](Vector3, int, int gems) { shown.push_back(gems); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gemToken) + (c.crossing ? " at a crossing" : " in a row"));
        shown.clear();
        const int before = User::data().gems_owned;
        // A corner piece at (8, 8) fills (8, 8), (9, 8) and (8, 9): row 9 completes, and column 9
        // too when it is full above; the gem is in (9, 9).
        Board(Map(c.crossing ? Union(Row(9, {8}), Column(9, {8})) : Row(9, {8}), {{{9, 9}, c.gemToken}}));
        Deal({kCorner3A});
        Drag(0, 8, 8);
        runtime.Advance(1.2);
        EXPECT_EQ(User::data().gems_owned - before, c.paid);
        EXPECT_EQ(shown, std::vector<int>{c.paid});
    }
}

TEST_F(PuzzleTest, ThePreviewShowsTheTurnsAnswerAndFollowsThePiece) {
    // Row 9 lacks (0..2, 9) and holds a diamond at (5, 9): a bar of three there completes it.
    Board(Map(Row(9, {0, 1, 2}), {{{5, 9}, "20"}}));
    Deal({kBar3H});
    runtime.Advance(1);
    BlockPiece* piece = controller->pieceGenerator->holdingPieces[0].Get();
    ASSERT_TRUE(piece);
    BoardGrid& board = *controller->boardGrid;
    controller->OnBlockPickUp(piece->pivotBlock.Get());
    piece->transform().localScale = Vector3::One() * board.TileScale();
    auto over = [&](int x, int y) {  // block 0 over the cell, as a drag frame has it
        const Vector3 offset = piece->pivotBlock->transform().Position() - piece->transform().Position();
        piece->transform().SetPosition(board.Tile(x, y)->transform().Position() - offset);
        return controller->CheckValidDrop(true, false);
    };
    auto shown = [&](auto&& what) {
        std::set<std::pair<int, int>> cells;
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                if (what(*board.Tile(x, y))) cells.insert({x, y});
        return cells;
    };
    auto ghosts = [&] { return shown([](const BoardTile& t) { return t.isShowingGhostBlock; }); };
    auto glows = [&] { return shown([](const BoardTile& t) { return t.GetBlock() && t.GetBlock()->glowSelection->visible; }); };
    auto row9 = [](int from) {
        std::set<std::pair<int, int>> cells;
        for (int x = from; x < 10; ++x) cells.insert({x, 9});
        return cells;
    };

    EXPECT_TRUE(over(0, 9));
    EXPECT_EQ(ghosts(), (std::set<std::pair<int, int>>{{0, 9}, {1, 9}, {2, 9}}));
    EXPECT_EQ(glows(), row9(3));
    int gems = -1;
    EXPECT_TRUE(board.CheckRow(9, true, gems));  // the ghost counts as filled and pays nothing
    EXPECT_EQ(gems, 10);
    EXPECT_FALSE(board.CheckRow(9, false, gems));
    EXPECT_EQ(gems, 0);

    EXPECT_TRUE(over(0, 8));  // fits, completes nothing: the old preview goes
    EXPECT_EQ(ghosts(), (std::set<std::pair<int, int>>{{0, 8}, {1, 8}, {2, 8}}));
    EXPECT_TRUE(glows().empty());
    EXPECT_FALSE(over(5, 9));  // over blocks: no preview at all
    EXPECT_TRUE(ghosts().empty());
    EXPECT_TRUE(over(0, 9));
    EXPECT_EQ(glows(), row9(3));
    controller->HideGhost();
    EXPECT_TRUE(ghosts().empty());
    EXPECT_TRUE(glows().empty());
}

TEST_F(PuzzleTest, WithoutScoreCountingPointsStayButSoundsAndDiamondsGoOn) {
    controller->AddGameState(GameState::DontAddScore);
    const int before = User::data().gems_owned;
    Board(Map(Row(9, {0}), {{{5, 9}, "20"}}));
    Deal({kSingle});
    Drag(0, 0, 9);
    runtime.Advance(1.2);
    EXPECT_EQ(controller->Score(), 0);
    EXPECT_EQ(Count("Star_win_01"), 1);
    EXPECT_EQ(User::data().gems_owned - before, 10);
}

TEST_F(PuzzleTest, NoHeldPieceFitsOffersTheSecondChance) {
    // Only single free cells: a bar of two fits nowhere, a single does.
    test::Cells all;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if ((x + y) % 2 == 0) all.insert({x, y});
    Deal({kSingle});  // the random opening set might not fit the board below
    Board(Map(all));
    Deal({kBar2H, kSingle});
    EXPECT_TRUE(HasFlag(controller->gameState, GameState::Playing));
    Deal({kBar2H, kBar2H});
    EXPECT_TRUE(controller->isShowingSecondChanceDialog);
    EXPECT_FALSE(HasFlag(controller->gameState, GameState::Playing));
    EXPECT_EQ(Count("lose_continue"), 1);
}

TEST_F(PuzzleTest, InvalidDropAndTapReturnThePieceAndPlaceNothing) {
    Board(Map(Row(9)));
    Deal({kBar3H});
    Drag(0, 0, 9);  // over occupied cells
    BlockPiece* piece = controller->pieceGenerator->holdingPieces[0].Get();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->state, BlockPiece::State::Ready);
    // It glides home, a little closer every frame, rather than jumping there.
    float distance = Vector3::Distance(piece->transform().Position(), piece->origPosition);
    EXPECT_GT(distance, 0.5f);
    for (int frame = 0; frame < 6; ++frame) {
        runtime.Step(1 / 60.f);
        const float now = Vector3::Distance(piece->transform().Position(), piece->origPosition);
        EXPECT_LT(now, distance) << "frame " << frame;
        distance = now;
    }
    EXPECT_GT(distance, 0.01f);
    runtime.Advance(0.25);
    EXPECT_EQ(piece->transform().Position(), piece->origPosition);
    EXPECT_EQ(piece->transform().localScale, piece->smallScale);
    EXPECT_EQ(controller->Score(), 0);
    Run(R"({"tap": {"object": ")" + piece->gameObject->name + R"("}})");
    EXPECT_EQ(piece->state, BlockPiece::State::Ready);
}

// With a mouse the piece stays where it was taken, under the pointer; a finger would hide it,
// so under a finger it rides above.
TEST_F(PuzzleTest, AHeldPieceSitsUnderTheMouseAndAboveAFinger) {
    for (const bool touch : {false, true}) {
        Deal({kBar3H});
        BlockPiece* piece = controller->pieceGenerator->holdingPieces[0].Get();
        ASSERT_NE(piece, nullptr);
        const Camera& camera = *Camera::main;
        const float restScale = piece->transform().localScale.x;
        // Taken a little right of its middle.
        const Vector3 grabbed = camera.WorldToScreenPoint(piece->transform().Position()) + Vector3(12, 0, 0);
        const Vector3 grabOffset = piece->transform().Position() - camera.ScreenToWorldPoint(grabbed);
        auto send = [&](const char* action, Vector3 at) {
            Run(std::string(R"({")") + action + R"(": {"screen": [)" + std::to_string(at.x) + "," + std::to_string(at.y) +
                "], \"touch\": " + (touch ? "true" : "false") + "}}");
            runtime.Step(1 / 60.f);
        };
        send("press", grabbed);
        const Vector3 held = grabbed + Vector3(-30, -160, 0);
        send("move", grabbed + Vector3(0, -40, 0));
        send("move", held);
        ASSERT_EQ(piece->state, BlockPiece::State::PickedUp);
        const float grown = piece->transform().localScale.x / restScale;
        Vector3 pointer = camera.ScreenToWorldPoint(held);
        pointer.z = 0;
        const Vector3 expected = touch ? pointer + Const::DRAG_OFFSET_VERTICAL : pointer + grabOffset * grown;
        EXPECT_NEAR(piece->transform().Position().x, expected.x, 1e-3f) << (touch ? "finger" : "mouse");
        EXPECT_NEAR(piece->transform().Position().y, expected.y, 1e-3f) << (touch ? "finger" : "mouse");
        send("release", held);
        runtime.Advance(0.3);
        EXPECT_EQ(piece->transform().Position(), piece->origPosition);
    }
}

// A new set grows into the slots one piece after another, with one sound for the deal.
TEST_F(PuzzleTest, ANewSetIsDealtInWithAStaggerAndASound) {
    Board(Map(Column(5, {9})));
    Deal({kSingle});
    const int dealsBefore = Count(Const::SFX_DEAL_PIECES);
    Drag(0, 5, 9);  // the last held piece: a new set comes
    EXPECT_EQ(Count(Const::SFX_DEAL_PIECES), dealsBefore + 1);
    auto scaleOf = [&](int slot) {
        BlockPiece* p = controller->pieceGenerator->holdingPieces[static_cast<size_t>(slot)].Get();
        return p ? p->transform().localScale.x : -1.f;
    };
    BlockPiece* first = controller->pieceGenerator->holdingPieces[0].Get();
    ASSERT_NE(first, nullptr);
    EXPECT_LT(scaleOf(0), first->smallScale.x);
    runtime.Advance(0.12);
    EXPECT_GT(scaleOf(0), 0.f);
    EXPECT_LT(scaleOf(2), scaleOf(0));  // the last slot starts later
    runtime.Advance(0.6);
    for (int slot = 0; slot < GameBlockController::HoldCapacity; ++slot) {
        EXPECT_FLOAT_EQ(scaleOf(slot), first->smallScale.x) << slot;
        const BlockPiece* p = controller->pieceGenerator->holdingPieces[static_cast<size_t>(slot)].Get();
        EXPECT_EQ(p->transform().Position(), p->origPosition) << slot;
    }
}

TEST_F(PuzzleTest, TheBackKeyWhileHoldingAPieceOnlyPutsItBack) {
    Deal({kSingle, kSingle});
    BlockPiece* piece = controller->pieceGenerator->holdingPieces[0].Get();
    ASSERT_NE(piece, nullptr);
    Run(R"({"drag": {"slot": 0, "cell": [4, 4], "hold": true}})");
    ASSERT_EQ(piece->state, BlockPiece::State::PickedUp);
    Run(R"({"back": true})");
    EXPECT_EQ(ScreenManager::Instance().SceneNames().back(), "GameBlock");  // no "Pause" under the drag
    runtime.Advance(0.3);                                                   // the glide home
    EXPECT_EQ(piece->state, BlockPiece::State::Ready);
    EXPECT_EQ(piece->transform().Position(), piece->origPosition);
    const Vector2 finger = InputSystem::Current().position;
    Run(R"({"release": {"screen": [)" + std::to_string(finger.x) + ", " + std::to_string(finger.y) + "]}}");
    runtime.Advance(0.1);
    EXPECT_EQ(Cell(4, 4).type, BlockType::None);
    EXPECT_EQ(piece->state, BlockPiece::State::Ready);
    Run(R"({"back": true})");  // with empty hands it pauses
    EXPECT_EQ(ScreenManager::Instance().SceneNames().back(), "Pause");
}

TEST_F(PuzzleTest, NoDropLandsWhileADialogIsOpen) {
    for (bool pausedFlag : {true, false}) {
        SCOPED_TRACE(pausedFlag ? "paused" : "a dialog alone");
        Deal({kSingle, kSingle});
        BlockPiece* piece = controller->pieceGenerator->holdingPieces[0].Get();
        Run(R"({"drag": {"slot": 0, "cell": [4, 4], "hold": true}})");
        // A dialog that opens while the piece is held (a second finger on the pause button).
        if (pausedFlag) controller->TogglePause(true);
        Run(R"({"add": "Pause"})");
        const Vector2 finger = InputSystem::Current().position;
        Run(R"({"release": {"screen": [)" + std::to_string(finger.x) + ", " + std::to_string(finger.y) + "]}}");
        runtime.Advance(0.3);
        EXPECT_EQ(Cell(4, 4).type, BlockType::None);
        EXPECT_EQ(piece->state, BlockPiece::State::Ready);
        EXPECT_EQ(piece->transform().Position(), piece->origPosition);
        Run(R"({"close": true})");
        runtime.Advance(0.5);
        controller->TogglePause(false);
    }
}

TEST_F(PuzzleTest, APressDuringTheSweepIsIgnored) {
    Board(Map(Row(9, {0})));
    Deal({kSingle, kSingle});
    Drag(0, 0, 9);
    ASSERT_TRUE(Waiting());
    BlockPiece* other = controller->pieceGenerator->holdingPieces[1].Get();
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->OnChildMouseDown());
    EXPECT_EQ(other->state, BlockPiece::State::Ready);
}

TEST_F(PuzzleTest, FourTurnsComeBackAndATurnDuringTheAnimationIsIgnored) {
    Deal({kCorner3A});
    BlockPiece* piece = controller->pieceGenerator->holdingPieces[0].Get();
    const ShapeMatrix authored = piece->blockMatrix;
    piece->Rotate();
    piece->Rotate();  // still animating: ignored
    EXPECT_EQ(piece->pieceData->rotation, Orientation::Right);
    for (int i = 0; i < 3; ++i) {
        runtime.Advance(0.6);
        piece->Rotate();
    }
    runtime.Advance(0.6);
    EXPECT_EQ(piece->pieceData->rotation, Orientation::Up);
    EXPECT_EQ(piece->blockMatrixOrientation, Orientation::Up);
    EXPECT_EQ(piece->blockMatrix, authored);
    EXPECT_FALSE(piece->isRotating);
}

// The drop test finds the cell under a block by arithmetic; it must name the cell whose collider
// holds the point, over the board, its edges and corners and the margin around it.
TEST_F(PuzzleTest, TheCellUnderAPointIsTheOneWhoseColliderHoldsIt) {
    BoardGrid& board = *controller->boardGrid;
    const Vector3 first = board.Tile(0, 0)->transform().Position(), last = board.Tile(9, 9)->transform().Position();
    const float pitch = (last.x - first.x) / 9;
    int inside = 0;
    // Eighths of a cell, each a hair either side, so every edge is sampled from both of its cells
    // (exactly on an edge the two answers differ only by rounding).
    auto at = [pitch](int eighths, int side) { return pitch * (eighths / 8.f + side * 1e-3f); };
    for (int i = -8; i <= 80; ++i)
        for (int k = -8; k <= 80; ++k)
            for (int side : {-1, 1}) {
                const float x = first.x + at(k, side), y = first.y - at(i, side);
                const RaycastHit2D hit = Physics2D::Raycast({x, y}, {0, 0}, 10, Layers::Mask(Layers::Board));
                const BoardTile* expected = hit ? hit.collider->GetComponent<BoardTile>() : nullptr;
                ASSERT_EQ(board.TileAt({x, y, 0}), expected) << x << ", " << y;
                inside += expected != nullptr;
            }
    EXPECT_GE(inside, 80 * 80);
}

TEST_F(PuzzleTest, LoadingTheBoardOverItsOwnRecordsLeavesItAsItIs) {
    Board(Map(Row(9, {4}), {{{0, 0}, "25"}, {{3, 3}, "121"}}));
    const int gems = User::data().gems_owned;
    Block* before = controller->boardGrid->Tile(0, 9)->GetBlock();
    controller->SetBoardReferenceToUserData();
    runtime.Advance(0.5);
    EXPECT_EQ(controller->boardGrid->Tile(0, 9)->GetBlock(), before);
    EXPECT_EQ(Cell(0, 9).type, BlockType::Normal);
    EXPECT_EQ(Cell(0, 0).type, BlockType::Gem);
    EXPECT_EQ(Cell(3, 3).mod, BlockModifier::Frozen);
    EXPECT_EQ(Cell(4, 9).type, BlockType::None);
    EXPECT_EQ(User::data().gems_owned, gems);
    EXPECT_EQ(Count("BrokeGems"), 0);
}

TEST_F(PuzzleTest, MalformedBoardMapLeavesTheBoardUntouched) {
    Board(Map(Row(9)));
    EXPECT_EQ(ScriptRegistry::FindCommand("board")->operator()(Json("11 11,\n11")), "board map has 2 rows, expected 10");
    EXPECT_EQ(Cell(3, 9).type, BlockType::Normal);
}

TEST_F(PuzzleTest, TimeBombLoadedWithThreeTurnsExplodesAtTheThirdTurnEnd) {
    struct CountingMonitor : LoseMonitor {
        int* explosions;
        explicit CountingMonitor(int* count) : explosions(count) {}
        void OnKillbombExplode() override { ++*explosions; }
    };
    int explosions = 0;
    GameLinks::Get().loseMonitor.Wire(std::make_unique<CountingMonitor>(&explosions));
    auto grid = MakeTileGrid(10, 10);
    *grid[4][4] = TileData(BlockType::KillBomb, BlockColor::Red, BlockModifier::None, 0);
    grid[4][4]->time = 3;
    controller->boardGrid->LoadData(grid, false);  // a saved board keeps its bomb count
    auto& turnEnd = GameLinks::Get().onTurnEndHandler;
    ASSERT_EQ(turnEnd.Count(), 1u);
    EXPECT_FALSE(turnEnd.Invoke());
    EXPECT_FALSE(turnEnd.Invoke());
    EXPECT_TRUE(turnEnd.Invoke());
    EXPECT_EQ(explosions, 1);
    EXPECT_EQ(turnEnd.Count(), 0u);  // the exploded block left the countdown
}

}  // namespace
}  // namespace bf
