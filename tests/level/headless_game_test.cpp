// The headless game: the sweep's rules on the masks (ice, diamonds, colours), a seed replaying a
// whole game, Level objectives and time bombs, the booster bar and the second chance, the human
// player, and a broken stage board refused.
#include <gtest/gtest.h>

#include <map>

#include "level/headless_bot.h"
#include "tests/support/headless_fixture.h"

namespace bf {
namespace {

using HeadlessGameTest = test::HeadlessTest;

// The smallest piece there is: the one set cell of the matrix, so a test decides exactly which
// board cell it fills.
PieceMask Single() {
    ShapeMatrix m{};
    m[0][0] = 1;
    return PieceMask::Of(m, 0, 0);
}

// Row 0 full but for (9, 0), column 9 full but for (9, 0): a single block there completes both.
BoardState CrossBoard() {
    BoardState b;
    for (int i = 0; i < 9; ++i) {
        // The nine steps fill (0, 0) to (8, 0) and (9, 1) to (9, 9), 18 blocks in all; the
        // crossing (9, 0) belongs to both lines and stays open.
        b.cells.Set(i, 0, true), b.cells.Set(9, i + 1, true);
        b.normal |= BitBoard::CellBit(i, 0) | BitBoard::CellBit(9, i + 1);
    }
    b.plain[0] = b.normal;  // all red
    return b;
}

// Each case plays the same block into the crossing, so the row and the column clear in one turn
// and the crossing is hit by both. What varies is where the ice or the diamond lies, and with it
// what is destroyed, paid and counted as red.
TEST_F(HeadlessGameTest, SweepThawsIceHitOnceDestroysIceHitTwiceAndPaysEachDiamondOnce) {
    const PieceMask single = Single();
    struct Case {
        const char* what;
        CellMask ice, gem;     // on the board
        bool iceOnPiece;
        int destroyed, diamonds, red;
    };
    const CellMask rowCell = BitBoard::CellBit(3, 0), columnCell = BitBoard::CellBit(9, 4);
    // The 19 destroyed cells are the 18 on the board and the one placed. Ice at (3, 0) is hit by
    // the row alone, so its block survives and both destroyed and red drop by one. Ice on the
    // placed block is hit by row and column, so that block goes in the same turn.
    const Case cases[] = {
        {"plain cross", 0, 0, false, 19, 0, 18},
        {"ice in the row only thaws", rowCell, 0, false, 18, 0, 17},
        {"ice at the crossing is hit twice", 0, 0, true, 19, 0, 18},
        {"gem in a line pays once", 0, columnCell, false, 19, 10, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh board for each case, since Apply below changes it.
        BoardState b = CrossBoard();
        b.ice = c.ice;
        if (c.gem) {
            // A cell holds either a diamond or a plain block, so the gem's bit has to leave the
            // normal and the red masks. Left in, the cell would still count as red and the case
            // would not drop to 17.
            b.gems = c.gem, b.normal &= ~c.gem, b.plain[0] &= ~c.gem;
            b.gemValue[static_cast<std::size_t>(BitBoard::Bit(9, 4))] = 10;
        }
        TurnPiece piece;
        // The piece keeps a pointer to the mask, so the mask has to outlive it; that is why it is
        // built once, outside the loop.
        piece.mask = &single;
        // The placed block has a colour of its own so that the red count covers board blocks
        // alone: 18 in the plain case, not 19.
        piece.AddPlain(2, single.cells);  // blue
        // The ice mask of a piece is relative to the piece, not to the board: bit 0 is its own
        // first cell, which lands on the crossing.
        if (c.iceOnPiece) piece.ice = 1;
        const int corner = BitBoard::Bit(9, 0);
        const TurnOutcome o = PlayTurn(b, piece, corner);
        EXPECT_EQ(o.clear.Lines(), 2);
        // One point for the placed cell and 30 for two lines at once. Ice and diamonds leave the
        // score alone, so the sum is the same in all the cases.
        EXPECT_EQ(o.Points(), 1 + 30);
        EXPECT_EQ(o.clear.Collected(0), c.red);
        EXPECT_EQ(Popcount(o.clear.destroyed), c.destroyed);
        EXPECT_EQ(o.clear.diamonds, c.diamonds);
        Apply(b, piece, o);
        EXPECT_EQ(b.ice, 0) << "every cell of a full line loses its ice";
        // Thawed ice leaves its block standing, so (3, 0) stays filled in the case that had ice
        // there and is empty in the others.
        EXPECT_EQ(b.cells.Occupied(3, 0), c.ice != 0);
    }
}

TEST_F(HeadlessGameTest, ASeedReplaysTheWholeGame) {
    for (BotKind bot : {BotKind::Random, BotKind::Greedy}) {
        HeadlessGame a(rules, 42), b(rules, 42), other(rules, 43);
        // The bot's seed is 7 in all three games, so a difference between them can come only from
        // the game's own seed, 42 against 43.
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
    // The mean score over twelve Arcade games. Each bot gets the same seeds 1 to 12, so no bot is
    // favoured by a luckier set of games.
    auto mean = [&](BotKind bot) {
        double sum = 0;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            HeadlessGame game(rules, seed);
            sum += PlayOut(game, bot, seed, 3000).score;
        }
        return sum / 12;
    };
    const double random = mean(BotKind::Random), greedy = mean(BotKind::Greedy);
    // The bounds are loose because twelve games still scatter: with a greedy mean of 3000, random
    // has to stay below 1000 and the look-ahead above 2400.
    EXPECT_GT(greedy, 3 * random);
    EXPECT_GT(mean(BotKind::LookAhead), 0.8 * greedy);
}

// A small Level stage. What `values` means depends on the objective: for 0 its first entry is the
// score to reach, for 1 the entries are the blocks to collect, one per colour. The short piece
// list narrows what can be dealt.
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
    // At least, not exactly: the last turn pays for its blocks and lines together and may
    // overshoot the target.
    EXPECT_GE(score.score, 120);

    // Colour 2 (green) is piece 10's; the others are not wanted.
    auto collect = HeadlessGame::ForStage(rules, Stage(1, {0, 6, 0, 0}, 0, 0), 3);
    ASSERT_TRUE(collect);
    EXPECT_EQ(PlayOut(*collect, BotKind::Greedy, 3, 500).end, GameEnd::Won);
    EXPECT_EQ(collect->CollectLeft()[1], 0);

    // Difficulty 2: the first bomb at the end of turn 5, showing 12 turns; none without the bit.
    for (int lose : {2, 0}) {
        // A target of 100000 is out of reach in five turns, so the turn limit of PlayOut stops the
        // game just when the first bomb is due.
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

// The lose condition is 0, which brings no new time bombs, so the one written on the board must
// end the game.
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
    // The countdown is read before play and compared with the turns played, so the test does not
    // depend on how the token encodes it.
    const int turns = game->Board().bombTurns[0];
    const HeadlessResult r = PlayOut(*game, BotKind::Random, 1, 100);
    EXPECT_EQ(r.end, GameEnd::TimeBomb);
    EXPECT_EQ(r.turns, turns);
}

// A board text map with `token` in the listed cells and empty cells elsewhere.
std::string MapOf(const std::map<std::pair<int, int>, std::string>& cells) {
    // Keys are (x, y), column first, while the text runs row by row from y = 0: cells are parted
    // by a space, rows by a comma and a line break. A map with "310" at {0, 0} thus starts "310
    // 000 000".
    std::string map;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const auto it = cells.find({x, y});
            map += (it == cells.end() ? "000" : it->second) + (x < 9 ? " " : "");
        }
        if (y < 9) map += ",\n";
    }
    return map;
}

class HeadlessBoosterTest : public HeadlessGameTest {
protected:
    int Slot(BoosterType type) const { return rules.SlotOf(type); }
    // A stage on a board of red blocks in rows 5 to 9, column 0 empty: no move clears a line of it.
    std::optional<HeadlessGame> Game(int owned) {
        // Five rows of nine blocks make 45, the count the booster tests start from. Each slot of
        // the bar gets the same number owned, and a board that fails to parse comes back as an
        // empty optional.
        std::map<std::pair<int, int>, std::string> cells;
        for (int y = 5; y < 10; ++y)
            for (int x = 1; x < 10; ++x) cells[{x, y}] = "110";
        LevelStageData stage = Stage(0, {100000}, 0, 0);
        stage.board = MapOf(cells);
        auto game = HeadlessGame::ForStage(rules, stage, 4);
        BoosterStock stock;
        stock.owned.fill(owned);
        if (game) game->SetStock(stock);
        return game;
    }
    // A placement in the empty rows that clears nothing.
    static HeadlessMove Quiet(const HeadlessGame& game) {
        // Tries each held piece at each anchor, taking the lowest bit and then dropping it from
        // the mask. PlayTurn only works out the outcome, so the game is unchanged until the caller
        // plays the move. When nothing fits quietly the result is an invalid move.
        for (int slot = 0; slot < HeadlessGame::kSlots; ++slot)
            if (const TurnPiece& piece = game.Held()[static_cast<std::size_t>(slot)])
                for (CellMask anchors = Anchors(game.Board(), piece); anchors; anchors &= anchors - 1) {
                    const TurnOutcome o = PlayTurn(game.Board(), piece, LowestBit(anchors));
                    // Row 5 is the top filled row of the board from Game; staying off it keeps the
                    // piece from straddling the blocks' edge.
                    if (o.clear.Lines() == 0 && (o.placed & game.Board().cells.RowMask(5)) == 0) return {slot, o.corner};
                }
        return {};
    }
};

TEST_F(HeadlessBoosterTest, ABoosterIsUsedOnlyWhenOwnedAndCooledDownAndPaysNothing) {
    auto none = Game(0);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->Use({BoosterType::Bomb, 5, 7})) << "none owned";
    EXPECT_EQ(Popcount(none->Board().cells.Cells()), 45);

