// The simulator's figures: a summary for the terminal and the same as JSON and CSV files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/json_mapper.h"
#include "sim/simulation.h"

namespace bf {

Json ArcadeJson(const ArcadeRun& run, const SimOptions& options);
Json LevelJson(const std::vector<StageRun>& stages, const SimOptions& options);
// Per game: game,seed,score,turns,diamonds,minutes,end.
std::string ArcadeGamesCsv(const ArcadeRun& run);
// Per tier and piece: tier,score_goal,piece_id,dealt,share (of the tier's pieces).
std::string ArcadePiecesCsv(const ArcadeRun& run);
// Per stage: stage,objective,...,win_share,median_turns,...,no_move,time_bomb,unfinished.
std::string LevelStagesCsv(const std::vector<StageRun>& stages);

// The summary printed on stdout, from the JSON documents.
std::string ArcadeSummary(const Json& arcade);
std::string LevelSummary(const Json& level);

// Writes `text` to dir/name through a temporary file; false with `error` when it cannot.
bool WriteReportFile(const std::filesystem::path& dir, const std::string& name, const std::string& text, std::string& error);

}  // namespace bf
