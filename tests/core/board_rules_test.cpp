/*
 * Checks the rules around the board: turning a shape, finding where a piece fits, scoring cleared
 * lines, reading and writing the text form of a map, ordering the cells of a sweep, and the
 * shipped piece catalogue. Shapes are built as 5 × 5 matrices, then packed into a PieceMask before
 * they meet a BitBoard. Map tests go from text to a grid and back to text. The catalogue test
 * depends on content on disk, so its resource root is set before the record is loaded.
 */
#include <gtest/gtest.h>

#include "core/bit_board.h"
#include "core/board_rules.h"

namespace bf {
namespace {

// Pairs are row first, the reverse of the x, y order used for board cells: {1, 2} becomes x = 2, y
// = 1.
ShapeMatrix FromCells(std::initializer_list<std::pair<int, int>> rowCol) {
    ShapeMatrix m{};
    for (auto [r, c] : rowCol) m[r][c] = 1;
    return m;
}

TEST(ShapeMatrix, QuarterTurnOfTheLAndFourTurnsReturn) {
    const ShapeMatrix l = FromCells({{1, 2}, {2, 2}, {3, 2}, {3, 3}});
    // A clockwise turn sends (r, c) to (c, 4 - r), so the foot (3, 3) lands on (3, 1) while the
    // centre (2, 2) stays put.
    EXPECT_EQ(RotateClockwise(l), FromCells({{2, 3}, {2, 2}, {2, 1}, {3, 1}}));
    EXPECT_EQ(RotateClockwise(RotateClockwise(RotateClockwise(RotateClockwise(l)))), l);
}

TEST(FitTest, EmptyBoardFitsAndASingleGapIsFoundAfterTheWholeScan) {
    const PieceMask l = PieceMask::Of(FromCells({{1, 2}, {2, 2}, {3, 2}, {3, 3}}), 2, 2);
    int x, y;
    BitBoard board(10, 10);
    EXPECT_TRUE(FitsAnywhere(board, l, x, y));
    // Only cells (4,4), (4,5), (4,6), (5,6) are free: exactly the L with the pivot at (4,5).
    for (int bx = 0; bx < 10; ++bx)
        for (int by = 0; by < 10; ++by)
            board.Set(bx, by, !((bx == 4 && (by == 4 || by == 5 || by == 6)) || (bx == 5 && by == 6)));
    EXPECT_TRUE(FitsAnywhere(board, l, x, y));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 5);
    // Taking one cell of the only gap leaves no fit, and the outputs go back to 0, 0. That pair is
    // also a real cell, so only the return value tells the two apart.
    board.Set(4, 4, true);
    EXPECT_FALSE(FitsAnywhere(board, l, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(Scoring, RowClearScores) {
    // Each further line adds ten more than the one before, 5 * n * (n + 1) in total: three lines
    // give 10 + 20 + 30 = 60.
    const int expected[] = {0, 10, 30, 60, 100, 150, 210};
    for (int n = 0; n <= 6; ++n) EXPECT_EQ(RowClearScore(n), expected[n]) << n;
}

TEST(BoardMap, TokensAndRowSeparators) {
    // Both spellings must give the same grid: the comma ends a row, whitespace after it is
    // skipped, and a comma after the last row adds no empty row.
    const std::string rows[] = {
        "000 13 201,\r\n11 11 11,\n22 220 3311, ",
        "000 13 201,\n11 11 11, 22 220 3311",
    };
    for (const auto& text : rows) {
        std::string error;
        auto grid = ParseBoardMap(text, 3, 3, error);
        ASSERT_TRUE(grid) << error;
        // The grid is indexed column first, so [1][0] is the second token of the top row, "13".
        // Its absent third digit reads as no modifier.
        const TileData& blue = *(*grid)[1][0];
        EXPECT_EQ(blue.type, BlockType::Normal);
        EXPECT_EQ(blue.color, BlockColor::Blue);
        EXPECT_EQ(blue.mod, BlockModifier::None);
        const TileData& icedGem = *(*grid)[2][0];
        EXPECT_EQ(icedGem.type, BlockType::Gem);
        EXPECT_EQ(icedGem.mod, BlockModifier::Frozen);
        EXPECT_EQ(icedGem.gem, 10);
        EXPECT_EQ((*grid)[2][2]->type, BlockType::KillBomb);  // characters after the third are ignored
        EXPECT_EQ((*grid)[0][0]->type, BlockType::None);
    }
}

TEST(BoardMap, MalformedMapsAreRefusedWithAMessage) {
    // Cells are named (column, row). The row count is checked before row lengths: the first map
    // also has short rows, yet only the missing row is reported.
    const std::pair<const char*, const char*> cases[] = {
        {"11 11,\n11 11", "board map has 2 rows, expected 3"},
        {"11 11,\n11 11 11,\n11 11 11", "board map row 0 has 2 cells, expected 3"},
        {"11 1 11,\n11 11 11,\n11 11 11", "board map cell (1, 0) '1': a cell needs at least two digits"},
        {"11 1x 11,\n11 11 11,\n11 11 11", "board map cell (1, 0) '1x': not a digit"},
        {"11 16 11,\n11 11 11,\n11 11 11", "board map cell (1, 0) '16': value out of range"},
        {"11 11 112,\n11 11 11,\n11 11 11", "board map cell (2, 0) '112': value out of range"},
        {"11 11 11\n11 11 11\n11 11 11", "board map has 1 rows, expected 3"},  // a line break alone is no separator
    };
    for (auto [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(ParseBoardMap(text, 3, 3, error)) << text;
        EXPECT_EQ(error, message);
    }
}

TEST(BoardMap, EditorFormatRoundTrips) {
    std::string error;
    auto grid = ParseBoardMap("000 13 201,\n110 110 111,\n220 220 331", 3, 3, error);
    ASSERT_TRUE(grid);
    // The writer pads to three digits, so "13" returns as "130". A space follows every cell, even
    // before a comma, and the last row gets no comma.
    EXPECT_EQ(WriteBoardMap(*grid), "000 130 201 ,\n110 110 111 ,\n220 220 331 ");
}

TEST(Sweep, StepOrderByCase) {
    struct Case {
        uint16_t rows, columns;  // bits
        size_t steps;
        size_t firstStepCells;
    };
    // Bit n selects line n. With two columns and no row, each of the 10 steps takes one cell from
    // both, hence 2 in the first.
    const Case cases[] = {
        {0, 1 << 4, 1, 10},                    // a lone column in one step
        {(1 << 2) | (1 << 7), 0, 2, 10},       // two rows: two steps
        {1 << 3, 1 << 5, 10, 1},               // a column with another line: height steps, wiped downward
        {0, (1 << 1) | (1 << 8), 10, 2},
    };
    for (const Case& c : cases) {
        auto plan = PlanSweep(c.rows, c.columns, 10, 10);
        EXPECT_EQ(plan.size(), c.steps);
        // The step count computed on its own must agree with the length of the real plan.
        EXPECT_EQ(SweepSteps(c.rows, c.columns, 10), static_cast<int>(c.steps));
        EXPECT_EQ(plan.front().cells.size(), c.firstStepCells);
    }
    // The crossing of row 3 and column 5 is cleared twice in the same step (ice first, then the block).
    auto plan = PlanSweep(1 << 3, 1 << 5, 10, 10);
    // Column 5 is wiped one cell per step from the top, so it reaches row 3 at index 3, together
    // with that row.
    EXPECT_EQ(std::count(plan[3].cells.begin(), plan[3].cells.end(), std::make_pair(5, 3)), 2);
}

}  // namespace
}  // namespace bf

#include "core/reference_block.h"
#include "platform/storage/resources.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

// Every shipped template: a 5 × 5 matrix of '#' and '.', 1..25 blocks, ids counted from 1, a
// pivot inside the shape's bounds in every orientation, so the fit test covers every placement.
TEST(Catalogue, EveryTemplateKeepsItsInvariants) {
    Resources::SetRoot(test::ContentDir());
    ReferenceBlockData data;
    ASSERT_TRUE(Resources::LoadRecord("ReferenceBlock", data));
    ASSERT_GE(data.pieceList.size(), 30u);
    for (size_t i = 0; i < data.pieceList.size(); ++i) {
        const PieceTemplate& t = data.pieceList[i];
        SCOPED_TRACE(t.name);
        // Ids follow list position, so inserting a template in the middle means renumbering those
        // after it.
        EXPECT_EQ(t.id, static_cast<int>(i) + 1);
        ASSERT_EQ(t.matrix.size(), 5u);
        for (auto& row : t.matrix) EXPECT_EQ(row.find_first_not_of("#."), std::string::npos) << row;
        const auto cells = t.BlockCells();
        EXPECT_GE(cells.size(), 1u);
        EXPECT_NE(t.color, BlockColor::Diamond);
        ShapeMatrix m = t.Shape();
        for (int turn = 0; turn < 4; ++turn, m = RotateClockwise(m)) {
            // Starting beyond both ends lets the first block found set all four bounds.
            int minX = 5, maxX = -1, minY = 5, maxY = -1;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                    if (m[y][x]) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            // The pivot stays fixed while the shape turns around it. It need only lie within the
            // bounding box, not on a block; blocks solely in columns 3 and 4 would fail with a
            // pivot at x = 2.
            EXPECT_TRUE(t.PivotX() >= minX && t.PivotX() <= maxX && t.PivotY() >= minY && t.PivotY() <= maxY) << "turn " << turn;
        }
    }
}

}  // namespace
}  // namespace bf
