/*
 * Plays a stage with a bot once per seed on a worker thread and condenses the games into win, loss
 * and turn statistics. Start validates the stage, then hands the worker a shared Job, through
 * which progress, cancellation and the result pass. The owner polls: Poll joins a finished worker
 * and hands the result over once, while Wait blocks for it first. Stop, also run by Start and the
 * destructor, ends a running check and drops its result.
 */
#include "editor/stage_check.h"

#include <algorithm>
#include <utility>

#include "level/headless_bot.h"
#include "level/headless_game.h"
#include "level/level_stages.h"

namespace bf {
namespace {

// The nearest-rank percentile of sorted values.
int Percentile(const std::vector<int>& sorted, int percent) {
    if (sorted.empty()) return 0;
    // Rounds the rank up: 5 values at 90 percent give (450 + 99) / 100 = 5, the last value; at 50
    // percent, rank 3, the middle one.
    const size_t rank = (sorted.size() * static_cast<size_t>(percent) + 99) / 100;
    return sorted[std::max<size_t>(rank, 1) - 1];
}

}  // namespace

std::string StageCheckResult::CommonLoss() const {
    // Games stopped by the turn limit don't count as losses here; a tie goes to "no move".
    if (noMoveLosses == 0 && timeBombLosses == 0) return "";
    return noMoveLosses >= timeBombLosses ? "no move" : "time bomb";
}

StageCheckResult StageCheckResult::Summarise(const std::vector<CheckGame>& games) {
    StageCheckResult r;
    r.seeds = static_cast<int>(games.size());
    std::vector<int> winTurns;
    for (const CheckGame& g : games) {
        switch (g.outcome) {
        case CheckOutcome::Won: winTurns.push_back(g.turns); break;
        case CheckOutcome::NoMove: ++r.noMoveLosses; break;
        case CheckOutcome::TimeBomb: ++r.timeBombLosses; break;
        case CheckOutcome::TurnLimit: ++r.unfinished; break;
        }
    }
    std::sort(winTurns.begin(), winTurns.end());
    r.wins = static_cast<int>(winTurns.size());
    r.medianTurnsToWin = Percentile(winTurns, 50);
    r.p90TurnsToWin = Percentile(winTurns, 90);
    r.winHistogram.assign(kHistogramBins, 0);
    if (!winTurns.empty()) {
        // From the quickest win, bins wide enough that the longest falls in the last one.
        r.firstBinTurns = winTurns.front();
        // Adding the bin count before dividing makes the width exceed range / bins, so the index
        // below stays in bounds. With 10 bins and wins from 5 to 25 turns, the width is 3 and the
        // longest win lands in bin 6.
        r.binTurns = std::max(1, (winTurns.back() - winTurns.front() + kHistogramBins) / kHistogramBins);
        for (int t : winTurns) ++r.winHistogram[static_cast<size_t>((t - r.firstBinTurns) / r.binTurns)];
    }
    return r;
}

CheckGame StageCheck::PlaySeed(const LevelStageData& stage, uint64_t seed) {
    auto game = HeadlessGame::ForStage(HeadlessRules::Get(), stage, seed);
    if (!game) return {};
    const HeadlessResult played = PlayOut(*game, BotKind::Greedy, seed, kMaxTurns);
    CheckGame out;
    out.turns = played.turns;
    switch (played.end) {
    case GameEnd::Won: out.outcome = CheckOutcome::Won; break;
    case GameEnd::NoMove: out.outcome = CheckOutcome::NoMove; break;
    case GameEnd::TimeBomb: out.outcome = CheckOutcome::TimeBomb; break;
    case GameEnd::Playing: out.outcome = CheckOutcome::TurnLimit; break;
    }
    return out;
}

std::string StageCheck::Faults(const LevelStageData& stage) {
    std::string text;
    for (const JsonFault& f : LevelStages::Check(stage, stage.id)) text += (text.empty() ? "" : "\n") + f.path + ": " + f.message;
    return text;
}

StageCheck::~StageCheck() { Stop(); }

void StageCheck::Stop() {
    // The worker reads the flag only between seeds, so the join can last as long as the game in
    // play.
    if (m_Job) m_Job->cancel = true;
    if (m_Worker.joinable()) m_Worker.join();
    m_Job.reset();
}

void StageCheck::Start(const LevelStageData& stage, int seeds) {
    Stop();
    m_Result.reset();
    // What the game itself refuses to start is not played at all.
    if (std::string faults = Faults(stage); !faults.empty()) {
        StageCheckResult refused;
        refused.error = std::move(faults);
        // No job exists in this case, so Running is false at once and the next Poll delivers the
        // error.
        m_Result = refused;
        return;
    }
    HeadlessRules::Get();  // built here, on the main thread, before the worker reads it
    auto job = std::make_shared<Job>();
    job->seeds = seeds;
    m_Job = job;
    // The lambda holds its own copy of the stage, so later edits by the caller don't reach the
    // worker.
    m_Worker = std::thread([job, stage] {
        std::vector<CheckGame> games;
        for (int seed = 1; seed <= job->seeds && !job->cancel; ++seed) {
            games.push_back(PlaySeed(stage, static_cast<uint64_t>(seed)));
            job->played = seed;
        }
        job->result = StageCheckResult::Summarise(games);
        // Set last, because Poll moves the result out once it sees this.
        job->done = true;
    });
}

// Stays true after the last game until Poll, Wait or Stop clears the job.
bool StageCheck::Running() const { return m_Job != nullptr; }

float StageCheck::Progress() const {
    if (!m_Job) return 1.f;
    return static_cast<float>(m_Job->played.load()) / static_cast<float>(std::max(1, m_Job->seeds));
}

std::optional<StageCheckResult> StageCheck::Wait() {
    if (m_Worker.joinable()) m_Worker.join();
    return Poll();
}

std::optional<StageCheckResult> StageCheck::Poll() {
    if (m_Job && m_Job->done) {
        if (m_Worker.joinable()) m_Worker.join();
        m_Result = std::move(m_Job->result);
        m_Job.reset();
    }
    return std::exchange(m_Result, std::nullopt);
}

}  // namespace bf
