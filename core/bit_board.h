// The rules kernel: the board as a 128-bit occupancy mask and pieces as masks of their blocks,
// so "does it fit", "where does it fit" and "what clears" are a few shifts and ANDs. Pure and
// headless: the board grid, the no-move test, bots and simulators all ask it.
//
// Cell (x, y) (y from the top) is bit y * kStride + x. Rows are kStride = 11 bits apart, one more
// than the widest board: the spare column is never free, so a shifted piece cannot wrap from the
// end of a row into the next one.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "core/board_rules.h"

namespace bf {

using CellMask = unsigned __int128;

inline int Popcount(CellMask m) {
    return __builtin_popcountll(static_cast<uint64_t>(m)) + __builtin_popcountll(static_cast<uint64_t>(m >> 64));
}
// The lowest set bit's index; m must not be 0.
inline int LowestBit(CellMask m) {
    const auto low = static_cast<uint64_t>(m);
    return low ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<uint64_t>(m >> 64));
}
// The set bits of a line set (rows or columns): a table, where a plain popcount becomes a library
// call on a processor without the instruction.
inline constexpr auto kLineCounts = [] {
    std::array<uint8_t, 1024> counts{};
    for (std::size_t v = 1; v < counts.size(); ++v) counts[v] = static_cast<uint8_t>(counts[v >> 1] + (v & 1));
    return counts;
}();
inline int LineCount(uint16_t lines) { return kLineCounts[lines & 0x3FF]; }
template <class F>
void ForEachBit(CellMask m, F&& f) {
    for (; m; m &= m - 1) f(LowestBit(m));
}

// A piece in one orientation: its blocks relative to the top-left corner of its bounding box,
// and where the shape matrix's pivot cell lies from that corner.
struct PieceMask {
    CellMask cells = 0;
    int width = 0, height = 0;   // of the bounding box
    int pivotX = 0, pivotY = 0;  // the pivot cell, from the box's top-left corner
    int blocks = 0;
    uint8_t offsets[25] = {};  // bit of each block from the corner, in block order

    // The blocks of the shape matrix in reading order, the matrix cell (pivotX, pivotY) being the
    // pivot.
    static PieceMask Of(const ShapeMatrix& m, int pivotX, int pivotY);
    // The blocks at these matrix cells (x, y), in this order: a template's blocks turned with
    // its matrix keep their own order, so block k of a live piece is offsets[k].
    static PieceMask Of(std::span<const std::pair<int, int>> cells, int pivotX, int pivotY);
};

// The completed lines of an occupancy, as bits (bit y: row y; bit x: column x) and as masks of
// their cells.
struct FullLines {
    uint16_t rows = 0, columns = 0;
    CellMask rowCells = 0, columnCells = 0;
    int Count() const { return LineCount(rows) + LineCount(columns); }
};

// A placement of the kernel: the board with the piece, the lines that are full then and the
// occupancy after they are cleared (what the blocks carry, ice among it, is the turn's:
// core/turn.h).
struct Placement {
    CellMask before = 0, after = 0;
    uint16_t rows = 0, columns = 0;  // bit y: row y; bit x: column x
    int Lines() const { return LineCount(rows) + LineCount(columns); }
};

class BitBoard {
public:
    static constexpr int kStride = 11;
    static constexpr int kMaxSide = 10;

    BitBoard() = default;              // no cells at all
    BitBoard(int width, int height);  // sides are cut to 1..kMaxSide

    int Width() const { return m_Size->width; }
    int Height() const { return m_Size->height; }
    CellMask Cells() const { return m_Cells; }
    CellMask Free() const { return m_Size->inside & ~m_Cells; }

    static int Bit(int x, int y) { return y * kStride + x; }
    static CellMask CellBit(int x, int y) { return CellMask{1} << Bit(x, y); }
    bool Occupied(int x, int y) const { return (m_Cells >> Bit(x, y)) & 1; }
    void Set(int x, int y, bool occupied);
    void SetCells(CellMask cells) { m_Cells = cells & m_Size->inside; }

