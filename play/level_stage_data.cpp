/*
 * Answers questions about one stage's rules: whether its objective is met, what is left to collect
 * per colour, which pieces to deal, and how to log it. The fields are read as they stand; only the
 * colour map is cached.
 */
#include "play/level_stage_data.h"

#include <fmt/format.h>

#include <algorithm>

namespace bf {

bool LevelStageData::ObjectiveMet(int score, std::span<const int> collectLeft) const {
    switch (ObjectiveType()) {
        // The empty check matters because ScoreTarget gives 0 for an empty list, which a score of
        // 0 would already reach.
        case ObjectiveTypes::Score: return !objective_values.empty() && score >= ScoreTarget();
        case ObjectiveTypes::CollectColor:
            // An empty span counts as met, since all_of is true over no elements.
            return std::all_of(collectLeft.begin(), collectLeft.end(), [](int left) { return left < 1; });
    }
    return false;
}

const OrderedDict<BlockColor, int>& LevelStageData::CollectTargets() const {
    // Built once and kept, so objective_values must be final before the first call; a later change
    // to it does not reach the map.
    if (!collectTargets) {
        collectTargets.emplace();
        for (std::size_t i = 0; i < objective_values.size(); ++i)
            collectTargets->Set(static_cast<BlockColor>(i + 1), objective_values[i]);
    }
    return *collectTargets;
}

PieceSpawnPatternData LevelStageData::GetPiecePattern() const {
    if (piece_pattern_id > 0) return PieceSpawnPattern::GetLevelSpawnPattern(piece_pattern_id);
    return PieceSpawnPatternData(custom_available_pieces);
}

std::string LevelStageData::ToString() const {
    const char* type = ObjectiveType() == ObjectiveTypes::Score          ? "Score"
                       : ObjectiveType() == ObjectiveTypes::CollectColor ? "CollectColor"
                                                                         : "Unknown";
    const std::string first = objective_values.empty() ? std::string() : std::to_string(objective_values[0]);
    return fmt::format("id {0}, {1}, objective_values:{2}", id, type, first);
}

}  // namespace bf
