/*
 * Turns a 5 x 5 shape matrix into a bit mask and answers fit and line-clear questions with shifts
 * on the board's occupancy mask. The constructor prepares the row, column and corner masks once,
 * and the queries combine them with the occupied cells. A piece goes through PieceMask::Of first;
 * the corners from Anchors can then be handed to Place, while the free function FitsAnywhere turns
 * a corner back into a pivot cell.
 */
#include "core/bit_board.h"

#include <algorithm>

namespace bf {

// The first pass finds the bounding box of the filled cells, the second stores each block relative
// to the box's corner. An empty matrix leaves x1 at -1 and yields a piece with blocks 0, which
// Anchors and FitsAt reject. The pivot may be an empty cell, even outside the box, so pivotX and
// pivotY can be negative.
PieceMask PieceMask::Of(const ShapeMatrix& m, int pivotX, int pivotY) {
    int x0 = 5, y0 = 5, x1 = -1, y1 = -1;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (m[y][x] >= 1) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    PieceMask p;
    if (x1 < 0) return p;
    p.width = x1 - x0 + 1;
    p.height = y1 - y0 + 1;
    p.pivotX = pivotX - x0;
    p.pivotY = pivotY - y0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (m[y][x] >= 1) {
                const int bit = BitBoard::Bit(x - x0, y - y0);
                p.offsets[p.blocks++] = static_cast<uint8_t>(bit);
                p.cells |= CellMask{1} << bit;
            }
    return p;
}

BitBoard::BitBoard(int width, int height)
    : m_Width(std::clamp(width, 1, kMaxSide)), m_Height(std::clamp(height, 1, kMaxSide)) {
    m_Row = (CellMask{1} << m_Width) - 1;
    for (int y = 0; y < m_Height; ++y) {
        m_Inside |= RowMask(y);
        m_Column |= CellBit(0, y);
    }
    for (int w = 1; w <= 5; ++w)
        for (int h = 1; h <= 5; ++h) {
            CellMask corners = 0;
            if (w <= m_Width && h <= m_Height) {
                // A box w wide has m_Width - w + 1 possible left columns. For a 3 x 2 box on an 8
                // x 8 board the row is six set bits, columns 0 to 5, repeated for rows 0 to 6.
                const CellMask row = (CellMask{1} << (m_Width - w + 1)) - 1;
                for (int y = 0; y <= m_Height - h; ++y) corners |= row << Bit(0, y);
            }
            m_Corners[w - 1][h - 1] = corners;
        }
}

void BitBoard::Set(int x, int y, bool occupied) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
    if (occupied) m_Cells |= CellBit(x, y);
    else m_Cells &= ~CellBit(x, y);
}

CellMask BitBoard::Anchors(const PieceMask& piece) const {
    if (piece.blocks == 0 || piece.width > 5 || piece.height > 5) return 0;
    const CellMask free = Free();
    CellMask anchors = m_Corners[piece.width - 1][piece.height - 1];
    // Shifting the free cells right by a block's offset sets bit c exactly when cell c + offset is
    // free. ANDing this over the blocks leaves the corners where the whole piece fits, and the
    // loop stops early once none is left.
    for (int i = 0; i < piece.blocks && anchors; ++i) anchors &= free >> piece.offsets[i];
    return anchors;
}

bool BitBoard::FitsAt(const PieceMask& piece, int x, int y) const {
    const int cx = x - piece.pivotX, cy = y - piece.pivotY;
    if (piece.blocks == 0 || cx < 0 || cy < 0 || cx + piece.width > m_Width || cy + piece.height > m_Height) return false;
    return ((piece.cells << Bit(cx, cy)) & m_Cells) == 0;
}

Placement BitBoard::Place(const PieceMask& piece, int x, int y) const {
    Placement p;
    p.before = m_Cells | (piece.cells << Bit(x, y));
    // Only the lines through the piece can have been completed by it.
    CellMask cleared = 0;
    // Rows and columns are both tested against the board before any clear, so a cell where two
    // completed lines cross counts for both.
    for (int row = y; row < y + piece.height; ++row)
        if (((p.before >> Bit(0, row)) & m_Row) == m_Row) {
            p.rows |= static_cast<uint16_t>(1u << row);
            cleared |= RowMask(row);
        }
    for (int column = x; column < x + piece.width; ++column)
        if (((p.before >> column) & m_Column) == m_Column) {
            p.columns |= static_cast<uint16_t>(1u << column);
            cleared |= ColumnMask(column);
        }
    p.after = p.before & ~cleared;
    return p;
}

namespace {

// The mask must not be zero, since __builtin_ctzll is undefined for zero; FitsAnywhere returns
// before calling this with no anchors.
int LowestBit(CellMask m) {
    const auto low = static_cast<uint64_t>(m);
    return low ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<uint64_t>(m >> 64));
}

}  // namespace

bool FitsAnywhere(const BitBoard& board, const PieceMask& piece, int& outX, int& outY) {
    outX = outY = 0;
    CellMask anchors = board.Anchors(piece);
    // The pivot itself must lie on the board, also when it is not one of the piece's blocks.
    if (piece.pivotX < 0 || piece.pivotY < 0 || piece.pivotX >= piece.width || piece.pivotY >= piece.height) {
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
    const int bit = LowestBit(anchors);
    // Bit 25 is 2 * 11 + 3, so the corner is (3, 2); adding the pivot's place in the box gives the
    // cell to report.
    outX = bit % BitBoard::kStride + piece.pivotX;
    outY = bit / BitBoard::kStride + piece.pivotY;
    return true;
}

}  // namespace bf