    auto game = Game(2);
    ASSERT_TRUE(game);
    const int bomb = Slot(BoosterType::Bomb), cooldown = rules.boosters[static_cast<std::size_t>(bomb)].cooldownTurns;
    ASSERT_GT(cooldown, 1);
    ASSERT_TRUE(game->Use({BoosterType::Bomb, 5, 7}));
    // The bomb takes the 3 by 3 square round (5, 7), columns 4 to 6 and rows 6 to 8, all of it
    // filled: 45 - 9 = 36.
    EXPECT_EQ(Popcount(game->Board().cells.Cells()), 45 - 9);
    EXPECT_EQ(game->Score(), 0);
    EXPECT_EQ(game->Stock().energy, (std::array<int, 4>{})) << "a booster's blocks feed no counter";
    EXPECT_EQ(game->Stock().owned[static_cast<std::size_t>(bomb)], 1);
    EXPECT_EQ(game->Stock().cooldown[static_cast<std::size_t>(bomb)], cooldown);
    EXPECT_EQ(game->Turns(), 0) << "a booster is no turn";
    // Cooling down: refused until as many drops as its cooldown.
    for (int drop = 0; drop < cooldown; ++drop) {
        EXPECT_FALSE(game->Use({BoosterType::Bomb, 5, 8})) << "drop " << drop;
        const HeadlessMove move = Quiet(*game);
        ASSERT_TRUE(move.Valid());
        game->Play(move);
    }
    EXPECT_TRUE(game->Use({BoosterType::Bomb, 5, 8}));
    EXPECT_EQ(game->Stock().owned[static_cast<std::size_t>(bomb)], 0);
    EXPECT_EQ(game->BoostersUsed()[static_cast<std::size_t>(bomb)], 2);
    EXPECT_FALSE(game->Use({BoosterType::Bomb, 20, 3})) << "off the board";

