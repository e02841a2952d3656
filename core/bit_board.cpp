#include "core/bit_board.h"

#include <algorithm>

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
    if (cells.empty() || cells.size() > 25) return p;
    int x0 = 5, y0 = 5, x1 = -1, y1 = -1;
    for (auto [x, y] : cells) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x0 < 0 || y0 < 0 || x1 > 4 || y1 > 4) return p;
    p.width = x1 - x0 + 1;
    p.height = y1 - y0 + 1;
    p.pivotX = pivotX - x0;
    p.pivotY = pivotY - y0;
    for (auto [x, y] : cells) {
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
        m_RowStarts |= CellBit(0, y);
        m_Spare |= CellBit(kStride - 1, y);
        for (int x = m_Width; x < kMaxSide; ++x) m_RowFill |= CellBit(x, y);
    }
    for (int y = m_Height; y < kMaxSide; ++y) m_ColumnFill |= RowMask(y);
    for (int w = 1; w <= 5; ++w)
        for (int h = 1; h <= 5; ++h) {
            CellMask corners = 0;
            if (w <= m_Width && h <= m_Height) {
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
    for (int i = 0; i < piece.blocks && anchors; ++i) anchors &= free >> piece.offsets[i];
    return anchors;
}

bool BitBoard::FitsAt(const PieceMask& piece, int x, int y) const {
    const int cx = x - piece.pivotX, cy = y - piece.pivotY;
    if (piece.blocks == 0 || cx < 0 || cy < 0 || cx + piece.width > m_Width || cy + piece.height > m_Height) return false;
    return ((piece.cells << Bit(cx, cy)) & m_Cells) == 0;
}

CellMask BitBoard::LineCells(uint16_t rows, uint16_t columns) const {
    CellMask cells = 0;
    for (int y = 0; y < m_Height; ++y)
        if ((rows >> y) & 1) cells |= RowMask(y);
    for (int x = 0; x < m_Width; ++x)
        if ((columns >> x) & 1) cells |= ColumnMask(x);
    return cells;
}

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
    outX = bit % BitBoard::kStride + piece.pivotX;
    outY = bit / BitBoard::kStride + piece.pivotY;
    return true;
}

}  // namespace bf
