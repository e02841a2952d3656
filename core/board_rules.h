// The rule computations of the puzzle, as plain functions over shape matrices and cell grids:
// no objects, no drawing, so they stay cheap and tests call them directly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/tile_data.h"
#include "platform/runtime/random.h"

namespace bf {

// A piece's 5 × 5 shape: [row y from the top][column x from the left], >= 1 means a block.
using ShapeMatrix = std::array<std::array<int, 5>, 5>;

// One clockwise quarter turn about the centre cell (2, 2): new[c][4 - r] = old[r][c].
ShapeMatrix RotateClockwise(const ShapeMatrix& m);
// The same turn of a piece's block cells (x, y), each block keeping its place in the list.
void RotateCellsClockwise(std::vector<std::pair<int, int>>& cells);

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

// The order of the sweep after a drop, rows and columns as bits (bit y: row y): full rows vanish
// one at a time from the top, full columns are wiped downward a cell per step; a lone full column
// goes in one step. A cell where a full row and column cross is in its step twice.
std::vector<SweepStep> PlanSweep(uint16_t rows, uint16_t columns, int width, int height);
// How many steps that sweep takes; each is one sound and kSweepStepSeconds.
int SweepSteps(uint16_t rows, uint16_t columns, int height);
inline constexpr double kSweepStepSeconds = 0.1;

// The cell a new time bomb takes, of `cells` in reading order: up to 10,001 draws of a start
// cell, each trying the cells from there to the end; then the first plain one. −1 when no cell
// holds a plain block (the draws are skipped then: every one would fail).
template <class IsPlain>
int ChooseKillbombCell(int cells, const IsPlain& plain, RandomSource& random) {
    int first = -1;
    for (int i = 0; i < cells && first < 0; ++i)
        if (plain(i)) first = i;
    if (first < 0) return -1;
    for (int attempt = 0; attempt <= 10000; ++attempt)
        for (int i = random.Range(0, cells); i < cells; ++i)
            if (plain(i)) return i;
    return first;
}

}  // namespace bf