    // The thunder takes its row and column whole.
    ASSERT_TRUE(game->Use({BoosterType::CrossThunder, 3, 9}));
    EXPECT_EQ(game->Board().cells.Cells() & game->Board().cells.RowMask(9), 0);
    EXPECT_EQ(game->Board().cells.Cells() & game->Board().cells.ColumnMask(3), 0);
}

TEST_F(HeadlessBoosterTest, RotateIsPaidAtItsFirstTurnAndRefreshDealsANewSet) {
    auto game = Game(1);
    ASSERT_TRUE(game);
    const auto slot = static_cast<std::size_t>(Slot(BoosterType::Rotate));
    // A copy, not a reference: the turns below change the held piece, and the checks need the
    // rotation and id it started with.
    const HeldPiece before = game->HeldPieces()[0];
    ASSERT_TRUE(game->Use({BoosterType::Rotate, 0, 0, 0, 1}));
    // Turns add up modulo 4: 1 and then 2 make 3, so a piece dealt at rotation 2 ends at (2 + 3) &
    // 3 = 1. One owned booster covers both uses.
    ASSERT_TRUE(game->Use({BoosterType::Rotate, 0, 0, 0, 2})) << "free until the next drop";
    EXPECT_EQ(game->HeldPieces()[0].rotation, (before.rotation + 3) & 3);
    // Comparing addresses is enough, because a held piece points into the rules' table of four
    // masks per piece.
    EXPECT_EQ(game->Held()[0].mask, &rules.Piece(before.id).masks[(before.rotation + 3) & 3]);
    EXPECT_EQ(game->Stock().owned[slot], 0);
    EXPECT_EQ(game->BoostersUsed()[slot], 1);
    game->Play(Quiet(*game));
    // Slot 1 is asked because Quiet tries slot 0 first and may have emptied it.
    EXPECT_FALSE(game->Use({BoosterType::Rotate, 0, 0, 1, 1})) << "a drop ends the rotate mode";

    auto held = [&] {
        int n = 0;
        for (const HeldPiece& piece : game->HeldPieces()) n += bool(piece);
        return n;
    };
    ASSERT_EQ(held(), HeadlessGame::kSlots - 1);
    ASSERT_TRUE(game->Use({BoosterType::Refresh}));
    EXPECT_EQ(held(), HeadlessGame::kSlots) << "a full set, whatever was left";
    EXPECT_FALSE(game->Use({BoosterType::Refresh})) << "none left";
}

