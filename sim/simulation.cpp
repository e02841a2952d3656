/*
 * Plays batches of headless Arcade, Level and daily games and condenses samples into quantiles.
 * The three runners size their result vectors first, then give RunParallel a task that derives its
 * seed with GameSeed and writes only the slot of its own index, so the results need no lock and
 * come out the same for any number of threads. Arcade also counts dealt pieces in one table per
 * worker and adds the tables up once the threads have joined.
 */
#include "sim/simulation.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "level/level_stages.h"
#include "profile/daily_challenge.h"

namespace bf {

Quantiles QuantilesOf(std::vector<double> values) {
    Quantiles q;
    // Must come first: with no values, size() - 1 below would wrap around and front() would have
    // nothing to read.
    if (values.empty()) return q;
    std::sort(values.begin(), values.end());
    // For 10, 20, 30, 40 and p = 0.25 the rank is 0.75, which gives 10 + 10 * 0.75 = 17.5. The cap
    // on `high` keeps a single value, or p = 1, inside the vector.
    auto at = [&](double p) {
        const double rank = p * static_cast<double>(values.size() - 1);
        const auto low = static_cast<std::size_t>(rank);
        const std::size_t high = std::min(low + 1, values.size() - 1);
        return values[low] + (values[high] - values[low]) * (rank - static_cast<double>(low));
    };
    double sum = 0;
    for (double v : values) sum += v;
    q.mean = sum / static_cast<double>(values.size());
    q.min = values.front();
    q.max = values.back();
    q.p10 = at(0.10), q.p25 = at(0.25), q.p50 = at(0.50), q.p75 = at(0.75), q.p90 = at(0.90), q.p99 = at(0.99);
    return q;
}

// Unsigned arithmetic wraps by definition, so the products may overflow and RunDaily's negative
// streams are valid input. Changing a constant or a shift changes the games that a given run seed
// yields.
uint64_t GameSeed(uint64_t seed, int stream, int index) {
    // SplitMix over the three numbers: neighbouring games get unrelated seeds.
    uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(stream) * 0xD1B54A32D192ED03ull +
                 static_cast<uint64_t>(index) * 0x8CB92BA72F3D8DD7ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int JobCount(int jobs) {
    if (jobs > 0) return jobs;
    // hardware_concurrency() may return 0 when the count is unknown; one thread is then used.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Workers draw the next index from a shared counter, so a long game does not hold up the others.
// Tasks run concurrently and in no fixed order, and must not throw, as an exception leaving a
// thread ends the process.
void RunParallel(int count, int jobs, const std::string& label, const std::function<void(int index, int worker)>& task) {
    std::atomic<int> next{0}, done{0};
    // Eight jobs for three games start three workers, so `worker` stays below JobCount(jobs). With
    // a count of 0 one worker starts and finds nothing to do.
    const int workers = std::min(JobCount(jobs), std::max(count, 1));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (int i = next++; i < count; i = next++) {
                task(i, w);
                ++done;
            }
        });
    const bool terminal = isatty(STDERR_FILENO) != 0;
    while (terminal && done.load() < count) {
        std::fprintf(stderr, "\r%s: %d / %d games", label.c_str(), done.load(), count);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (auto& t : threads) t.join();
    // The loop can end before it has printed the full count, so the last line is written once
    // more.
    if (terminal) std::fprintf(stderr, "\r%s: %d / %d games\n", label.c_str(), count, count);
}

namespace {

// Adapts a plain callback with a context pointer to a table. It does not own the table, and deals
// outside it are not counted.
struct DealCounter {
    std::vector<std::vector<int64_t>>* dealt;
    static void Count(void* context, int tier, int pieceId) {
        auto& table = *static_cast<DealCounter*>(context)->dealt;
        if (tier < 0 || tier >= static_cast<int>(table.size())) return;
        auto& row = table[static_cast<std::size_t>(tier)];
        if (pieceId >= 0 && pieceId < static_cast<int>(row.size())) ++row[static_cast<std::size_t>(pieceId)];
    }
};

}  // namespace

ArcadeRun RunArcade(const HeadlessRules& rules, const SimOptions& options, const BoosterStock& stock) {
    ArcadeRun run;
    for (const auto& tier : rules.arcadeTiers) run.tierGoals.push_back(tier.scoreGoal);
    // The extra column lets a piece id index its row directly: 40 shapes give columns 0 to 40.
    const std::size_t tiers = std::max<std::size_t>(rules.arcadeTiers.size(), 1), ids = rules.shapes.size() + 1;
    run.games.resize(static_cast<std::size_t>(options.games));
    // One deal table per worker, summed at the end: sums do not depend on who played what.
    const int workers = JobCount(options.jobs);
    std::vector<std::vector<std::vector<int64_t>>> perWorker(static_cast<std::size_t>(workers),
                                                             std::vector<std::vector<int64_t>>(tiers, std::vector<int64_t>(ids)));
    RunParallel(options.games, workers, "Arcade", [&](int index, int worker) {
        const uint64_t seed = GameSeed(options.seed, 0, index);
        DealCounter counter{&perWorker[static_cast<std::size_t>(worker)]};
        // The game is handed the address of `counter`, which is declared first and so outlives it.
        HeadlessGame game(rules, seed, {&DealCounter::Count, &counter});
        game.SetStock(stock);
        ArcadeGame& record = run.games[static_cast<std::size_t>(index)];
        record.seed = seed;
        record.result = PlayOut(game, options.bot, seed + 1, options.arcadeMaxTurns, options.human);
        // 100 turns at 3 seconds plus 60 seconds of animation make 360 seconds, or 6 minutes.
        record.minutes = (record.result.turns * options.secondsPerMove + record.result.animationSeconds) / 60.0;
    });
    run.dealt.assign(tiers, std::vector<int64_t>(ids));
    for (const auto& table : perWorker)
        for (std::size_t t = 0; t < tiers; ++t)
            for (std::size_t id = 0; id < ids; ++id) run.dealt[t][id] += table[t][id];
    return run;
}

// The stage list is complete before the threads start, because tasks keep references into it and
// growth would move the entries. A stage that cannot be played keeps its entry, with the reason
// and no games.
std::vector<StageRun> RunLevel(const HeadlessRules& rules, const SimOptions& options, const BoosterStock& stock) {
    std::vector<StageRun> stages;
    const int last = options.lastStage > 0 ? std::min(options.lastStage, LevelStages::Count()) : LevelStages::Count();
    for (int id = options.firstStage; id <= last; ++id) {
        StageRun stage;
        stage.stage = id;
        stage.unplayable = LevelStages::Unplayable(id);
        stage.data = LevelStages::GetLevel(id);
        if (!stage.data) stage.unplayable = "not in the stage table";
        if (stage.unplayable.empty()) stage.games.resize(static_cast<std::size_t>(options.games));
        stages.push_back(std::move(stage));
    }
    const int perStage = options.games;
    // One flat index covers stage and game: at 200 games per stage, index 450 is game 50 of the
    // third entry.
    RunParallel(static_cast<int>(stages.size()) * perStage, options.jobs, "Level", [&](int index, int) {
        StageRun& stage = stages[static_cast<std::size_t>(index / perStage)];
        // `games` is empty for such a stage, so there is no slot to write to.
        if (!stage.unplayable.empty()) return;
        // The stream is the stage's number, not its place in the list, so its games stay the same
        // whichever range is played.
        const uint64_t seed = GameSeed(options.seed, stage.stage, index % perStage);
        auto game = HeadlessGame::ForStage(rules, *stage.data, seed);
        if (!game) return;  // the table's own check refuses such a board first
        game->SetStock(stock);
        stage.games[static_cast<std::size_t>(index % perStage)] =
            PlayOut(*game, options.bot, seed + 1, options.levelMaxTurns, options.human);
    });
    return stages;
}

std::vector<DailyRun> RunDaily(const HeadlessRules& rules, const SimOptions& options, const BoosterStock& stock) {
    std::vector<DailyRun> days;
    if (!options.dailyFrom || !options.dailyTo) return days;
    for (CivilDate d = *options.dailyFrom; d <= *options.dailyTo; d = d.AddDays(1)) {
        DailyRun day;
        day.date = d;
        day.target = DailyChallenge::Target(d);
        day.games.resize(static_cast<std::size_t>(options.games));
        days.push_back(std::move(day));
    }
    const int perDay = options.games;
    // Stream −1 − k for the k-th day: apart from Arcade (0) and the stages (1 …).
    RunParallel(static_cast<int>(days.size()) * perDay, options.jobs, "Daily", [&](int index, int) {
        DailyRun& day = days[static_cast<std::size_t>(index / perDay)];
        // The stream follows the day's place in the range, so a date gets other seeds when the
        // range starts elsewhere.
        const uint64_t seed = GameSeed(options.seed, -1 - index / perDay, index % perDay);
        HeadlessGame game = HeadlessGame::ForDaily(rules, day.date, seed);
        game.SetStock(stock);
        day.games[static_cast<std::size_t>(index % perDay)] =
            PlayOut(game, options.bot, seed + 1, options.arcadeMaxTurns, options.human);
    });
    return days;
}

}  // namespace bf
