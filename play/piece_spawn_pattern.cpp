#include "play/piece_spawn_pattern.h"

#include "base/const.h"
#include "platform/runtime/log.h"
#include "platform/storage/resources.h"
#include "profile/user.h"
#include "services/analytics/remote_config_helper.h"

namespace bf {
namespace {

struct Tables {
    bool loaded = false;
    std::string arcadeSource;
    std::vector<PieceSpawnPatternData> arcade;
    std::vector<PieceSpawnPatternData> levels;
};

Tables& State() {
    static Tables tables;
    return tables;
}

std::vector<PieceSpawnPatternData> ReadTable(const char* path) {
    std::vector<PieceSpawnPatternData> table;
    if (!Resources::LoadRecord(path, table)) Log::Error("Spawn patterns: {} could not be loaded", path);
    else if (table.empty()) Log::Error("Spawn patterns: {} holds no pattern", path);
    return table;
}

void EnsureLoaded() {
    if (!State().loaded) PieceSpawnPattern::Load();
}

}  // namespace

const char* PieceSpawnPattern::ArcadeFile(int remoteValue) {
    return remoteValue == 1 ? kAlternateArcadeFile : kArcadeFile;
}

void PieceSpawnPattern::Load() {
    JsonMapperSetup::Initialize();
    const int remote = RemoteConfigHelper::GetInt(Const::RMCF_PIECE_SPAWN_PATT, 0);
    Log::Info("Spawn patterns: remote {} = {}", Const::RMCF_PIECE_SPAWN_PATT, remote);
    Load(remote);
}

void PieceSpawnPattern::Load(int remoteValue) {
    JsonMapperSetup::Initialize();
    auto& state = State();
    if (remoteValue == 1) Log::Info("Alternate pattern will be used");
    state.arcadeSource = ArcadeFile(remoteValue);
    state.arcade = ReadTable(state.arcadeSource.c_str());
    state.levels = ReadTable(kLevelFile);
    state.loaded = true;
}

const std::vector<PieceSpawnPatternData>& PieceSpawnPattern::data() {
    EnsureLoaded();
    return State().arcade;
}

const std::vector<PieceSpawnPatternData>& PieceSpawnPattern::levelData() {
    EnsureLoaded();
    return State().levels;
}

const std::string& PieceSpawnPattern::ArcadeSource() { return State().arcadeSource; }

const PieceSpawnPatternData& PieceSpawnPattern::GetLevelSpawnPattern(int level) {
    const auto& table = levelData();
    if (table.empty()) {
        // Only a broken install gets here; single blocks keep the game playable.
        static const PieceSpawnPatternData kSingles(std::vector<int>{1, 1, 1});
        Log::Error("Spawn patterns: no level patterns; pattern {} falls back to single blocks", level);
        return kSingles;
    }
    const int index = level - 1;
    if (index < 0 || index >= static_cast<int>(table.size())) {
        Log::Error("Error: array out of bound, index {}", index);
        return index < 0 ? table.front() : table.back();
    }
    return table[static_cast<std::size_t>(index)];
}

}  // namespace bf
