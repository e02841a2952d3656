#include "core/bit_board.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace bf {
namespace {

ShapeMatrix FromCells(std::initializer_list<std::pair<int, int>> cells) {
    ShapeMatrix m{};
    for (auto [x, y] : cells) m[y][x] = 1;
    return m;
}

// The plain scan the kernel replaces: every pivot cell in reading order, every block on the board
// and free; true at the second fit, or after the scan with exactly one (its cell out).
bool ScanFits(const ShapeMatrix& m, const std::vector<std::vector<bool>>& taken, int w, int h, int& outX, int& outY) {
    outX = outY = 0;
    int count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool fits = true;
            for (int py = 0; py < 5; ++py)
                for (int px = 0; px < 5; ++px) {
                    if (m[py][px] < 1) continue;
                    const int bx = x + px - 2, by = y + py - 2;
                    if (bx < 0 || by < 0 || bx >= w || by >= h || taken[bx][by]) fits = false;
                }
            if (!fits) continue;
            outX = x, outY = y;
            if (++count >= 2) return true;
        }
    if (count == 0) outX = outY = 0;
    return count == 1;
}

// Every shape turned four times, on random boards of two sizes and many fill levels: the kernel
// answers as the plain scan does, and the line test finds exactly the full lines after a placement.
TEST(BitBoard, AnswersAsThePlainScanOnRandomBoards) {
    std::vector<ShapeMatrix> shapes = {
        FromCells({{2, 2}}),
        FromCells({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}),
        FromCells({{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}),
        FromCells({{2, 0}, {2, 1}, {2, 2}, {3, 2}, {4, 2}}),
        FromCells({{1, 2}, {2, 2}, {2, 3}, {3, 3}}),
        FromCells({{4, 4}, {3, 4}}),
    };
    for (size_t i = 0, n = shapes.size(); i < n; ++i) {
        ShapeMatrix turned = shapes[i];
        for (int turn = 1; turn < 4; ++turn) shapes.push_back(turned = RotateClockwise(turned));
    }
    std::mt19937 rng(12345);
    for (auto [w, h] : {std::pair{10, 10}, std::pair{8, 9}}) {
        for (int round = 0; round < 300; ++round) {
            const double fill = (round % 20) / 20.0;
            std::vector<std::vector<bool>> taken(w, std::vector<bool>(h));
            BitBoard board(w, h);
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < h; ++y) {
                    taken[x][y] = std::uniform_real_distribution<>(0, 1)(rng) < fill;
                    board.Set(x, y, taken[x][y]);
                }
            for (const ShapeMatrix& shape : shapes) {
                const PieceMask piece = PieceMask::Of(shape, 2, 2);
                int sx, sy, kx, ky;
                const bool scan = ScanFits(shape, taken, w, h, sx, sy);
                ASSERT_EQ(FitsAnywhere(board, piece, kx, ky), scan) << w << "x" << h << " round " << round;
                ASSERT_EQ(kx, sx);
                ASSERT_EQ(ky, sy);
                const CellMask anchors = board.Anchors(piece);
                for (int y = 0; y + piece.height <= h; ++y)
                    for (int x = 0; x + piece.width <= w; ++x) {
                        const bool fits = (anchors >> BitBoard::Bit(x, y)) & 1;
                        ASSERT_EQ(board.FitsAt(piece, x + piece.pivotX, y + piece.pivotY), fits);
                        if (!fits) continue;
                        const CellMask before = board.Cells() | (piece.cells << BitBoard::Bit(x, y));
                        const FullLines lines = board.Full(before);
                        // Every line that is full now, through the piece or not.
                        for (int row = 0; row < h; ++row) {
                            bool full = true;
                            for (int c = 0; c < w; ++c) full = full && ((before >> BitBoard::Bit(c, row)) & 1);
                            ASSERT_EQ(((lines.rows >> row) & 1) != 0, full);
                        }
                        for (int c = 0; c < w; ++c) {
                            bool full = true;
                            for (int row = 0; row < h; ++row) full = full && ((before >> BitBoard::Bit(c, row)) & 1);
                            ASSERT_EQ(((lines.columns >> c) & 1) != 0, full);
                        }
                        ASSERT_EQ(lines.rows >> h, 0);
                        ASSERT_EQ(lines.columns >> w, 0);
                        ASSERT_EQ(lines.rowCells, board.LineCells(lines.rows, 0));
                        ASSERT_EQ(lines.columnCells, board.LineCells(0, lines.columns));
                    }
            }
        }
    }
}

// A bar at the right edge must not wrap into the next row, and a cell outside the board is
// never free.
TEST(BitBoard, PiecesStayInsideTheBoard) {
    BitBoard board(10, 10);
    const PieceMask bar = PieceMask::Of(FromCells({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}), 2, 2);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) board.Set(x, y, !(y == 3 && x >= 7) && !(y == 4 && x <= 1));
    EXPECT_FALSE(board.FitsAnywhere(bar));  // three free at the end of a row, two at the start of the next
    board.Set(12, 3, false);                // outside: ignored
    EXPECT_FALSE(board.FitsAnywhere(bar));
    board.Set(6, 3, false);
    board.Set(5, 3, false);
    int x, y;
    EXPECT_TRUE(FitsAnywhere(board, bar, x, y));
    EXPECT_EQ(x, 7);  // the pivot of the only fit
    EXPECT_EQ(y, 3);
    const FullLines lines = board.Full(board.Cells() | (bar.cells << BitBoard::Bit(5, 3)));
    // Every row but 4 (its two holes) and every column but 0 and 1 (their hole in row 4).
    EXPECT_EQ(lines.rows, 0b1111101111u);
    EXPECT_EQ(lines.columns, 0b1111111100u);
    EXPECT_EQ(lines.Count(), 17);
}

}  // namespace
}  // namespace bf
