// The balance simulator's speed: whole Arcade games played headless by each bot, reported as
// turns per second of one core (the goal for the greedy bot is 5 000 or more).
#include <benchmark/benchmark.h>

#include "level/headless_bot.h"
#include "platform/runtime/runtime.h"

namespace bf {
namespace {

const HeadlessRules& Rules() {
    static Runtime runtime;  // the content loads through the game's registries
    return HeadlessRules::Get();
}

void BM_SimulatorTurns(benchmark::State& state) {
    const HeadlessRules& rules = Rules();
    const auto bot = static_cast<BotKind>(state.range(0));
    uint64_t seed = 1;
    int64_t turns = 0;
    for (auto _ : state) {
        HeadlessGame game(rules, seed);
        turns += PlayOut(game, bot, seed, 3000).turns;
        ++seed;
    }
    state.counters["turns_per_s"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate);
    state.SetLabel(BotKindName(bot));
}
BENCHMARK(BM_SimulatorTurns)
    ->Arg(static_cast<int>(BotKind::Random))
    ->Arg(static_cast<int>(BotKind::Greedy))
    ->Arg(static_cast<int>(BotKind::LookAhead))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bf
