// Many headless games at once: Arcade games and every Level stage, each game seeded from the
// run's seed and its own number, so the figures do not depend on the number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "level/headless_bot.h"
#include "sim/sim_options.h"

namespace bf {

struct Quantiles {
    double mean = 0, min = 0, p10 = 0, p25 = 0, p50 = 0, p75 = 0, p90 = 0, p99 = 0, max = 0;
};
// Quantiles with linear interpolation between ranks; all zero for no values.
Quantiles QuantilesOf(std::vector<double> values);

struct ArcadeGame {
    uint64_t seed = 0;
    HeadlessResult result;
    double minutes = 0;  // the player's moves and the board's animations
};

struct ArcadeRun {
    std::vector<ArcadeGame> games;
    std::vector<int> tierGoals;                // scoreGoal of each tier
    std::vector<std::vector<int64_t>> dealt;   // [tier][piece id]: pieces dealt
};

struct StageRun {
    int stage = 0;
    std::shared_ptr<const LevelStageData> data;
    std::string unplayable;  // why the stage was not played; empty when it was
    std::vector<HeadlessResult> games;
};

struct DailyRun {
    CivilDate date;
    int target = 0;
    std::vector<HeadlessResult> games;  // the same board and deal; the bot's own draws differ
};

// The seed of game `index` of `stream` (0: Arcade, k: Level stage k) in a run seeded `seed`.
uint64_t GameSeed(uint64_t seed, int stream, int index);

// Runs task(index, worker) for index 0 … count − 1 on `jobs` threads (0: every core); on a
// terminal, stderr shows `label` and how many are done.
void RunParallel(int count, int jobs, const std::string& label, const std::function<void(int index, int worker)>& task);
int JobCount(int jobs);

// Every game starts with the boosters and colour counters of `stock` and no cooldown.
ArcadeRun RunArcade(const HeadlessRules& rules, const SimOptions& options, const BoosterStock& stock);
std::vector<StageRun> RunLevel(const HeadlessRules& rules, const SimOptions& options, const BoosterStock& stock);
// Every date of --daily, --games games each (a game stops unfinished after --max-turns).
std::vector<DailyRun> RunDaily(const HeadlessRules& rules, const SimOptions& options, const BoosterStock& stock);

}  // namespace bf
