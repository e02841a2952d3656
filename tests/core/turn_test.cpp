// The turn function against the game's own rules played cell by cell: on random boards of ice,
// diamonds, time bombs and colours, a placement's answer (what is destroyed and thawed, the
// diamonds, colours, points) and the board after it must be what the sweep does visit by visit;
// the bomb's and the thunder's answers what their walks do.
#include "core/turn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/board_rules.h"

namespace bf {
namespace {

// Plays boards one cell at a time in plain loops and demands the same answers from the bitmask
// functions under test. RandomBoard fills a Reference, Grid turns it into the tile grid that
// BoardState::Of reads, and the position then goes two ways: through PlayTurn, UseBomb or
// UseThunder, and through loops that call Hit on a copy. The outcomes are compared first, then the
// board that Apply leaves. The generators have fixed seeds, so adding or moving a draw changes the
// boards that follow it.
struct Reference {
    int width, height;
    std::vector<TileData> cells;  // [y * width + x]
    int diamonds = 0;
    int collected[4] = {};

    // Cells lie row by row, so (3, 2) on a board 7 wide is index 17. Callers must stay on the
    // board: x = width would name the first cell of the next row.
    TileData& At(int x, int y) { return cells[static_cast<std::size_t>(y * width + x)]; }
    const TileData& At(int x, int y) const { return cells[static_cast<std::size_t>(y * width + x)]; }
    bool Has(int x, int y) const { return At(x, y).type != BlockType::None; }
    TileGrid Grid() const {
        TileGrid grid = MakeTileGrid(width, height);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) *grid[x][y] = At(x, y);
        return grid;
    }
    // One hit of a clear (the cell's OnClear): ice breaks, anything else goes and pays unless a
    // booster struck.
    void Hit(int x, int y, bool pays, bool forceClear) {
        TileData& t = At(x, y);
        if (t.type == BlockType::None) return;
        // The thaw uses up the hit and pays nothing, so an iced block needs two hits to go. With
        // forceClear one hit is enough.
        if (t.mod == BlockModifier::Frozen && !forceClear) {
            t.mod = BlockModifier::None;
            return;
        }
        // A diamond block pays the number it carries, 7 for a gem of 7, while a coloured block
        // counts as one. A KillBomb pays neither.
        if (pays && t.type == BlockType::Gem) diamonds += t.gem;
        if (pays && t.type == BlockType::Normal && t.color >= BlockColor::Red && t.color <= BlockColor::Yellow)
            ++collected[static_cast<int>(t.color) - 1];
        t.Clear();
    }
};

Reference RandomBoard(std::mt19937& rng, int width, int height, double fill) {
    Reference r{width, height, std::vector<TileData>(static_cast<std::size_t>(width * height))};
    std::uniform_real_distribution<> u(0, 1);
    for (TileData& t : r.cells) {
        if (u(rng) >= fill) continue;
        // One draw splits the occupied cells into about 75% coloured blocks, 15% diamonds and 10%
        // time bombs: 0.8 gives a diamond, 0.95 a bomb.
        const double kind = u(rng);
        t.type = kind < 0.75 ? BlockType::Normal : kind < 0.9 ? BlockType::Gem : BlockType::KillBomb;
        t.color = t.type == BlockType::Gem ? BlockColor::Diamond : static_cast<BlockColor>(1 + rng() % 4);
        t.gem = t.type == BlockType::Gem ? 1 + static_cast<int>(rng() % 20) : 0;
        t.time = t.type == BlockType::KillBomb ? static_cast<int>(rng() % 16) : -1;
        t.mod = u(rng) < 0.2 ? BlockModifier::Frozen : BlockModifier::None;
    }
    return r;
}

// Pairs are (x, y) but the matrix is indexed row first. Both numbers must be 0 to 4, the range the
// test reads back.
ShapeMatrix FromCells(std::initializer_list<std::pair<int, int>> cells) {
    ShapeMatrix m{};
    for (auto [x, y] : cells) m[y][x] = 1;
    return m;
}

TEST(Turn, EveryPlacementIsTheSweepPlayedCellByCell) {
    const std::vector<ShapeMatrix> shapes = {
        FromCells({{2, 2}}),
        FromCells({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}),
        FromCells({{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}),
        FromCells({{2, 0}, {2, 1}, {2, 2}, {3, 2}, {4, 2}}),
        FromCells({{1, 2}, {2, 2}, {2, 3}, {3, 3}}),
    };
    std::mt19937 rng(2024);
    int placements = 0, withLines = 0, crossings = 0;
    // The second size is neither square nor as wide as the first, so a swapped width and height
    // would show.
    for (auto [w, h] : {std::pair{10, 10}, std::pair{7, 8}}) {
        for (int round = 0; round < 400; ++round) {
            // Fill climbs from 0.55 to 0.91 in ten steps, round 3 giving 0.67: dense boards bring
            // lines close to full, looser ones leave room for the larger shapes.
            Reference ref = RandomBoard(rng, w, h, 0.55 + 0.4 * (round % 10) / 10.0);
            const BoardState board = BoardState::Of(ref.Grid());
            const ShapeMatrix shape = shapes[static_cast<std::size_t>(round) % shapes.size()];
            std::vector<std::pair<int, int>> cells;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                    if (shape[y][x]) cells.emplace_back(x, y);
            for (int turn = static_cast<int>(rng() % 4); turn > 0; --turn) RotateCellsClockwise(cells);
            const PieceMask mask = PieceMask::Of(cells, 2, 2);
            // Each block its own colour, one diamond and some ice: what a piece's records may carry.
            TurnPiece piece;
            piece.mask = &mask;
            std::vector<TileData> blocks(static_cast<std::size_t>(mask.blocks));
            for (int k = 0; k < mask.blocks; ++k) {
                TileData& b = blocks[static_cast<std::size_t>(k)];
                // Offsets count from the piece's corner, so the records are masks relative to it;
                // adding the corner later gives the board bit.
                const CellMask bit = CellMask{1} << mask.offsets[k];
                // Block 1 is the diamond, so the single-cell shape has none and the other shapes
                // have exactly one.
                b.type = k == 1 ? BlockType::Gem : BlockType::Normal;
                b.color = k == 1 ? BlockColor::Diamond : static_cast<BlockColor>(1 + rng() % 4);
                b.gem = k == 1 ? 7 : 0;
                b.mod = rng() % 4 == 0 ? BlockModifier::Frozen : BlockModifier::None;
                if (b.type == BlockType::Gem) piece.gem |= bit, piece.gemValue = b.gem;
                else piece.AddPlain(static_cast<int>(b.color) - 1, bit);
                if (b.mod == BlockModifier::Frozen) piece.ice |= bit;
            }
            const CellMask anchors = Anchors(board, piece);
            // Two corners put the first block on two different cells, so at most 100 of the 121
            // can fit on the larger board. Each board thus tests refusals as well.
            for (int corner = 0; corner < 121; ++corner) {
                const TurnOutcome t = PlayTurn(board, piece, corner);
                ASSERT_EQ(t.fits, ((anchors >> corner) & 1) != 0) << "corner " << corner;
                if (!t.fits) continue;
                ++placements;
                // The game: blocks into their cells, then every full line, swept visit by visit.
                Reference after = ref;
                for (int k = 0; k < mask.blocks; ++k) {
                    // The remainder by the stride is the column and the quotient the row. The
                    // stride divides here, not the board's width, because both board sizes share
                    // one bit numbering.
                    const int bit = corner + mask.offsets[k];
                    after.At(bit % BitBoard::kStride, bit / BitBoard::kStride) = blocks[static_cast<std::size_t>(k)];
                }
                // Both sets of lines are read with the piece on the board and before any hit.
                // Sweeping the rows first would punch holes in the columns that cross them, which
                // would then no longer count as full.
                uint16_t rows = 0, columns = 0;
                for (int y = 0; y < h; ++y) {
                    bool full = true;
                    for (int x = 0; x < w; ++x) full = full && after.Has(x, y);
                    if (full) rows |= static_cast<uint16_t>(1u << y);
                }
                for (int x = 0; x < w; ++x) {
                    bool full = true;
                    for (int y = 0; y < h; ++y) full = full && after.Has(x, y);
                    if (full) columns |= static_cast<uint16_t>(1u << x);
                }
                // Taken between placing and sweeping, so that blocks the piece brought itself
                // count among the destroyed and thawed.
                const Reference placed = after;
                // A cell where a full row and a full column cross is hit twice: an iced block
                // there thaws on the first visit, then goes and pays on the second. In a single
                // line it only thaws.
                for (const SweepStep& step : PlanSweep(rows, columns, w, h))
                    for (auto [x, y] : step.cells) after.Hit(x, y, true, false);

                ASSERT_EQ(t.clear.rows, rows);
                ASSERT_EQ(t.clear.columns, columns);
                ASSERT_EQ(t.placementPoints, mask.blocks);
                ASSERT_EQ(t.linePoints, RowClearScore(t.clear.Lines()));
                ASSERT_EQ(t.clear.diamonds, after.diamonds);
                for (int c = 0; c < 4; ++c) ASSERT_EQ(t.clear.Collected(c), after.collected[c]) << "colour " << c;
                CellMask destroyed = 0, thawed = 0, iced = 0;
                for (int x = 0; x < w; ++x)
                    for (int y = 0; y < h; ++y) {
                        const bool wasIced = placed.Has(x, y) && placed.At(x, y).mod == BlockModifier::Frozen;
                        if (wasIced) iced |= BitBoard::CellBit(x, y);
                        if (placed.Has(x, y) && !after.Has(x, y)) destroyed |= BitBoard::CellBit(x, y);
                        // Thawed means still standing without its ice. A block that lost its ice
                        // and was then destroyed counts as destroyed alone.
                        if (after.Has(x, y) && wasIced && after.At(x, y).mod == BlockModifier::None)
                            thawed |= BitBoard::CellBit(x, y);
                    }
                ASSERT_EQ(t.clear.destroyed, destroyed);
                ASSERT_EQ(t.clear.thawed, thawed);
                ASSERT_EQ(t.After(), t.before & ~destroyed);
                // Counts placements, not cells: those where an iced block was destroyed, which
                // without force takes two visits.
                crossings += (destroyed & iced) != 0;
                withLines += t.clear.Lines() > 0;

                // The board after it is the cells as the sweep left them.
                BoardState next = board;
                Apply(next, piece, t);
                const BoardState expected = BoardState::Of(after.Grid());
                ASSERT_EQ(next.cells.Cells(), expected.cells.Cells());
                ASSERT_EQ(next.ice, expected.ice);
                ASSERT_EQ(next.gems, expected.gems);
                ASSERT_EQ(next.bombs, expected.bombs);
                ASSERT_EQ(next.normal, expected.normal);
                for (int c = 0; c < 4; ++c) ASSERT_EQ(next.plain[c], expected.plain[c]);
                ForEachBit(next.gems, [&](int bit) { ASSERT_EQ(next.gemValue[bit], expected.gemValue[bit]); });
            }
        }
    }
    // The random boards reach what matters: many clears, and iced blocks where lines cross.
    EXPECT_GT(placements, 3000);
    EXPECT_GT(withLines, 300);
    EXPECT_GT(crossings, 10);
}

// What a booster struck, from the board before and after its walk.
void ExpectStrike(const BoosterOutcome& strike, const BoardState& board, const Reference& before, const Reference& after) {
    CellMask destroyed = 0, thawed = 0;
    for (int x = 0; x < before.width; ++x)
        for (int y = 0; y < before.height; ++y) {
            if (before.Has(x, y) && !after.Has(x, y)) destroyed |= BitBoard::CellBit(x, y);
            // The block is still there, so a changed modifier can only be lost ice: Hit never adds
            // any.
            if (after.Has(x, y) && before.At(x, y).mod != after.At(x, y).mod) thawed |= BitBoard::CellBit(x, y);
        }
    ASSERT_TRUE(strike.onBoard);
    ASSERT_EQ(strike.destroyed, destroyed);
    ASSERT_EQ(strike.thawed, thawed);
    // Booster walks pass pays as false, so a total other than zero would mean the reference walk
    // itself was wrong.
    ASSERT_EQ(after.diamonds + after.collected[0] + after.collected[1] + after.collected[2] + after.collected[3], 0);
    BoardState next = board;
    Apply(next, strike);
    const BoardState expected = BoardState::Of(after.Grid());
    ASSERT_EQ(next.cells.Cells(), expected.cells.Cells());
    ASSERT_EQ(next.ice, expected.ice);
    ASSERT_EQ(next.gems | next.bombs | next.normal, expected.gems | expected.bombs | expected.normal);
}

TEST(Turn, TheBombAndTheThunderAreTheirWalksCellByCell) {
    std::mt19937 rng(77);
    for (auto [w, h] : {std::pair{10, 10}, std::pair{9, 9}}) {
        for (int round = 0; round < 40; ++round) {
            const Reference ref = RandomBoard(rng, w, h, 0.3 + 0.6 * (round % 5) / 5.0);
            const BoardState board = BoardState::Of(ref.Grid());
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < h; ++y) {
                    // ExpectStrike reports its own lines on a failure, so the trace has to tell
                    // the board and the target.
                    SCOPED_TRACE(testing::Message() << w << "x" << h << " round " << round << " target " << x << "," << y);
                    // The bomb's square (range 1, ice thaws) and the second chance's (range 2, forced).
                    for (auto [range, force] : {std::pair{1, false}, std::pair{2, true}}) {
                        Reference after = ref;
                        // The square is cut at the edges: range 1 at (0, 0) covers 4 cells, range
                        // 2 covers 9.
                        for (int row = std::max(0, y - range); row <= std::min(h - 1, y + range); ++row)
                            for (int column = std::max(0, x - range); column <= std::min(w - 1, x + range); ++column)
                                after.Hit(column, row, false, force);
                        ExpectStrike(UseBomb(board, x, y, range, force), board, ref, after);
                    }
                    // The thunder: the target, then four walkers outward, a pause after each wave
                    // that hit a block.
                    Reference after = ref;
                    // The walkers also start on the target, so it is hit again in the first wave.
                    // Ice there breaks on this hit and the block goes on the next, while a target
                    // without ice is gone before the walkers set out.
                    after.Hit(x, y, false, false);
                    int up = y, down = y, left = x, right = x, waves = 0;
                    // One bit per wave. The longest walk is 10 waves, from an edge of the larger
                    // board, so 32 bits are enough; from (4, 4) it takes 6.
                    uint32_t pausing = 0;
                    while (up >= 0 || right < w || down < h || left >= 0) {
                        bool hit = false;
                        auto strike = [&](int cx, int cy) {
                            hit = hit || after.Has(cx, cy);
                            after.Hit(cx, cy, false, false);
                        };
                        if (up >= 0) strike(x, up--);
                        if (left >= 0) strike(left--, y);
                        if (right < w) strike(right++, y);
                        if (down < h) strike(x, down++);
                        // In wave 0 all four walkers stand on the target, so its bit is set only
                        // when the target was iced.
                        if (hit) pausing |= 1u << waves;
                        ++waves;
                    }
                    const BoosterOutcome thunder = UseThunder(board, x, y);
                    ExpectStrike(thunder, board, ref, after);
                    ASSERT_EQ(thunder.waves, waves);
                    ASSERT_EQ(thunder.pausingWaves, pausing);
                }
            // One step past the right edge and one before the left: off the board the boosters
            // must answer onBoard false.
            EXPECT_FALSE(UseBomb(board, w, 0, 1, false).onBoard);
            EXPECT_FALSE(UseThunder(board, -1, 0).onBoard);
        }
    }
}

}  // namespace
}  // namespace bf
