#include "base/piece_data.h"

#include "core/reference_block.h"

namespace bf {

void PieceData::MakeBlockData(int gemPlacement, int gemValue) {
    const int count = ReferenceBlock::Instance().BlockCount(piece_id);
    blocksData.clear();
    for (int i = 0; i < count; ++i) {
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
