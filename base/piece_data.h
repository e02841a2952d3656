// The saved record of one held piece: which template, which slot, one block record per block
// and the orientation.
#pragma once

#include <vector>

#include "base/tile_data.h"

namespace bf {

struct PieceData {
    int piece_id = 0;
    int hold_id = 0;
    std::vector<TileRef> blocksData;
    Orientation rotation = Orientation::Up;

    PieceData() = default;
    explicit PieceData(int id) : piece_id(id) {}

    // `blockCount` fresh records (one per block of the template); record `gemPlacement` (-1:
    // none) is a gem.
    void MakeBlockData(int blockCount, int gemPlacement, int gemValue);
    void AddIce(int blockID);
};
BF_JSON_RECORD(PieceData, piece_id, hold_id, blocksData, rotation)

using PieceRef = std::shared_ptr<PieceData>;

}  // namespace bf
