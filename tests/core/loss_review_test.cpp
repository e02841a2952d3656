// The loss review: drops recorded as the game screen records them, read back into the turns that
// chain up to the loss, and the search for a way out played with the turn function — against a
// plain search over every order and cell on random boards.
#include "core/loss_review.h"

#include <gtest/gtest.h>

#include <random>

#include "core/block_piece.h"
#include "core/board_rules.h"
#include "core/survival_search.h"
#include "platform/runtime/runtime.h"
#include "platform/storage/resources.h"
#include "profile/game_save.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

using test::Cells;
using test::Map;

constexpr int kSingle = 1, kBar5H = 8, kSquare2 = 10, kSquare3 = 11;

PieceRef Fresh(int id) {
    auto piece = std::make_shared<PieceData>(id);
    piece->MakeBlockData(ReferenceBlock::Instance().BlockCount(id), -1, 0);
    return piece;
}

BoardState BoardOfMap(const std::string& map) {
    std::string why;
    auto grid = ParseBoardMap(map, 10, 10, why);
    EXPECT_TRUE(grid) << why;
    return BoardState::Of(*grid);
}

// A game kept in its record as the game screen keeps it: each drop is recorded, then played with
// the turn function, the slot freed and time bombs counted down; End writes the board back.
struct RecordedGame {
    GameSave save{10, 10};
    BoardState board;
    bool exploded = false;

    explicit RecordedGame(const std::string& map) : board(BoardOfMap(map)) {}
    void Hold(const std::vector<int>& ids) {
        for (std::size_t s = 0; s < ids.size(); ++s) save.pieces_holding[s] = ids[s] ? Fresh(ids[s]) : nullptr;
    }
    void Drop(int slot, int x, int y) {
        const auto piece = ReviewPiece::Of(*save.pieces_holding[static_cast<std::size_t>(slot)]);
        ASSERT_TRUE(piece);
        const int corner = BitBoard::Bit(x, y);
        const TurnOutcome turn = PlayTurn(board, piece->Turn(), corner);
        ASSERT_TRUE(turn.fits) << "drop at " << x << "," << y;
        save.last_turns.Add(PlayedTurnOf(board, save.pieces_holding, slot, corner));
        Apply(board, piece->Turn(), turn);
        save.pieces_holding[static_cast<std::size_t>(slot)] = nullptr;
        exploded = CountDownTimeBombs(board) || exploded;
    }
    // The record's board becomes the board played to (through the record's own text form).
    const GameSave& End() {
        const PlayedTurn asRecorded = PlayedTurnOf(board, {}, 0, 0);
        std::string why;
        auto grid = ParseBoardMap(asRecorded.board, 10, 10, why);
        std::size_t bomb = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                TileData cell = *(*grid)[x][y];
                if (cell.type == BlockType::KillBomb) cell.time = asRecorded.bomb_turns[bomb++];
                *save.board[static_cast<std::size_t>(y * 10 + x)] = cell;
            }
        save.is_completed = true;
        return save;
    }
    // The record after a write and a read, as a continued or reopened game has it.
    GameSave Reread() {
        End();
        GameSave copy;
        std::string why;
        EXPECT_TRUE(FromJsonValue(ToJsonValue(save), copy, &why)) << why;
        return copy;
    }
};

class LossReviewTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetRoot(test::ContentDir()); }
    Runtime runtime;

    static SurvivalSearch Searched(const GameSave& save) {
        auto review = LossReview::Of(save);
        EXPECT_TRUE(review);
        SurvivalSearch search(review ? std::move(*review) : LossReview{});
        search.Finish();
        return search;
    }
    // The way out the search gives, played out with the turn function: every piece placed, no bomb
    // gone off.
    static void ExpectWayOutHolds(const SurvivalSearch& search) {
        const LossReview& review = search.Review();
        ASSERT_GE(search.WayOutTurn(), 0);
        BoardState board = review.turns[static_cast<std::size_t>(search.WayOutTurn())].board;
        uint32_t placed = 0;
        for (const ReviewDrop& drop : search.WayOut()) {
            const TurnPiece piece = review.pieces[static_cast<std::size_t>(drop.piece)].Turn();
            ASSERT_TRUE(PlayTurn(board, piece, drop.corner).fits);
            EXPECT_TRUE(PlayReviewDrop(board, piece, drop.corner)) << "a time bomb went off";
            placed |= 1u << drop.piece;
        }
        EXPECT_EQ(placed, review.PiecesFrom(static_cast<std::size_t>(search.WayOutTurn())));
    }
};

