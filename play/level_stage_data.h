// One authored Level-mode stage: objective, lose condition, difficulty, starting board and the
// spawn pattern of its pieces. The stage table itself ("Data/LevelStages.json") lives with the
// Level mode.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/const.h"
#include "platform/storage/json_mapper.h"
#include "platform/storage/ordered_dict.h"
#include "play/piece_spawn_pattern.h"

namespace bf {

struct LevelStageData {
    enum class ObjectiveTypes : int32_t { Score = 0, CollectColor = 1 };
    // Read as bits: time bombs appear when the Killbomb bit is set.
    enum class LoseConditions : int32_t { None = 0, Timed = 1, Killbomb = 2 };

    int id = 0;
    int objective_id = 0;
    // Score: entry 0 is the target. CollectColor: blocks to clear per colour, Red first.
    std::vector<int> objective_values;
    int lose_condition = 0;
    int difficult = 0;
    std::string board;  // board text map; empty = an empty board
    int piece_pattern_id = 0;  // 0: custom_available_pieces
    std::vector<int> custom_available_pieces;
    int version = 0;
    int board_width = 10;
    int board_height = 10;

    ObjectiveTypes ObjectiveType() const { return static_cast<ObjectiveTypes>(objective_id); }
    LoseConditions LoseCondition() const { return static_cast<LoseConditions>(lose_condition); }

    // The objective's rule, the one the game screen and the headless game both play by: a Score
    // stage is won once the score reaches its target (entry 0, at least 1), a CollectColor stage
    // once no colour has a block left to clear (`collectLeft`, Red first).
    bool ObjectiveMet(int score, std::span<const int> collectLeft) const;
    int ScoreTarget() const { return objective_values.empty() ? 0 : std::max(1, objective_values[0]); }

    // Colour i + 1 → objective_values[i], in that order; built on first use.
    const OrderedDict<BlockColor, int>& CollectTargets() const;

    // The level pattern numbered piece_pattern_id, or a pattern of custom_available_pieces.
    PieceSpawnPatternData GetPiecePattern() const;

    // "id {0}, {1}, objective_values:{2}" for logs.
    std::string ToString() const;

private:
    mutable std::optional<OrderedDict<BlockColor, int>> collectTargets;
};
BF_JSON_RECORD(LevelStageData, id, objective_id, objective_values, lose_condition, difficult, board, piece_pattern_id,
               custom_available_pieces, version, board_width, board_height)

}  // namespace bf
