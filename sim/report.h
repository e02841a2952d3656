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
Json DailyJson(const std::vector<DailyRun>& days, const SimOptions& options);
// Per game: game,seed,score,turns,diamonds,minutes,end.
std::string ArcadeGamesCsv(const ArcadeRun& run);
// Per tier and piece: tier,score_goal,piece_id,dealt,share (of the tier's pieces).
std::string ArcadePiecesCsv(const ArcadeRun& run);
// Per stage: stage,objective,...,win_share,median_turns,...,no_move,time_bomb,unfinished.
std::string LevelStagesCsv(const std::vector<StageRun>& stages);
// Per date: date,weekday,target,games,reached,reach_share,median_turns_to_target,median_score,p10_score,p90_score.
std::string DailyDaysCsv(const std::vector<DailyRun>& days);

// The summary printed on stdout, from the JSON documents.
std::string ArcadeSummary(const Json& arcade);
std::string LevelSummary(const Json& level);
std::string DailySummary(const Json& daily);

// Writes `text` to dir/name through a temporary file; false with `error` when it cannot.
bool WriteReportFile(const std::filesystem::path& dir, const std::string& name, const std::string& text, std::string& error);

}  // namespace bf