// Everything full but the listed cells.
std::string AllBut(const Cells& holes) {
    Cells filled;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            if (!holes.contains({x, y})) filled.insert({x, y});
    return Map(filled);
}

// Two holes in every row and column, none beside another: a single clears nothing, and nothing
// larger fits.
Cells Diagonals() {
    Cells holes;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            if ((x - y + 10) % 10 % 5 == 0) holes.insert({x, y});
    return holes;
}
Cells With(Cells holes, const Cells& more) {
    holes.insert(more.begin(), more.end());
    return holes;
}
Cells Without(Cells holes, const Cells& filled) {
    for (const auto& cell : filled) holes.erase(cell);
    return holes;
}

TEST_F(LossReviewTest, ARecordedTurnReadsBackAsTheBoardAndPiecesItWas) {
    // Colours, ice, a diamond and a time bomb with its turns; a turned piece with an iced block.
    RecordedGame game(Map({{0, 0}, {1, 0}, {5, 5}, {9, 9}}, {{{0, 0}, "131"}, {{1, 0}, "25"}, {{5, 5}, "30"}, {{9, 9}, "141"}}));
    game.board.bombTurns[static_cast<std::size_t>(BitBoard::Bit(5, 5))] = 7;
    const BoardState before = game.board;
    game.Hold({kSquare2, 20, kSingle});
    game.save.pieces_holding[1]->rotation = Orientation::Left;
    game.save.pieces_holding[1]->AddIce(2);
    game.Drop(2, 3, 3);
    const GameSave save = game.Reread();
    ASSERT_EQ(save.last_turns.turns.size(), 1u);
    std::string why;
    auto grid = ParseBoardMap(save.last_turns.turns[0].board, 10, 10, why);
    ASSERT_TRUE(grid) << why;
    const BoardState read = BoardState::Of(*grid);
    EXPECT_TRUE(read.cells.Cells() == before.cells.Cells());
    EXPECT_TRUE(read.ice == before.ice);
    EXPECT_TRUE(read.gems == before.gems);
    EXPECT_TRUE(read.bombs == before.bombs);
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(read.plain[c] == before.plain[c]);
    EXPECT_EQ(save.last_turns.turns[0].bomb_turns, std::vector<int>{7});
    const auto piece = ReviewPiece::Of(*save.last_turns.turns[0].held[1]);
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->rotation, Orientation::Left);
    EXPECT_EQ(Popcount(piece->carried.ice), 1);
    // A copy, not the live record: turning the held piece later changes no history.
    game.save.pieces_holding[1]->rotation = Orientation::Up;
    EXPECT_EQ(game.save.last_turns.turns[0].held[1]->rotation, Orientation::Left);
}

TEST_F(LossReviewTest, TheLastDropWasTheOneThatSealedIt) {
    // A 2 x 2 hole; the single went into it.
    RecordedGame game(AllBut(With(Diagonals(), {{2, 0}, {3, 0}, {2, 1}, {3, 1}})));
    game.Hold({kSingle, kSquare2, 0});
    game.Drop(0, 2, 0);
    const SurvivalSearch search = Searched(game.End());
    EXPECT_EQ(search.Review().cause, LossCause::NoMove);
    ASSERT_EQ(search.Review().turns.size(), 1u);
    EXPECT_EQ(search.AnswerFor(0), SurvivalSearch::Answer::WayOut);
    EXPECT_EQ(search.WayOutTurn(), 0);
    ExpectWayOutHolds(search);
}

TEST_F(LossReviewTest, APieceThatOnlyFitsOnceALineClearsIsFoundThroughTheClear) {
    // Row 9 lacks only (9, 9): a single there clears it, and then the bar of five fits in it.
    const Cells holes = Without(Diagonals(), {{4, 9}});
    RecordedGame game(AllBut(holes));
    game.Hold({kSingle, kBar5H, 0});
    game.Drop(0, 0, 0);
    const SurvivalSearch search = Searched(game.End());
    EXPECT_EQ(search.WayOutTurn(), 0);
    ExpectWayOutHolds(search);

    // Iced blocks in row 9 only thaw when it clears and stay, leaving no five cells in a row.
    RecordedGame frozen(AllBut(holes));
    frozen.board.ice |= BitBoard::CellBit(3, 9) | BitBoard::CellBit(6, 9);
    frozen.Hold({kSingle, kBar5H, 0});
    frozen.Drop(0, 0, 0);
    const SurvivalSearch none = Searched(frozen.End());
    EXPECT_EQ(none.AnswerFor(0), SurvivalSearch::Answer::NoWayOut);
    EXPECT_EQ(none.WayOutTurn(), -1);
}

