/*
 * Loads the table of stages, checks each one as it is read, and answers which can be played. Init
 * fills two lists in step, a stage and its fault text at the same index, and the lookups load the
 * table on first need. Ids count from 1 in file order, so stage id sits at index id - 1. A faulty
 * stage stays in the table and GetLevel still returns it, so callers ask Unplayable first.
 */
#include "level/level_stages.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include "core/board_rules.h"
#include "core/reference_block.h"
#include "platform/runtime/log.h"
#include "platform/runtime/random.h"
#include "platform/storage/resources.h"
#include "play/game_block_controller.h"
#include "play/piece_spawn_pattern.h"
#include "profile/user_data.h"

namespace bf {
namespace {

struct Table {
    bool loaded = false;
    std::vector<std::shared_ptr<LevelStageData>> stages;
    std::vector<std::string> faults;  // per stage; empty = playable
    std::string file;  // as faults name it
    std::string fileError;
};

// A local static is built on first use, so the table is ready however early it is asked for.
Table& TheTable() {
    static Table table;
    return table;
}

void EnsureLoaded() {
    if (!TheTable().loaded) LevelStages::Init();
}

// A target no game of the stage reaches in LevelStages::kLongestGameDrops drops.
void CheckReachable(const LevelStageData& stage, const std::function<void(const char*, const std::string&)>& fault) {
    // Relies on a stage that passed the other checks: it reads the first objective value, looks up
    // the pattern and uses the parsed board without testing them.
    const ReferenceBlock& pieces = ReferenceBlock::Instance();
    const std::vector<int>& dealt = stage.piece_pattern_id > 0
                                        ? PieceSpawnPattern::GetLevelSpawnPattern(stage.piece_pattern_id).availablePieces
                                        : stage.custom_available_pieces;
    if (stage.ObjectiveType() == LevelStageData::ObjectiveTypes::Score) {
        int largest = 0;
        // An id that cannot be dealt adds nothing to the largest piece.
        for (int id : dealt) largest = std::max(largest, pieces.IsDealable(id) ? pieces.BlockCount(id) : 0);
        // A drop scores its blocks, and its lines: never more than every row and column at once.
        const long long perDrop = largest * Const::SCORE_PLACE_BLOCK + RowClearScore(20, GameBlockController::scorePerRow);
        // A generous upper bound, counted in long long. It shows only that a target above it is
        // impossible; a stage that passes may still be very hard.
        const long long most = perDrop * LevelStages::kLongestGameDrops;
        if (stage.objective_values[0] > most)
            fault("objective_values", fmt::format("a score of {} is out of reach: {} drops score at most {}",
                                                  stage.objective_values[0], LevelStages::kLongestGameDrops, most));
        return;
    }
    std::string error;
    // A stage without a board map starts on an empty 10 by 10 grid, which holds no blocks to
    // collect.
    const auto board =
        stage.board.empty() ? std::optional<TileGrid>(MakeTileGrid(10, 10)) : ParseBoardMap(stage.board, 10, 10, error);
    for (std::size_t i = 0; i < stage.objective_values.size() && i < 4; ++i) {
        const int wanted = stage.objective_values[i];
        if (wanted < 1) continue;
        // The counts run from Red to Yellow at indexes 0 to 3, and their colours have the values 1
        // to 4.
        const auto color = static_cast<BlockColor>(i + 1);
        const bool isDealt = std::any_of(dealt.begin(), dealt.end(), [&](int id) {
            const BlockColor c = pieces.IsDealable(id) ? pieces.GetPiece(id).color : BlockColor::Diamond;
            return c == color || c == BlockColor::Unset;  // Unset: each block a colour of its own
        });
        long long most = 0;
        if (isDealt) {
            most = 100LL * LevelStages::kLongestGameDrops;  // a drop clears at most the whole board
        } else {
            // A colour that no piece brings can come only from the starting board, so its normal
            // blocks are counted: 12 wanted with 8 on the board is a fault.
            for (const auto& column : *board)
                for (const auto& cell : column) most += cell->type == BlockType::Normal && cell->color == color;
        }
        if (wanted > most)
            fault("objective_values",
                  isDealt ? fmt::format("{} {} blocks are out of reach: {} drops clear at most {}", wanted,
                                        ReferenceBlock::BlockColorStringName(color), LevelStages::kLongestGameDrops, most)
                          : fmt::format("{} {} blocks are out of reach: no piece of the stage is {}, and its board holds {}",
                                        wanted, ReferenceBlock::BlockColorStringName(color),
                                        ReferenceBlock::BlockColorStringName(color), most));
    }
}

}  // namespace

void LevelStages::Init(std::string_view path) {
    Table& table = TheTable();
    // Starts from an empty table, so a second call replaces the stages instead of adding to them.
    // Stages already handed out live on through their shared pointers.
    table = Table{};
    // Set before the file is read, so a file that fails is not tried again at every lookup.
    table.loaded = true;
    const std::string file = table.file = Resources::FileOf(path);
    const std::optional<Json> json = Resources::LoadJson(path);  // reports a file it cannot read
    if (!json || !json->is_array()) {
        table.fileError = Resources::FaultText(file, "", json ? "is not a list of stages" : "could not be read");
        if (json) Resources::ReportFault(file, "", "is not a list of stages");
        return;
    }
    for (std::size_t i = 0; i < json->size(); ++i) {
        auto stage = std::make_shared<LevelStageData>();
        JsonFault mapping;
        std::vector<JsonFault> faults;
        // A stage that could not be mapped is not checked further, as its fields may be only
        // partly filled.
        if (!FromJsonValue((*json)[i], *stage, &mapping)) faults.push_back(mapping);
        else faults = Check(*stage, static_cast<int>(i) + 1);
        std::string fault;
        for (const JsonFault& f : faults) {
            // The index counts from 0, as in the file's list, while ids count from 1: a bad board
            // in stage 5 is reported at [4].board.
            const std::string at = fmt::format("[{}]{}{}", i, f.path.empty() ? "" : ".", f.path);
            Resources::ReportFault(file, at, f.message);
            fault += (fault.empty() ? "" : "; ") + Resources::FaultText(file, at, f.message);
        }
        // Both lists grow for every entry, faulty or not; skipping one would shift all later ids.
        table.stages.push_back(std::move(stage));
        table.faults.push_back(std::move(fault));
    }
}

const std::vector<std::shared_ptr<LevelStageData>>& LevelStages::data() {
    EnsureLoaded();
    return TheTable().stages;
}

// Any id outside 1 to the number of stages gives null.
std::shared_ptr<LevelStageData> LevelStages::GetLevel(int id) {
    const auto& stages = data();
    if (id < 1 || id > static_cast<int>(stages.size())) return nullptr;
    return stages[static_cast<std::size_t>(id - 1)];
}

std::string LevelStages::Unplayable(int id) {
    EnsureLoaded();
    const Table& table = TheTable();
    // The file's error comes first: after a failed load the table is empty, and every id would
    // otherwise be reported as a missing stage.
    if (!table.fileError.empty()) return table.fileError;
    if (id < 1 || id > static_cast<int>(table.stages.size())) return Resources::FaultText(table.file, "", fmt::format("has no stage {}", id));
    return table.faults[static_cast<std::size_t>(id - 1)];
}

const std::string& LevelStages::FileError() {
    EnsureLoaded();
    return TheTable().fileError;
}

// Gathers every fault it finds instead of stopping at the first, so one load reports all that is
// wrong with a stage.
std::vector<JsonFault> LevelStages::Check(const LevelStageData& stage, int place) {
    std::vector<JsonFault> faults;
    auto fault = [&](const char* field, const std::string& what) { faults.push_back({field, what}); };
    if (stage.id != place) fault("id", fmt::format("{} does not match its place in the table", stage.id));
    switch (stage.ObjectiveType()) {
    case LevelStageData::ObjectiveTypes::Score:
        if (stage.objective_values.empty() || stage.objective_values[0] < 1) fault("objective_values", "a Score stage needs a target above 0");
        break;
    case LevelStageData::ObjectiveTypes::CollectColor: {
        if (stage.objective_values.size() < 4) fault("objective_values", "a Collect stage needs four colour counts, Red to Yellow");
        const bool wantsAny = std::any_of(stage.objective_values.begin(), stage.objective_values.end(), [](int v) { return v > 0; });
        if (!wantsAny) fault("objective_values", "a Collect stage wants no colour");
        break;
    }
    default: fault("objective_id", fmt::format("{} is no objective", stage.objective_id));
    }
    if (stage.lose_condition < 0 || stage.lose_condition > 3) fault("lose_condition", fmt::format("{} is no lose condition", stage.lose_condition));
    std::string error;
    if (!stage.board.empty() && !ParseBoardMap(stage.board, 10, 10, error)) fault("board", error);
    const int patterns = static_cast<int>(PieceSpawnPattern::levelData().size());
    // Pattern 0 is allowed and means the stage brings its own pieces, which are then checked
    // below.
    if (stage.piece_pattern_id < 0 || stage.piece_pattern_id > patterns)
        fault("piece_pattern_id", fmt::format("{} is no level spawn pattern (1 to {})", stage.piece_pattern_id, patterns));
    if (stage.piece_pattern_id == 0) {
        const int pieces = ReferenceBlock::Instance().PieceCount();
        if (stage.custom_available_pieces.empty()) fault("custom_available_pieces", "a stage without a pattern needs its own pieces");
        for (int id : stage.custom_available_pieces)
            if (id < 1 || id > pieces) fault("custom_available_pieces", fmt::format("{} is no piece", id));
    }
    // Left until last and run only on a stage without faults, since it uses the values tested
    // above unguarded.
    if (faults.empty()) CheckReachable(stage, fault);
    return faults;
}

int LevelStages::ChooseSourceId(UserData& profile) {
    const int count = Count();
    // A reference into the profile, so a new choice is stored there and later calls return the
    // same stage while it stays in range.
    int& source = profile.game_level_source_id;
    if (source > Const::MAX_LEVEL || source > count || source < 1) {
        // With 30 stages and a kReplayEnd past 31, end is 31 and the lower bound is kReplayFirst
        // or 30, whichever is less. A table shorter than kReplayFirst thus still leaves a stage to
        // draw.
        const int end = std::min(kReplayEnd, count + 1);
        // An id below 1 starts at stage 1; only an id past the end is drawn at random.
        source = source < 1 ? 1 : Random::Range(std::min(kReplayFirst, std::max(1, end - 1)), end);
    }
    return source;
}

}  // namespace bf