TEST_F(HeadlessBoosterTest, ClearedBlocksFeedTheirColoursCounterAndAFullCounterGivesItsBooster) {
    const auto red = static_cast<std::size_t>(0);
    const int need = rules.boosters[red].requireAmount;
    ASSERT_GT(need, 1);
    BoosterStock stock;
    stock.energy[red] = need - 1;
    LineClear clear;
    // The lowest need + 1 bits set. Only their number matters here, not which cells they are: with
    // need = 10 the counter starts at 9, the first of 11 blocks fills it and the other 10 fill it
    // once more, giving two boosters and a counter of 0.
    clear.collected[0] = (CellMask{1} << (need + 1)) - 1;  // need + 1 red blocks at once
    stock.Collect(clear, rules);
    // Each block counts as its energy ball lands: the first fills the counter, the rest fill it again.
    EXPECT_EQ(stock.owned[red], 2);
    EXPECT_EQ(stock.energy[red], 0);
    stock.CountTurn();
    // Earning a booster starts no cooldown, and counting a turn does not take a cooldown below 0.
    EXPECT_EQ(stock.cooldown, (std::array<int, 4>{}));
}

TEST_F(HeadlessBoosterTest, ALossOffersTheSecondChanceOnceWhichClearsAndPlaysOn) {
    // A bomb in the corner, going off after 12 turns (difficulty 2), and an iced square in the middle.
    LevelStageData stage = Stage(0, {100000}, 0, 2);
    std::map<std::pair<int, int>, std::string> cells{{{0, 0}, "310"}};
    for (int x = 3; x < 6; ++x)
        for (int y = 3; y < 6; ++y) cells[{x, y}] = "111";
    stage.board = MapOf(cells);
    auto game = HeadlessGame::ForStage(rules, stage, 2);
    ASSERT_TRUE(game);
    while (!game->Over()) game->Play(Quiet(*game));
    ASSERT_EQ(game->End(), GameEnd::TimeBomb);
    EXPECT_EQ(game->Turns(), 12);
    ASSERT_TRUE(game->SecondChanceOffered());
    // Counted before the second chance is taken, since that changes the board.
    const int iced = Popcount(game->Board().ice);
    game->TakeSecondChance();
    EXPECT_FALSE(game->Over());
    EXPECT_EQ(game->Board().bombs, 0) << "the exploded bomb's cell is emptied";
    // The square of a cell of 2 … 7 reaches the middle, and takes iced blocks whole.
    EXPECT_LT(Popcount(game->Board().ice), iced);
    EXPECT_FALSE(game->SecondChanceOffered());
    EXPECT_TRUE(game->SecondChanceUsed());
}

