// The editor's "Check": plays a stage with the placement bot on the real rules for many seeds,
// headless and on a worker thread, and sums up how it went: the share of seeds won, turns to
// win, how the lost games ended.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "play/level_stage_data.h"

namespace bf {

// How one seed's game ended.
enum class CheckOutcome { Won, NoMove, TimeBomb, TurnLimit };

struct CheckGame {
    CheckOutcome outcome = CheckOutcome::TurnLimit;
    int turns = 0;
};

struct StageCheckResult {
    static constexpr int kHistogramBins = 8;

    int seeds = 0, wins = 0;
    int noMoveLosses = 0, timeBombLosses = 0, unfinished = 0;
    int medianTurnsToWin = 0, p90TurnsToWin = 0;  // over the won seeds; 0 when none was won
    // Won games by turns to win: kHistogramBins bins of `binTurns` turns from `firstBinTurns`
    // (the quickest win).
    std::vector<int> winHistogram;
    int firstBinTurns = 0, binTurns = 1;
    std::string error;  // the stage could not be played at all (its board text, say)

    float WinShare() const { return seeds ? static_cast<float>(wins) / static_cast<float>(seeds) : 0.f; }
    bool NeverWon() const { return wins == 0; }
    // "no move", "time bomb", or "" when no game was lost.
    std::string CommonLoss() const;

    static StageCheckResult Summarise(const std::vector<CheckGame>& games);
};

class StageCheck {
public:
    // Games that last longer count as unfinished: a stage that long is a design fault anyway.
    static constexpr int kMaxTurns = 400;

    StageCheck() = default;
    StageCheck(const StageCheck&) = delete;
    StageCheck& operator=(const StageCheck&) = delete;
    ~StageCheck();

    // Starts playing `stage` with seeds 1..seeds on a worker thread; a check still running is
    // abandoned first.
    void Start(const LevelStageData& stage, int seeds);
    bool Running() const;
    // Seeds played so far, 0..1.
    float Progress() const;
    // Main thread, once a frame: the result, once, when the check has ended.
    std::optional<StageCheckResult> Poll();
    // Blocks until the running check ends, then gives its result (scripts and tests).
    std::optional<StageCheckResult> Wait();

    // One seed's game, on the calling thread.
    static CheckGame PlaySeed(const LevelStageData& stage, uint64_t seed);
    // Why the game would refuse to start the stage, a line per fault; empty when it can be played.
    static std::string Faults(const LevelStageData& stage);

private:
    struct Job {
        std::atomic<int> played{0};
        std::atomic<bool> cancel{false}, done{false};
        int seeds = 0;
        StageCheckResult result;  // written by the worker before `done`
    };
    void Stop();

    std::shared_ptr<Job> m_Job;
    std::thread m_Worker;
    std::optional<StageCheckResult> m_Result;  // ended, not taken yet
};

}  // namespace bf
