// The headless game: the sweep's rules on the masks (ice, diamonds, colours), a seed replaying a
// whole game, Level objectives and time bombs, and a broken stage board refused.
#include <gtest/gtest.h>

#include "level/headless_bot.h"
#include "tests/support/headless_fixture.h"

namespace bf {
namespace {

using HeadlessGameTest = test::HeadlessTest;

PieceMask Single() {
    ShapeMatrix m{};
    m[0][0] = 1;
    return PieceMask::Of(m, 0, 0);
}

// Row 0 full but for (9, 0), column 9 full but for (9, 0): a single block there completes both.
BoardState CrossBoard() {
    BoardState b;
    for (int i = 0; i < 9; ++i) {
        b.cells.Set(i, 0, true), b.cells.Set(9, i + 1, true);
        b.normal |= BitBoard::CellBit(i, 0) | BitBoard::CellBit(9, i + 1);
    }
    b.plain[0] = b.normal;  // all red
    return b;
}

TEST_F(HeadlessGameTest, SweepThawsIceHitOnceDestroysIceHitTwiceAndPaysEachDiamondOnce) {
    const PieceMask single = Single();
    struct Case {
        const char* what;
        CellMask ice, gem;     // on the board
        bool iceOnPiece;
        int destroyed, diamonds, red;
    };
    const CellMask rowCell = BitBoard::CellBit(3, 0), columnCell = BitBoard::CellBit(9, 4);
    const Case cases[] = {
        {"plain cross", 0, 0, false, 19, 0, 18},
        {"ice in the row only thaws", rowCell, 0, false, 18, 0, 17},
        {"ice at the crossing is hit twice", 0, 0, true, 19, 0, 18},
        {"gem in a line pays once", 0, columnCell, false, 19, 10, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardState b = CrossBoard();
        b.ice = c.ice;
        if (c.gem) {
            b.gems = c.gem, b.normal &= ~c.gem, b.plain[0] &= ~c.gem;
            b.gemValue[static_cast<std::size_t>(BitBoard::Bit(9, 4))] = 10;
        }
        TurnPiece piece;
        piece.mask = &single;
        piece.AddPlain(2, single.cells);  // blue
        if (c.iceOnPiece) piece.ice = 1;
        const int corner = BitBoard::Bit(9, 0);
        const TurnOutcome o = PlayTurn(b, piece, corner);
        EXPECT_EQ(o.clear.Lines(), 2);
        EXPECT_EQ(o.Points(), 1 + 30);
        EXPECT_EQ(o.clear.Collected(0), c.red);
        EXPECT_EQ(Popcount(o.clear.destroyed), c.destroyed);
        EXPECT_EQ(o.clear.diamonds, c.diamonds);
        Apply(b, piece, o);
        EXPECT_EQ(b.ice, 0) << "every cell of a full line loses its ice";
        EXPECT_EQ(b.cells.Occupied(3, 0), c.ice != 0);
    }
}

TEST_F(HeadlessGameTest, ASeedReplaysTheWholeGame) {
    for (BotKind bot : {BotKind::Random, BotKind::Greedy}) {
        HeadlessGame a(rules, 42), b(rules, 42), other(rules, 43);
        const HeadlessResult ra = PlayOut(a, bot, 7, 3000), rb = PlayOut(b, bot, 7, 3000), ro = PlayOut(other, bot, 7, 3000);
        EXPECT_EQ(ra.turns, rb.turns);
        EXPECT_EQ(ra.score, rb.score);
        EXPECT_EQ(ra.diamonds, rb.diamonds);
        EXPECT_EQ(ra.end, rb.end);
        EXPECT_NE(std::tie(ra.turns, ra.score), std::tie(ro.turns, ro.score)) << "another seed plays another game";
        EXPECT_NE(ra.end, GameEnd::Won) << "Arcade is never won";
    }
}

TEST_F(HeadlessGameTest, GreedyOutplaysRandomAndLooksAheadAtLeastAsWell) {
    auto mean = [&](BotKind bot) {
        double sum = 0;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            HeadlessGame game(rules, seed);
            sum += PlayOut(game, bot, seed, 3000).score;
        }
        return sum / 12;
    };
    const double random = mean(BotKind::Random), greedy = mean(BotKind::Greedy);
    EXPECT_GT(greedy, 3 * random);
    EXPECT_GT(mean(BotKind::LookAhead), 0.8 * greedy);
}

LevelStageData Stage(int objective, std::vector<int> values, int loseCondition, int difficult) {
    LevelStageData stage;
    stage.id = 5;
    stage.objective_id = objective;
    stage.objective_values = std::move(values);
    stage.lose_condition = loseCondition;
    stage.difficult = difficult;
    stage.custom_available_pieces = {2, 3, 4, 5, 10, 12};
    return stage;
}

TEST_F(HeadlessGameTest, LevelObjectivesAreWonAndTimeBombsComeOnTime) {
    auto game = HeadlessGame::ForStage(rules, Stage(0, {120}, 0, 0), 3);
    ASSERT_TRUE(game);
    const HeadlessResult score = PlayOut(*game, BotKind::Greedy, 3, 500);
    EXPECT_EQ(score.end, GameEnd::Won);
    EXPECT_GE(score.score, 120);

    // Colour 2 (green) is piece 10's; the others are not wanted.
    auto collect = HeadlessGame::ForStage(rules, Stage(1, {0, 6, 0, 0}, 0, 0), 3);
    ASSERT_TRUE(collect);
    EXPECT_EQ(PlayOut(*collect, BotKind::Greedy, 3, 500).end, GameEnd::Won);
    EXPECT_EQ(collect->CollectLeft()[1], 0);

    // Difficulty 2: the first bomb at the end of turn 5, showing 12 turns; none without the bit.
    for (int lose : {2, 0}) {
        auto bombs = HeadlessGame::ForStage(rules, Stage(0, {100000}, lose, 2), 9);
        ASSERT_TRUE(bombs);
        PlayOut(*bombs, BotKind::Greedy, 9, 5);
        EXPECT_EQ(bombs->FirstBombTurn(), lose ? 5 : -1);
        EXPECT_EQ(bombs->Board().bombs != 0, lose != 0);
        if (lose) {
            const int bit = __builtin_ctzll(static_cast<uint64_t>(bombs->Board().bombs));
            EXPECT_EQ(bombs->Board().bombTurns[static_cast<std::size_t>(bit)], 12);
        }
    }
}

TEST_F(HeadlessGameTest, ABombLeftAloneEndsTheGameByTimeBomb) {
    LevelStageData stage = Stage(0, {100000}, 0, 0);
    // A bomb with one turn left in the corner, out of every line the first move can complete.
    stage.board = std::string();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) stage.board += (x == 0 && y == 0) ? "340" : "000", stage.board += x < 9 ? " " : "";
        if (y < 9) stage.board += ",\n";
    }
    auto game = HeadlessGame::ForStage(rules, stage, 1);
    ASSERT_TRUE(game);
    ASSERT_NE(game->Board().bombs, 0);
    const int turns = game->Board().bombTurns[0];
    const HeadlessResult r = PlayOut(*game, BotKind::Random, 1, 100);
    EXPECT_EQ(r.end, GameEnd::TimeBomb);
    EXPECT_EQ(r.turns, turns);
}

TEST_F(HeadlessGameTest, ABoardThatDoesNotParseIsRefusedWithItsMessage) {
    LevelStageData stage = Stage(0, {100}, 0, 0);
    stage.board = "110 110, 9x";
    std::string error;
    EXPECT_FALSE(HeadlessGame::ForStage(rules, stage, 1, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace bf
