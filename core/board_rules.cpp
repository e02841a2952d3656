/*
 * Turns piece shapes, reads and writes the board's text map, and orders the sweep of cleared
 * lines. Each function works from its arguments alone and keeps no state between calls.
 * ParseBoardMap splits the text into rows and the rows into tokens, and hands back its grid only
 * when every cell has passed. PlanSweep and SweepSteps decide the same cases separately, so a
 * change to the order of the sweep has to be made in both.
 */
#include "core/board_rules.h"

#include <algorithm>
#include <tuple>

namespace bf {

ShapeMatrix RotateClockwise(const ShapeMatrix& m) {
    ShapeMatrix turned{};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) turned[c][4 - r] = m[r][c];
    return turned;
}

void RotateCellsClockwise(std::vector<std::pair<int, int>>& cells) {
    // The pair on the right is built before either name is assigned, so the old x survives the
    // write to x. The cell (1, 0) goes to (4, 1), matching what RotateClockwise does to m[0][1].
    for (auto& [x, y] : cells) std::tie(x, y) = std::pair{4 - y, x};
}

namespace {

// Splits at any of the separators, dropping empty pieces.
std::vector<std::string_view> SplitRows(std::string_view text) {
    static constexpr std::string_view separators[] = {",\r\n", ",\n", ", "};
    std::vector<std::string_view> rows;
    size_t start = 0, pos = 0;
    while (pos < text.size()) {
        size_t matched = 0;
        for (auto sep : separators)
            if (text.substr(pos, sep.size()) == sep) {
                matched = sep.size();
                break;
            }
        if (matched == 0) {
            ++pos;
            continue;
        }
        // Two separators in a row, or one at either end, add no row. The views point into the
        // caller's text, which has to outlive them.
        if (pos > start) rows.push_back(text.substr(start, pos - start));
        pos += matched;
        start = pos;
    }
    if (start < text.size()) rows.push_back(text.substr(start));
    return rows;
}

std::vector<std::string_view> SplitSpaces(std::string_view row) {
    std::vector<std::string_view> tokens;
    size_t pos = 0;
    while (pos < row.size()) {
        const size_t next = row.find(' ', pos);
        const size_t end = next == std::string_view::npos ? row.size() : next;
        if (end > pos) tokens.push_back(row.substr(pos, end - pos));
        pos = end + 1;
    }
    return tokens;
}

}  // namespace

std::optional<TileGrid> ParseBoardMap(std::string_view text, int width, int height, std::string& error) {
    const auto rows = SplitRows(text);
    if (static_cast<int>(rows.size()) != height) {
        error = "board map has " + std::to_string(rows.size()) + " rows, expected " + std::to_string(height);
        return std::nullopt;
    }
    TileGrid grid = MakeTileGrid(width, height);
    for (int y = 0; y < height; ++y) {
        const auto tokens = SplitSpaces(rows[y]);
        if (static_cast<int>(tokens.size()) != width) {
            error = "board map row " + std::to_string(y) + " has " + std::to_string(tokens.size()) + " cells, expected " +
                    std::to_string(width);
            return std::nullopt;
        }
        for (int x = 0; x < width; ++x) {
            const std::string_view token = tokens[x];
            // Written only for a fault: a map is read at every turn of a scripted game.
            auto fault = [&](const char* what) {
                error = "board map cell (" + std::to_string(x) + ", " + std::to_string(y) + ") '" + std::string(token) + "': " + what;
                return std::nullopt;
            };
            if (token.size() < 2) return fault("a cell needs at least two digits");
            const size_t used = std::min<size_t>(token.size(), 3);
            for (size_t i = 0; i < used; ++i)
                if (token[i] < '0' || token[i] > '9') return fault("not a digit");
            // A two-digit token has modifier 0. The digits were checked above, so no value is
            // negative and only the upper bounds are left to test.
            const int type = token[0] - '0', color = token[1] - '0', mod = used >= 3 ? token[2] - '0' : 0;
            if (type > static_cast<int>(BlockType::KillBomb) || color > static_cast<int>(BlockColor::Diamond) ||
                mod > static_cast<int>(BlockModifier::Frozen))
                return fault("value out of range");
            const auto t = static_cast<BlockType>(type);
            *grid[x][y] = TileData(t, static_cast<BlockColor>(color), static_cast<BlockModifier>(mod),
                                   t == BlockType::Gem ? Const::DEFAULT_GEM_VALUE : 0);
        }
    }
    return grid;
}

// The grid is indexed by column first, so the height comes from column 0, read only when there is
// one. The gem value is not written: ParseBoardMap gives each Gem cell DEFAULT_GEM_VALUE.
std::string WriteBoardMap(const TileGrid& grid) {
    std::string out;
    const int width = static_cast<int>(grid.size());
    const int height = width ? static_cast<int>(grid[0].size()) : 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const TileData& t = *grid[x][y];
            out += static_cast<char>('0' + static_cast<int>(t.type));
            out += static_cast<char>('0' + static_cast<int>(t.color));
            out += static_cast<char>('0' + static_cast<int>(t.mod));
            out += ' ';
        }
        if (y + 1 < height) out += ",\n";
    }
    return out;
}

std::vector<SweepStep> PlanSweep(uint16_t rows, uint16_t columns, int width, int height) {
    std::vector<SweepStep> steps;
    auto full = [](uint16_t lines, int i) { return ((lines >> i) & 1) != 0; };
    // The mask has exactly one bit here, so __builtin_ctz, undefined for 0, gets a valid value:
    // 0b100 gives x = 2.
    if (rows == 0 && __builtin_popcount(columns) == 1) {
        SweepStep step;
        for (int y = 0; y < height; ++y) step.cells.emplace_back(__builtin_ctz(columns), y);
        steps.push_back(std::move(step));
        return steps;
    }
    for (int y = 0; y < height; ++y) {
        // With no full column, a row that is not full makes no step. With one, each y makes a
        // step, since the column loses a cell there.
        if (!full(rows, y) && columns == 0) continue;
        SweepStep step;
        if (full(rows, y))
            for (int x = 0; x < width; ++x) step.cells.emplace_back(x, y);
        for (int x = 0; x < width; ++x)
            if (full(columns, x)) step.cells.emplace_back(x, y);
        steps.push_back(std::move(step));
    }
    return steps;
}

// Height 9 with rows 3 and 5 full gives 2 steps; add a full column and it gives 9. The count
// agrees with PlanSweep only while the row mask has no bit at or above height.
int SweepSteps(uint16_t rows, uint16_t columns, int height) {
    const int fullRows = __builtin_popcount(rows), fullColumns = __builtin_popcount(columns);
    if (fullRows == 0 && fullColumns == 1) return 1;
    return fullColumns > 0 ? height : fullRows;
}

}  // namespace bf
