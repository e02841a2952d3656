#include "play/piece_spawn_pattern.h"

#include <fmt/format.h>

#include "base/const.h"
#include "core/reference_block.h"
#include "platform/runtime/log.h"
#include "platform/storage/resources.h"
#include "services/analytics/remote_config_helper.h"

namespace bf {
namespace {

// The two tables load apart: the level patterns hold no choice, so a content check may read
// them early; the Arcade tiers wait for their first use, when the remote switch has its value.
struct Tables {
    bool arcadeLoaded = false;
    bool levelsLoaded = false;
    std::string arcadeSource;
    std::vector<PieceSpawnPatternData> arcade;
    std::vector<PieceSpawnPatternData> levels;
};

Tables& State() {
    static Tables tables;
    return tables;
}

// Reads a table and refuses what cannot be dealt: a piece id without a usable template leaves
// its pattern (a pattern left with none is dealt as the game's fallback). Patterns keep their
// places, since levels find theirs by number.
std::vector<PieceSpawnPatternData> ReadTable(const char* path, bool rising) {
    std::vector<PieceSpawnPatternData> table;
    if (!Resources::LoadRecord(path, table)) return table;  // reported
    if (table.empty()) Resources::ReportFault(path, "", "holds no pattern");
    const ReferenceBlock& pieces = ReferenceBlock::Instance();
    for (std::size_t i = 0; i < table.size(); ++i) {
        auto& available = table[i].availablePieces;
        std::vector<int> kept;
        for (std::size_t k = 0; k < available.size(); ++k) {
            if (pieces.IsDealable(available[k])) kept.push_back(available[k]);
            else Resources::ReportFault(path, fmt::format("[{}].availablePieces[{}]", i, k), fmt::format("piece {} has no usable template; it is not dealt", available[k]));
        }
        if (kept.empty()) Resources::ReportFault(path, fmt::format("[{}].availablePieces", i), "no piece to deal");
        available = std::move(kept);
        // A tier is left once the score reaches its goal, so goals must rise.
        if (rising && i > 0 && table[i].scoreGoal < table[i - 1].scoreGoal)
            Resources::ReportFault(path, fmt::format("[{}].scoreGoal", i), fmt::format("{} is below the previous tier's {}", table[i].scoreGoal, table[i - 1].scoreGoal));
    }
    return table;
}

const std::vector<PieceSpawnPatternData>& Levels() {
    auto& state = State();
    if (!state.levelsLoaded) {
        state.levels = ReadTable(PieceSpawnPattern::kLevelFile, false);
        state.levelsLoaded = true;
    }
    return state.levels;
}

}  // namespace

const char* PieceSpawnPattern::ArcadeFile(int remoteValue) {
    return remoteValue == 1 ? kAlternateArcadeFile : kArcadeFile;
}

void PieceSpawnPattern::Load() {
    const int remote = RemoteConfigHelper::GetInt(Const::RMCF_PIECE_SPAWN_PATT, 0);
    Log::Info("Spawn patterns: remote {} = {}", Const::RMCF_PIECE_SPAWN_PATT, remote);
    Load(remote);
}

void PieceSpawnPattern::Load(int remoteValue) {
    auto& state = State();
    if (remoteValue == 1) Log::Info("Alternate pattern will be used");
    state.arcadeSource = ArcadeFile(remoteValue);
    state.arcade = ReadTable(state.arcadeSource.c_str(), true);
    state.arcadeLoaded = true;
    Levels();
}

void PieceSpawnPattern::CheckFiles() {
    ReadTable(kArcadeFile, true);
    ReadTable(kAlternateArcadeFile, true);
    Levels();
}

const std::vector<PieceSpawnPatternData>& PieceSpawnPattern::data() {
    if (!State().arcadeLoaded) Load();
    return State().arcade;
}

const std::vector<PieceSpawnPatternData>& PieceSpawnPattern::levelData() { return Levels(); }

// Unlike data(), this does not start a load.
const std::string& PieceSpawnPattern::ArcadeSource() { return State().arcadeSource; }

const PieceSpawnPatternData& PieceSpawnPattern::GetLevelSpawnPattern(int level) {
    const auto& table = levelData();
    if (table.empty()) {
        // Only a broken install gets here; single blocks keep the game playable.
        static const PieceSpawnPatternData kSingles(std::vector<int>{1, 1, 1});
        Log::Error("Spawn patterns: no level patterns; pattern {} falls back to single blocks", level);
        return kSingles;
    }
    // Levels count from 1. With 20 entries, level 20 reads entry 19, level 25 gets the last entry,
    // and level 0 gives index -1 and so the first.
    const int index = level - 1;
    if (index < 0 || index >= static_cast<int>(table.size())) {
        Log::Error("Error: array out of bound, index {}", index);
        return index < 0 ? table.front() : table.back();
    }
    return table[static_cast<std::size_t>(index)];
}

}  // namespace bf
