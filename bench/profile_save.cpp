// The profile save on the main thread during a game: the document of a full game in progress is
// serialised and handed to the store's writer thread (the disk write is not counted here). A turn
// end pays one save, so the counters give the spread of single saves: median, p99 and worst (µs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/storage/preference_store.h"
#include "profile/game_save.h"
#include "profile/user.h"

namespace bf {
namespace {

void BM_UserSaveDuringAGame(benchmark::State& state) {
    Runtime runtime;
    const auto dir = std::filesystem::temp_directory_path() / "bf-bench-profile";
    SetUserDataDir(dir);
    PlayerPrefs::Open(dir);
    User::data().NewGame(10, 10, GameMode::Arcade);
    GameSave* save = User::data().GetCurrentSave();
    for (auto& cell : save->board) *cell = TileData(BlockType::Normal, BlockColor::Blue, BlockModifier::None, 0);
    for (int slot = 0; slot < 3; ++slot) {
        auto piece = std::make_shared<PieceData>(11);
        for (int b = 0; b < 9; ++b) piece->blocksData.push_back(std::make_shared<TileData>(BlockType::Normal, BlockColor::Red, BlockModifier::None, 0));
        save->pieces_holding[slot] = piece;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        User::Save();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    PlayerPrefs::Flush();
    std::sort(micros.begin(), micros.end());
    auto at = [&](double share) { return micros[static_cast<size_t>(share * static_cast<double>(micros.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_UserSaveDuringAGame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bf
