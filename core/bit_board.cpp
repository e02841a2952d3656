/*
 * Turns pieces into bit masks and finds where they fit by shifting those masks over a board's
 * occupancy. PieceMask::Of moves a shape to the corner of its bounding box, so one shift places
 * it. SizeOf prepares the masks that depend on a board's size alone; boards share them by pointer
 * and change just their own cells. Anchors tests all corners together, FitsAt a single pivot cell,
 * and the free FitsAnywhere turns an anchor back into a pivot cell.
 */
#include "core/bit_board.h"

#include <algorithm>
#include <array>

namespace bf {

PieceMask PieceMask::Of(const ShapeMatrix& m, int pivotX, int pivotY) {
    std::pair<int, int> cells[25];
    std::size_t count = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (m[y][x] >= 1) cells[count++] = {x, y};
    return Of(std::span(cells, count), pivotX, pivotY);
}

PieceMask PieceMask::Of(std::span<const std::pair<int, int>> cells, int pivotX, int pivotY) {
    PieceMask p;
    // An empty, oversized or out-of-matrix list gives the default mask, whose block count of 0
    // makes Anchors and FitsAt refuse it.
    if (cells.empty() || cells.size() > 25) return p;
    int x0 = 5, y0 = 5, x1 = -1, y1 = -1;
    for (auto [x, y] : cells) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x0 < 0 || y0 < 0 || x1 > 4 || y1 > 4) return p;
    p.width = x1 - x0 + 1;
    p.height = y1 - y0 + 1;
    // The pivot may fall outside the box: with the pivot in column 2 and blocks just in columns 3
    // and 4, x0 is 3 and pivotX is -1.
    p.pivotX = pivotX - x0;
    p.pivotY = pivotY - y0;
    for (auto [x, y] : cells) {
        const int bit = BitBoard::Bit(x - x0, y - y0);
        // A cell listed twice takes two offsets and counts twice in blocks, but sets one bit in
        // cells.
        p.offsets[p.blocks++] = static_cast<uint8_t>(bit);
        p.cells |= CellMask{1} << bit;
    }
    return p;
}

const BitBoard::Size& BitBoard::SizeOf(int width, int height) {
    // Every size from 0 × 0 to 10 × 10, made at the first call (thread-safe: a function's static).
    static const auto sizes = [] {
        std::array<Size, (kMaxSide + 1) * (kMaxSide + 1)> all{};
        for (int w = 0; w <= kMaxSide; ++w)
            for (int h = 0; h <= kMaxSide; ++h) {
                Size& s = all[static_cast<std::size_t>(w * (kMaxSide + 1) + h)];
                s.width = w;
                s.height = h;
                s.row = (CellMask{1} << w) - 1;
                for (int y = 0; y < h; ++y) {
                    s.inside |= s.row << Bit(0, y);
                    s.column |= CellBit(0, y);
                    s.rowStarts |= CellBit(0, y);
                    s.spare |= CellBit(kStride - 1, y);
                    for (int x = w; x < kMaxSide; ++x) s.rowFill |= CellBit(x, y);
                }
                for (int y = h; y < kMaxSide; ++y) s.columnFill |= s.row << Bit(0, y);
                for (int bw = 1; bw <= 5; ++bw)
                    for (int bh = 1; bh <= 5; ++bh) {
                        CellMask corners = 0;
                        if (bw <= w && bh <= h) {
                            // A box 3 wide on a board 8 wide can start in 8 - 3 + 1 = 6 columns,
                            // so the low six bits are set.
                            const CellMask row = (CellMask{1} << (w - bw + 1)) - 1;
                            for (int y = 0; y <= h - bh; ++y) corners |= row << Bit(0, y);
                        }
                        s.corners[bw - 1][bh - 1] = corners;
                    }
            }
        return all;
    }();
    return sizes[static_cast<std::size_t>(std::clamp(width, 0, kMaxSide) * (kMaxSide + 1) + std::clamp(height, 0, kMaxSide))];
}

// Cutting to at least 1 leaves the 0 × 0 entry to default-constructed boards.
BitBoard::BitBoard(int width, int height) : m_Size(&SizeOf(std::clamp(width, 1, kMaxSide), std::clamp(height, 1, kMaxSide))) {}

void BitBoard::Set(int x, int y, bool occupied) {
    // Without this check, x = 11 on row 0 would write bit 11, which is cell (0, 1).
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    if (occupied) m_Cells |= CellBit(x, y);
    else m_Cells &= ~CellBit(x, y);
}

CellMask BitBoard::Anchors(const PieceMask& piece) const {
    if (piece.blocks == 0 || piece.width > 5 || piece.height > 5) return 0;
    const CellMask free = Free();
    CellMask anchors = m_Size->corners[piece.width - 1][piece.height - 1];
    // Shifting the free cells down by a block's offset marks the corners for which that block
    // lands on a free cell. For a block at (1, 1), offset 12, corner (2, 3) is bit 35 and reads
    // bit 47, cell (3, 4).
    for (int i = 0; i < piece.blocks && anchors; ++i) anchors &= free >> piece.offsets[i];
    return anchors;
}

bool BitBoard::FitsAt(const PieceMask& piece, int x, int y) const {
    const int cx = x - piece.pivotX, cy = y - piece.pivotY;
    // The bounds come before the shift, because a corner off the board could give a negative shift
    // count, which is undefined.
    if (piece.blocks == 0 || cx < 0 || cy < 0 || cx + piece.width > Width() || cy + piece.height > Height()) return false;
    return ((piece.cells << Bit(cx, cy)) & m_Cells) == 0;
}

CellMask BitBoard::LineCells(uint16_t rows, uint16_t columns) const {
    CellMask cells = 0;
    for (int y = 0; y < Height(); ++y)
        if ((rows >> y) & 1) cells |= RowMask(y);
    for (int x = 0; x < Width(); ++x)
        if ((columns >> x) & 1) cells |= ColumnMask(x);
    return cells;
}

bool FitsAnywhere(const BitBoard& board, const PieceMask& piece, int& outX, int& outY) {
    outX = outY = 0;
    CellMask anchors = board.Anchors(piece);
    // The pivot itself must lie on the board, also when it is not one of the piece's blocks.
    if (piece.pivotX < 0 || piece.pivotY < 0 || piece.pivotX >= piece.width || piece.pivotY >= piece.height) {
        // With the pivot inside the box the anchors already keep it on the board, so this mask is
        // needed just for an outlying pivot.
        CellMask pivotOnBoard = 0;
        for (int y = 0; y < board.Height(); ++y)
            for (int x = 0; x < board.Width(); ++x)
                if (x + piece.pivotX >= 0 && x + piece.pivotX < board.Width() && y + piece.pivotY >= 0 &&
                    y + piece.pivotY < board.Height())
                    pivotOnBoard |= BitBoard::CellBit(x, y);
        anchors &= pivotOnBoard;
    }
    if (!anchors) return false;
    // The second fitting anchor in reading order when there are two or more, else the only one.
    if (anchors & (anchors - 1)) anchors &= anchors - 1;
    // Bit 25 is corner (3, 2), as 25 = 2 * 11 + 3; a pivot at (1, 1) in the box then gives (4, 3).
    const int bit = LowestBit(anchors);
    outX = bit % BitBoard::kStride + piece.pivotX;
    outY = bit / BitBoard::kStride + piece.pivotY;
    return true;
}

}  // namespace bf
