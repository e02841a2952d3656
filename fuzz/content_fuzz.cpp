// The records the content files map into: any text maps, or fails with a message.
#include <string>
#include <vector>

#include "core/reference_block.h"
#include "fuzz/fuzz_support.h"
#include "play/level_stage_data.h"
#include "play/piece_spawn_pattern.h"
#include "services/ads/custom_mediation.h"

namespace {

template <class T>
void Map(std::string_view text) {
    T record{};
    std::string error;
    bf::FromJson(text, record, &error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = bf::fuzz::Text(data, size);
    Map<bf::ReferenceBlockData>(text);
    Map<std::vector<bf::PieceSpawnPatternData>>(text);
    Map<bf::LevelStageData>(text);
    Map<bf::AdNetworkSetting>(text);
    return 0;
}