TEST_F(LossReviewTest, ThreeSinglesOnACheckerboardCannotMakeRoomForThreeSquares) {
    // Every line keeps five holes, no two side by side: three singles clear nothing, and a square
    // of three fits nowhere from any of the three boards.
    Cells holes;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            if ((x + y) % 2 == 0) holes.insert({x, y});
    RecordedGame game(AllBut(holes));
    game.Hold({kSingle, kSingle, kSingle});
    game.Drop(0, 0, 0);
    game.Drop(1, 2, 0);
    game.Drop(2, 4, 0);
    game.Hold({kSquare3, kSquare3, kSquare3});  // the next set
    const SurvivalSearch search = Searched(game.End());
    ASSERT_EQ(search.Review().turns.size(), 3u);
    for (std::size_t t = 0; t < 3; ++t) EXPECT_EQ(search.AnswerFor(t), SurvivalSearch::Answer::NoWayOut) << t;
    EXPECT_EQ(search.WayOutTurn(), -1);
    EXPECT_EQ(search.Review().PiecesFrom(0), 0b111111u);
}

TEST_F(LossReviewTest, ATimeBombWithOneTurnLeftMustGoWithTheLastDrop) {
    // Row 9 lacks only (9, 9) and holds a bomb with one turn left; the single went elsewhere.
    RecordedGame game(AllBut(Without(Diagonals(), {{4, 9}})));
    const CellMask bomb = BitBoard::CellBit(5, 9);
    game.board.bombs |= bomb;
    game.board.normal &= ~bomb;
    for (CellMask& colour : game.board.plain) colour &= ~bomb;
    game.board.bombTurns[static_cast<std::size_t>(BitBoard::Bit(5, 9))] = 1;
    game.Hold({kSingle, kSingle, 0});
    game.Drop(0, 0, 0);
    ASSERT_TRUE(game.exploded);
    const SurvivalSearch search = Searched(game.End());
    EXPECT_EQ(search.Review().cause, LossCause::TimeBomb);
    EXPECT_EQ(search.WayOutTurn(), 0);
    ExpectWayOutHolds(search);
    EXPECT_EQ(search.WayOut().front().corner, BitBoard::Bit(9, 9));
}

TEST_F(LossReviewTest, TheReviewReachesBackOnlyAsFarAsTheTurnsChainUnbroken) {
    // Two singles, then a square of two that fits nowhere.
    RecordedGame game(AllBut(Diagonals()));
    game.Hold({kSingle, kSingle, kSquare2});
    game.Drop(0, 0, 0);
    game.Drop(1, 1, 1);
    const GameSave save = game.Reread();
    EXPECT_EQ(LossReview::Of(save)->turns.size(), 2u);
    // The square turned between the two drops (the rotate booster): the first turn no longer chains.
    GameSave turned = game.Reread();
    turned.last_turns.turns[0].held[2]->rotation = Orientation::Right;
    EXPECT_EQ(LossReview::Of(turned)->turns.size(), 1u);

    // A cell emptied between two drops (a booster, a script's board).
    RecordedGame changed(AllBut(Diagonals()));
    changed.Hold({kSingle, kSingle, kSquare2});
    changed.Drop(0, 0, 0);
    changed.board.cells.Set(7, 3, false);
    changed.board.normal &= ~BitBoard::CellBit(7, 3);
    for (CellMask& colour : changed.board.plain) colour &= ~BitBoard::CellBit(7, 3);
    changed.Drop(1, 1, 1);
    const auto review = LossReview::Of(changed.End());
    ASSERT_TRUE(review);
    EXPECT_EQ(review->turns.size(), 1u);
}

TEST_F(LossReviewTest, AGameGivenUpOrWithoutTurnsHasNothingToReview) {
    RecordedGame lost(AllBut(Diagonals()));
    lost.Hold({kSquare2, 0, 0});
    EXPECT_FALSE(LossReview::Of(lost.End())) << "a loss with no drop recorded";
    RecordedGame givenUp(AllBut(Diagonals()));
    givenUp.Hold({kSingle, kSingle, 0});
    givenUp.Drop(0, 0, 0);
    EXPECT_FALSE(LossReview::Of(givenUp.End())) << "the other single still fits: given up";
}

