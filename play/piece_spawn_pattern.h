// Spawn patterns: which pieces a batch is built from and how often a dealt piece is iced.
// Two tables from packaged JSON: the Arcade tiers (chosen by score; the remote value
// "piece_spawn_pattern" picks one of two curves) and the level patterns (by number).
#pragma once

#include <string>
#include <vector>

#include "platform/storage/json_mapper.h"

namespace bf {

struct PieceSpawnPatternData {
    int id = 0;
    int scoreGoal = 0;                 // Arcade: the tier is left once the score reaches it
    std::vector<int> availablePieces;  // piece ids of one batch; a repeated id raises its share
    float iceBlockSpawnChance = 0;     // 0 or less: never

    PieceSpawnPatternData() = default;
    // A pattern of the given pieces only: id 0, no score goal, no ice.
    explicit PieceSpawnPatternData(std::vector<int> pieces) : availablePieces(std::move(pieces)) {}
};
BF_JSON_RECORD(PieceSpawnPatternData, id, scoreGoal, availablePieces, iceBlockSpawnChance)

class PieceSpawnPattern {
public:
    static inline const char* const kArcadeFile = "Data/PieceSpawnPattern_A.json";
    static inline const char* const kAlternateArcadeFile = "Data/PieceSpawnPattern.json";
    static inline const char* const kLevelFile = "Data/PieceSpawnPatternLevels.json";

    // The Arcade tiers in order of rising scoreGoal; the first use (the first batch of the first
    // Arcade game) reads the remote switch and fixes the file for the run.
    static const std::vector<PieceSpawnPatternData>& data();
    // The level patterns (number k is entry k − 1), read on first use; they hold no choice.
    static const std::vector<PieceSpawnPatternData>& levelData();

    // Level pattern number `level`; a number outside the table is a content fault: logged and
    // clamped to the table.
    static const PieceSpawnPatternData& GetLevelSpawnPattern(int level);

    // Reads the remote switch and the Arcade tiers (what the first use of data does), and the
    // level patterns if not yet read. The choice holds for the rest of the run unless Load is
    // called again.
    static void Load();
    static void Load(int remoteValue);
    // Checks both Arcade files without choosing one (the tiers in use stay as they are, or unread)
    // and reads the level patterns.
    static void CheckFiles();
    // The Arcade file for a remote value: only exactly 1 selects the alternate curve.
    static const char* ArcadeFile(int remoteValue);
    // The Arcade file in use, empty before loading.
    static const std::string& ArcadeSource();
};

}  // namespace bf
