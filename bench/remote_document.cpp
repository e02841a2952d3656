// Cost of checking a fetched remote document at the 1 MiB cap: the game's three values, and a
// hostile one of 111 790 keys (refused for its key count only after the whole parse, so the
// parse must stay linear in the document's size).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/services/remote_values.h"

namespace {

std::string ManyKeys(int count) {
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text = "{";
    for (int i = 0; i < count; ++i)
        text += std::string(i ? ",\"" : "\"") + digits[i % 62] + digits[i / 62 % 62] + digits[i / 3844 % 62] + "\":1";
    return text + "}";
}

void GameDocument(benchmark::State& state) {
    const std::string text = R"({"piece_spawn_pattern": 0, "show_splash_interstitial": true, "ads_priority": "0,1"})";
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(bf::RemoteValues::ParseDocument(text, &error));
    }
}
BENCHMARK(GameDocument);

void ManyKeysDocument(benchmark::State& state) {
    const std::string text = ManyKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(bf::RemoteValues::ParseDocument(text, &error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
// Time per byte must stay flat from 10 000 to 111 790 keys.
BENCHMARK(ManyKeysDocument)->Arg(10000)->Arg(111790)->Unit(benchmark::kMillisecond);

}  // namespace