TEST_F(LossReviewTest, ADamagedHistoryIsDroppedOrCutWithoutLosingTheGame) {
    RecordedGame game(AllBut(Diagonals()));
    game.Hold({kSingle, kSingle, kSquare2});
    game.Drop(1, 0, 0);
    game.Drop(0, 1, 1);
    const Json stored = ToJsonValue(game.End());
    // Wrong types: the history goes, the record loads.
    Json mistyped = stored;
    mistyped["last_turns"][0]["drop_slot"] = "two";
    GameSave read;
    std::string why;
    ASSERT_TRUE(FromJsonValue(mistyped, read, &why)) << why;
    EXPECT_TRUE(read.last_turns.turns.empty());
    EXPECT_EQ(read.board_width, 10);
    // A record from before the review: no history at all.
    Json older = stored;
    older.erase("last_turns");
    ASSERT_TRUE(FromJsonValue(older, read, &why));
    EXPECT_TRUE(read.last_turns.turns.empty());
    EXPECT_FALSE(LossReview::Of(read));
    // A board text that does not parse: the review starts after that turn.
    Json damaged = stored;
    damaged["last_turns"][0]["board"] = "11 11,\nzz";
    ASSERT_TRUE(FromJsonValue(damaged, read, &why));
    const auto review = LossReview::Of(read);
    ASSERT_TRUE(review);
    EXPECT_EQ(review->turns.size(), 1u);
}

// ---- The search against a plain one --------------------------------------------------------------

bool PlainSearch(const LossReview& review, const BoardState& board, uint32_t left) {
    if (!left) return true;
    const int set = review.setOf[static_cast<std::size_t>(__builtin_ctz(left))];
    for (uint32_t bits = left; bits; bits &= bits - 1) {
        const int p = __builtin_ctz(bits);
        if (review.setOf[static_cast<std::size_t>(p)] != set) continue;
        const TurnPiece piece = review.pieces[static_cast<std::size_t>(p)].Turn();
        bool found = false;
        ForEachBit(Anchors(board, piece), [&](int corner) {
            if (found) return;
            BoardState next = board;
            Apply(next, piece, PlayTurn(next, piece, corner));
            if (!CountDownTimeBombs(next)) found = PlainSearch(review, next, left & ~(1u << p));
        });
        if (found) return true;
    }
    return false;
}

TEST_F(LossReviewTest, TheSearchAgreesWithAPlainOneOnRandomBoards) {
    std::mt19937 rng(27);
    std::uniform_real_distribution<> u(0, 1);
    const int ids[] = {kSingle, 2, 3, 4, 5, 6, kBar5H, kSquare2, kSquare3, 12, 16, 20, 28, 32};
    int wayOut = 0, none = 0;
    for (int round = 0; round < 300; ++round) {
        LossReview review;
        ReviewTurn turn;
        turn.board = BoardState(10, 10);
        const double fill = 0.5 + 0.3 * u(rng);
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) {
                if (u(rng) >= fill) continue;
                const CellMask cell = BitBoard::CellBit(x, y);
                turn.board.cells.Set(x, y, true);
                if (u(rng) < 0.15) turn.board.ice |= cell;
                if (u(rng) < 0.04) {
                    turn.board.bombs |= cell;
                    turn.board.bombTurns[static_cast<std::size_t>(BitBoard::Bit(x, y))] = static_cast<int16_t>(1 + rng() % 4);
                } else {
                    turn.board.normal |= cell;
                }
            }
        // Clear whatever the random fill completed, as no board at rest is full.
        const FullLines full = turn.board.cells.Full(turn.board.cells.Cells());
        turn.board.cells.SetCells(turn.board.cells.Cells() & ~(full.rowCells | full.columnCells));
        turn.board.ice &= turn.board.cells.Cells(), turn.board.bombs &= turn.board.cells.Cells();
        const int held = 1 + static_cast<int>(rng() % 3), next = static_cast<int>(rng() % 3);
        for (int p = 0; p < held + next; ++p) {
            auto data = Fresh(ids[rng() % std::size(ids)]);
            data->rotation = static_cast<Orientation>(rng() % 4);
            if (u(rng) < 0.2) data->AddIce(0);
            review.pieces.push_back(*ReviewPiece::Of(*data));
            review.setOf.push_back(p < held ? 0 : 1);
            if (p < held) turn.hand.push_back(p);
        }
        turn.dropped = 0;
        review.turns.push_back(turn);
        const bool plain = PlainSearch(review, turn.board, review.PiecesFrom(0));
        SurvivalSearch search(review);
        search.Finish();
        ASSERT_EQ(search.AnswerFor(0), plain ? SurvivalSearch::Answer::WayOut : SurvivalSearch::Answer::NoWayOut) << "round " << round;
        if (plain) {
            ++wayOut;
            ExpectWayOutHolds(search);
        } else {
            ++none;
        }
    }
    // Both answers came up often enough for the comparison to mean something.
    EXPECT_GT(wayOut, 50);
    EXPECT_GT(none, 50);
}

}  // namespace
}  // namespace bf
