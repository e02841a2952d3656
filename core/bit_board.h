// The rules kernel: the board as a 128-bit occupancy mask and pieces as masks of their blocks,
// so "does it fit", "where does it fit" and "what clears" are a few shifts and ANDs. Pure and
// headless: the board grid, the no-move test, bots and simulators all ask it.
//
// Cell (x, y) (y from the top) is bit y * kStride + x. Rows are kStride = 11 bits apart, one more
// than the widest board: the spare column is never free, so a shifted piece cannot wrap from the
// end of a row into the next one.
#pragma once

#include <cstdint>

#include "core/board_rules.h"

namespace bf {

using CellMask = unsigned __int128;

// A piece in one orientation: its blocks relative to the top-left corner of its bounding box,
// and where the shape matrix's pivot cell lies from that corner.
struct PieceMask {
    CellMask cells = 0;
    int width = 0, height = 0;   // of the bounding box
    int pivotX = 0, pivotY = 0;  // the pivot cell, from the box's top-left corner
    int blocks = 0;
    uint8_t offsets[25] = {};    // bit of each block from the corner, in reading order

    // The blocks of the shape matrix, the matrix cell (pivotX, pivotY) being the pivot.
    static PieceMask Of(const ShapeMatrix& m, int pivotX, int pivotY);
};

// What a placement does: the lines it completes and the board after they are cleared.
struct Placement {
    CellMask before = 0;  // the board with the piece, before the clear
    CellMask after = 0;   // and after it
    uint16_t rows = 0, columns = 0;  // bit y: row y was completed; bit x: column x
    int Lines() const { return __builtin_popcount(rows) + __builtin_popcount(columns); }
};

class BitBoard {
public:
    static constexpr int kStride = 11;
    static constexpr int kMaxSide = 10;

    BitBoard() = default;
    BitBoard(int width, int height);  // sides are cut to 1..kMaxSide

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    CellMask Cells() const { return m_Cells; }
    CellMask Free() const { return m_Inside & ~m_Cells; }

    static int Bit(int x, int y) { return y * kStride + x; }
    static CellMask CellBit(int x, int y) { return CellMask{1} << Bit(x, y); }
    bool Occupied(int x, int y) const { return (m_Cells >> Bit(x, y)) & 1; }
    void Set(int x, int y, bool occupied);
    void SetCells(CellMask cells) { m_Cells = cells & m_Inside; }

    // Every top-left corner where the piece's box lies on the board with all its blocks on free
    // cells, as bits of the corner cells.
    CellMask Anchors(const PieceMask& piece) const;
    bool FitsAnywhere(const PieceMask& piece) const { return Anchors(piece) != 0; }
    // Whether the piece fits with its pivot on (x, y).
    bool FitsAt(const PieceMask& piece, int x, int y) const;
    // The piece with its box's top-left corner on (x, y), which must be one of Anchors(): the
    // rows and columns through it that it completes.
    Placement Place(const PieceMask& piece, int x, int y) const;
    CellMask RowMask(int y) const { return m_Row << Bit(0, y); }
    CellMask ColumnMask(int x) const { return m_Column << x; }

private:
    int m_Width = 0, m_Height = 0;
    CellMask m_Cells = 0, m_Inside = 0, m_Row = 0, m_Column = 0;
    CellMask m_Corners[5][5] = {};  // [box width - 1][box height - 1]: corners keeping the box on the board
};

// The fit test as the game asks it: anchors (the pivot's cell) in reading order from the top
// left. True as soon as two anchors fit, or when exactly one did (its cell in outX, outY); false
// with (0, 0) when none.
bool FitsAnywhere(const BitBoard& board, const PieceMask& piece, int& outX, int& outY);

}  // namespace bf