TEST_F(HeadlessGameTest, TheHumanErrsAtItsRateUsesBoostersInTroubleEarnsThemAndTakesTheSecondChanceAtItsRate) {
    LevelStageData stage = Stage(0, {600}, 2, 2);
    // Index 0 is the human who never errs and declines the second chance, index 1 the one who
    // always errs and accepts it. Both play the same sixteen seeds, so their losses can be
    // compared.
    int mistakes[2] = {}, turns[2] = {}, boosters = 0, earned = 0, chances[2] = {}, losses[2] = {};
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        for (int style = 0; style < 2; ++style) {
            HumanStyle human;
            human.mistakeRate = style;  // never, always
            human.secondChanceRate = style;
            auto game = HeadlessGame::ForStage(rules, stage, seed);
            ASSERT_TRUE(game);
            BoosterStock stock;
            stock.owned.fill(3);
            game->SetStock(stock);
            const HeadlessResult r = PlayOut(*game, BotKind::Human, seed, 250, human);
            mistakes[style] += r.mistakes, turns[style] += r.turns, chances[style] += r.secondChance;
            // Any end but a win counts as a loss, a game stopped by the limit of 250 turns
            // included.
            losses[style] += r.end != GameEnd::Won;
            for (int used : r.boostersUsed) boosters += used;
            for (std::size_t slot = 0; slot < r.boostersEarned.size(); ++slot) {
                earned += r.boostersEarned[slot];
                // The books must balance for each slot: with 3 to start, 1 earned and 2 used, 2
                // are left.
                EXPECT_EQ(game->Stock().owned[slot], 3 + r.boostersEarned[slot] - r.boostersUsed[slot]) << "slot " << slot;
            }
        }
    }
    EXPECT_EQ(mistakes[0], 0);
    EXPECT_EQ(mistakes[1], turns[1]);
    EXPECT_EQ(chances[0], 0);
    EXPECT_GT(chances[1], 0);
    EXPECT_GT(losses[1], losses[0]) << "a human who always errs loses more";
    EXPECT_GT(boosters, 0);
    EXPECT_GT(earned, 0) << "cleared colours fill their counters";
}

TEST_F(HeadlessGameTest, ABoardThatDoesNotParseIsRefusedWithItsMessage) {
    LevelStageData stage = Stage(0, {100}, 0, 0);
    // Too few cells and a malformed last token. ForStage then returns an empty optional and writes
    // the reason to the string, an argument the other tests leave out.
    stage.board = "110 110, 9x";
    std::string error;
    EXPECT_FALSE(HeadlessGame::ForStage(rules, stage, 1, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace bf