    // Every top-left corner where the piece's box lies on the board with all its blocks on free
    // cells, as bits of the corner cells.
    CellMask Anchors(const PieceMask& piece) const;
    bool FitsAnywhere(const PieceMask& piece) const { return Anchors(piece) != 0; }
    // Whether the piece fits with its pivot on (x, y).
    bool FitsAt(const PieceMask& piece, int x, int y) const;
    // Whether the piece fits with its box's top-left corner on bit `corner`: one of Anchors().
    bool FitsCorner(const PieceMask& piece, int corner) const {
        if (piece.blocks == 0 || piece.width > 5 || piece.height > 5 || corner < 0 || corner >= Bit(0, kMaxSide)) return false;
        return ((m_Size->corners[piece.width - 1][piece.height - 1] >> corner) & 1) && ((piece.cells << corner) & m_Cells) == 0;
    }
    // Every full row and column of `occupied` (cells of this board), whatever filled them.
    FullLines Full(CellMask occupied) const;
    // The piece with its box's top-left corner on bit `corner`, which must be one of Anchors().
    Placement Place(const PieceMask& piece, int corner) const {
        const CellMask before = m_Cells | (piece.cells << corner);
        const FullLines lines = Full(before);
        return {before, before & ~(lines.rowCells | lines.columnCells), lines.rows, lines.columns};
    }
    CellMask RowMask(int y) const { return m_Size->row << Bit(0, y); }
    CellMask ColumnMask(int x) const { return m_Size->column << x; }
    // Every cell of the rows and columns whose bits are set.
    CellMask LineCells(uint16_t rows, uint16_t columns) const;

private:
    // What follows from the board's size alone: made once per size and shared, so a board is its
    // cells and a pointer (a search copies boards by the thousand).
    struct Size {
        int width = 0, height = 0;
        CellMask inside = 0, row = 0, column = 0;  // the cells; row 0; column 0
        // The line tests: cells of a narrower board's missing columns (rows) that count as filled,
        // the first cell of each row and the spare cell after it.
        CellMask rowFill = 0, columnFill = 0, rowStarts = 0, spare = 0;
        CellMask corners[5][5] = {};  // [box width - 1][box height - 1]: corners keeping the box on the board
    };
    static const Size& SizeOf(int width, int height);  // 0 × 0 included

    const Size* m_Size = &SizeOf(0, 0);
    CellMask m_Cells = 0;
};

inline FullLines BitBoard::Full(CellMask occupied) const {
    // A row: adding 1 at its first cell carries into the spare cell after it exactly when all ten
    // are set (a narrower board's missing columns count as set).
    const Size& size = *m_Size;
    const CellMask rowSpare = ((occupied | size.rowFill) + size.rowStarts) & size.spare;
    // A column: row k AND row k + 5 (55 bits on) leaves rows 0..4 in the low word, and AND-ing
    // those five leaves row 0's cell set exactly when its column's ten are.
    const CellMask down = occupied | size.columnFill;
    uint64_t folded = static_cast<uint64_t>(down) & static_cast<uint64_t>(down >> (5 * kStride));
    folded &= (folded >> kStride) & (folded >> (2 * kStride)) & (folded >> (3 * kStride)) & (folded >> (4 * kStride));
    const auto columns = static_cast<uint16_t>(folded & static_cast<uint64_t>(size.row));
    if (!rowSpare && !columns) return {};
    FullLines lines;
    const CellMask rowStarts = rowSpare >> (kStride - 1);
    lines.rowCells = (rowSpare - rowStarts) & size.inside;  // the ten bits below each carry
    lines.columnCells = columns * size.column;              // each column's bit spread down it
    // Row y's start is bit 11y: a multiply gathers bits 0, 11 … 55 of the low word to 54 + y, and
    // 66 … 99 (from the high word) to 30 + y − 6; no two of its products meet.
    constexpr uint64_t gatherLow = (1ull << 54) | (1ull << 44) | (1ull << 34) | (1ull << 24) | (1ull << 14) | (1ull << 4);
    constexpr uint64_t gatherHigh = (1ull << 30) | (1ull << 20) | (1ull << 10) | 1ull;
    const auto low = static_cast<uint64_t>(rowStarts), high = static_cast<uint64_t>(rowStarts >> 64) >> 2;
    lines.rows = static_cast<uint16_t>((((low * gatherLow) >> 54) & 0x3F) | ((((high * gatherHigh) >> 30) & 0xF) << 6));
    lines.columns = columns;
    return lines;
}

// The fit test as the game asks it: anchors (the pivot's cell) in reading order from the top
// left. True as soon as two anchors fit, or when exactly one did (its cell in outX, outY); false
// with (0, 0) when none.
bool FitsAnywhere(const BitBoard& board, const PieceMask& piece, int& outX, int& outY);

}  // namespace bf
