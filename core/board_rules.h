// The rule computations of the puzzle, as plain functions over shape matrices and cell grids:
// no objects, no drawing, so they stay cheap and tests call them directly.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/tile_data.h"

namespace bf {

// A piece's 5 × 5 shape: [row y from the top][column x from the left], >= 1 means a block.
using ShapeMatrix = std::array<std::array<int, 5>, 5>;

// One clockwise quarter turn about the centre cell (2, 2): new[c][4 - r] = old[r][c].
ShapeMatrix RotateClockwise(const ShapeMatrix& m);

// The fit test over any occupancy: anchors row by row from the top, left to right; the matrix
// cell (pivotX, pivotY) is laid on the anchor. True as soon as two anchors fit, or when
// exactly one did after the whole scan (its cell in outX, outY); false with (0, 0) when none.
template <class Occupied>
bool FitsAnywhere(const ShapeMatrix& m, int pivotX, int pivotY, int width, int height, Occupied occupied, int& outX,
                  int& outY) {
    outX = outY = 0;
    int count = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool fits = true;
            for (int py = 0; py < 5 && fits; ++py) {
                for (int px = 0; px < 5; ++px) {
                    if (m[py][px] < 1) continue;
                    const int bx = x + px - pivotX, by = y + py - pivotY;
                    if (bx < 0 || by < 0 || bx >= width || by >= height || occupied(bx, by)) {
                        fits = false;
                        break;
                    }
                }
            }
            if (!fits) continue;
            outX = x;
            outY = y;
            if (++count >= 2) return true;
        }
    }
    if (count == 0) outX = outY = 0;
    return count == 1;
}

// Points for n lines cleared at once: n(n + 1)/2 × perLine.
constexpr int RowClearScore(int lines, int perLine = 10) { return lines * (lines + 1) * perLine / 2; }

// The board text map: rows separated by ",\r\n", ",\n" or ", "; cells by spaces; a token is
// one digit per field (type, colour, then optionally modifier). A map that is not well formed
// (row or token count, short token, non-digit, value out of range) is refused with a message
// and nothing is returned, so the board is never touched by a broken map.
std::optional<TileGrid> ParseBoardMap(std::string_view text, int width, int height, std::string& error);

// The writer of the level editor's format: three digits and a space per cell, ",\n" after
// every row but the last.
std::string WriteBoardMap(const TileGrid& grid);

// One step of the clear sweep: the cells cleared together before the step's sound and wait.
struct SweepStep {
    std::vector<std::pair<int, int>> cells;  // (x, y) in clearing order
};

// The order of the sweep after a drop: full rows vanish one at a time from the top, full
// columns are wiped downward a cell per step; a lone full column goes in one step.
std::vector<SweepStep> PlanSweep(const std::vector<int>& rows, const std::vector<int>& columns, int width, int height);

}  // namespace bf
