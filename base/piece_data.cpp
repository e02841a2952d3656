/*
 * Builds the block records of a held piece and freezes single ones; MakeBlockData replaces the
 * whole list, so AddIce has to come after it or the ice is lost.
 */
#include "base/piece_data.h"

namespace bf {

void PieceData::MakeBlockData(int blockCount, int gemPlacement, int gemValue) {
    blocksData.clear();
    for (int i = 0; i < blockCount; ++i) {
        // Colour stays Unset here; only type and gem are filled.
        auto record = std::make_shared<TileData>();
        if (gemPlacement >= 0 && gemPlacement == i) {
            record->type = BlockType::Gem;
            record->gem = gemValue;
        } else {
            record->type = BlockType::Normal;
        }
        blocksData.push_back(std::move(record));
    }
}

void PieceData::AddIce(int blockID) {
    if (blockID >= 0 && blockID < static_cast<int>(blocksData.size())) blocksData[blockID]->mod = BlockModifier::Frozen;
}

}  // namespace bf
