// The record of one board cell or one piece block. Records are shared by reference: the board,
// the piece and the saved game hold the very same object, so every change is already saved.
#pragma once

#include <memory>
#include <vector>

#include "base/const.h"
#include "platform/storage/json_mapper.h"

namespace bf {

struct TileData {
    BlockType type = BlockType::None;
    BlockColor color = BlockColor::Unset;
    BlockModifier mod = BlockModifier::None;
    int gem = 0;
    int time = -1;  // turns left for a time bomb; -1 = not set

    TileData() = default;
    TileData(BlockType t, BlockColor c, BlockModifier m, int g) : type(t), color(c), mod(m), gem(g) {}

    // Empties the cell; colour, modifier and time stay as they were.
    void Clear() {
        type = BlockType::None;
        gem = 0;
    }
    // Copies type, colour, modifier and gem (not time).
    void SetData(const TileData& other) { SetData(other.type, other.color, other.mod, other.gem); }
    void SetData(BlockType t, BlockColor c, BlockModifier m, int g) {
        type = t;
        color = c;
        mod = m;
        gem = g;
    }
};
BF_JSON_RECORD(TileData, type, color, mod, gem, time)

using TileRef = std::shared_ptr<TileData>;
// A grid indexed [x][y]: x the column from the left, y the row from the top.
using TileGrid = std::vector<std::vector<TileRef>>;

inline TileGrid MakeTileGrid(int width, int height) {
    TileGrid grid(width, std::vector<TileRef>(height));
    for (auto& column : grid)
        for (auto& cell : column) cell = std::make_shared<TileData>();
    return grid;
}

}  // namespace bf
