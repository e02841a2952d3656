// brightfold-sim: plays many headless games with a bot and reports the balance figures.
#include <cstdio>
#include <string>
#include <vector>

#include "level/level_stages.h"
#include "platform/runtime/app_info.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/storage/resources.h"
#include "play/piece_spawn_pattern.h"
#include "sim/calibration.h"
#include "sim/curve.h"
#include "sim/player_profile.h"
#include "sim/report.h"

// Works in a fixed order: options, content, starting stock, the chosen runs, and the report files
// last. Bad options return 2; unreadable content, profile or play log, a missed curve or a failed
// write return 1. Help and version return before any content is touched.
int main(int argc, char** argv) {
    using namespace bf;
    std::string error;
    const auto options = ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "brightfold-sim: %s\n%s\n", error.c_str(), SimUsageLine());
        return 2;
    }
    if (options->showHelp) {
        std::printf("%s\n%s", SimUsageLine(), SimUsageText());
        return 0;
    }
    if (options->showVersion) {
        std::printf("brightfold-sim %.*s\n", static_cast<int>(AppInfo::Version().size()), AppInfo::Version().data());
        return 0;
    }
    Log::SetConsoleLevel(LogLevel::Warning);
    // Both roots must be set before Runtime is constructed below, since the content is read from
    // them.
    Resources::SetFallbackRoot(BF_SOURCE_CONTENT);
    if (!options->content.empty()) Resources::SetRoot(options->content);

    Runtime runtime;  // the content loads through the game's registries
    PieceSpawnPattern::Load(options->pieceSpawnPattern);
    const HeadlessRules& rules = HeadlessRules::Get();
    if (rules.shapes.empty() || rules.arcadeTiers.empty()) {
        std::fprintf(stderr, "brightfold-sim: the piece catalogue or the Arcade tiers could not be read from %s\n",
                     Resources::Root().string().c_str());
        return 1;
    }
    // A file error alone does not end a Level run; it stops here only when no stage at all was
    // loaded.
    if (options->level && !LevelStages::FileError().empty() && LevelStages::Count() == 0) {
        std::fprintf(stderr, "brightfold-sim: %s\n", LevelStages::FileError().c_str());
        return 1;
    }

    const std::optional<BoosterStock> stock = StartingStock(options->profile, rules, error);
    if (!stock) {
        std::fprintf(stderr, "brightfold-sim: %s\n", error.c_str());
        return 1;
    }

    // Report texts are gathered here as name and content and written after the last run, so a run
    // that fails midway leaves no files behind.
    std::vector<std::pair<std::string, std::string>> files;
    int exitCode = 0;
    if (!options->calibrate.empty()) {
        const std::optional<PlayLog> log = ReadPlayLog(options->calibrate, LevelStages::Count(), error);
        if (!log) {
            std::fprintf(stderr, "brightfold-sim: %s\n", error.c_str());
            return 1;
        }
        const std::vector<BandFit> fits = Calibrate(rules, *log, *options, *stock);
        std::printf("%s", CalibrationSummary(fits, *log).c_str());
        files.push_back({"calibration.json", CalibrationJson(fits, *log, *options).dump(2) + "\n"});
    } else if (options->arcade) {
        const ArcadeRun run = RunArcade(rules, *options, *stock);
        const Json json = ArcadeJson(run, *options);
        std::printf("%s", ArcadeSummary(json).c_str());
        files.push_back({"arcade.json", json.dump(2) + "\n"});
        files.push_back({"arcade_games.csv", ArcadeGamesCsv(run)});
        files.push_back({"arcade_pieces.csv", ArcadePiecesCsv(run)});
    }
    // The parser turns `level` on for a calibration too, so the second test keeps the ordinary
    // Level run from following it.
    if (options->level && options->calibrate.empty()) {
        // A copy, because the curve check overrides any --stages range. A last stage of 0 cannot
        // come from the command line, where the parser demands 1 <= A <= B.
        SimOptions run = *options;
        // The curve is a property of the whole table.
        if (run.checkCurve) run.firstStage = 1, run.lastStage = 0;
        const auto stages = RunLevel(rules, run, *stock);
        const Json json = LevelJson(stages, run);
        std::printf("%s", LevelSummary(json).c_str());
        files.push_back({"level.json", json.dump(2) + "\n"});
        files.push_back({"level_stages.csv", LevelStagesCsv(stages)});
        if (run.checkCurve) {
            std::vector<double> shares;
            // An unplayable stage has no "win_share" in its entry and counts as 0 here. Leaving it
            // out instead would shift the later shares, and CheckCurve takes shares[k] as stage k
            // + 1's.
            for (const Json& s : json["stages"]) shares.push_back(s.value("win_share", 0.0));
            const std::vector<CurveMiss> misses = CheckCurve(shares);
            std::printf("%s", CurveReport(misses).c_str());
            // A missed curve only sets the exit code, so a daily run and the report files still
            // follow.
            if (!misses.empty()) exitCode = 1;
        }
    }
    if (options->dailyFrom) {
        const auto days = RunDaily(rules, *options, *stock);
        const Json json = DailyJson(days, *options);
        std::printf("%s", DailySummary(json).c_str());
        files.push_back({"daily.json", json.dump(2) + "\n"});
        files.push_back({"daily_days.csv", DailyDaysCsv(days)});
    }
    // Without --out the figures go to the terminal alone. The first file that fails ends the loop,
    // and those written before it stay.
    if (!options->out.empty()) {
        for (const auto& [name, text] : files)
            if (!WriteReportFile(options->out, name, text, error)) {
                std::fprintf(stderr, "brightfold-sim: %s\n", error.c_str());
                return 1;
            }
    }
    return exitCode;
}
