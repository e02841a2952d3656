// The puzzle's hot paths on a live game screen: the drop test with its preview (every drag
// frame) and the no-move test over the held pieces (every turn end), plus the bare fit test.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/game_setup.h"
#include "core/board_rules.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"
#include "play/game_block_controller.h"
#include "play/new_piece_generator.h"

namespace bf {
namespace {

// A busy board: every third cell taken.
bool Occupied(int x, int y) { return (x * 7 + y * 3) % 3 == 0; }

void BM_FitTest(benchmark::State& state) {
    ShapeMatrix square3{};
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) square3[y][x] = 1;
    int px, py;
    for (auto _ : state) benchmark::DoNotOptimize(FitsAnywhere(square3, 2, 2, 10, 10, Occupied, px, py));
}
BENCHMARK(BM_FitTest);

// A game screen with a busy board and three held pieces, the first lifted over the board.
struct LiveGame {
    Runtime runtime;
    GameBlockController* controller = nullptr;
    LiveGame() {
        const auto dir = std::filesystem::temp_directory_path() / "bf-bench-puzzle";
        SetUserDataDir(dir);
        PlayerPrefs::Open(dir);
        RegisterGameModules();
        ScreenManager::Load("GameBlock", GameSceneData(GameMode::Arcade, false));
        runtime.Advance(0.1);
        controller = GameBlockController::instance;
        std::string map;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) map += (y < 9 && Occupied(x, y)) ? "11 " : "00 ";
            if (y < 9) map += ",\n";
        }
        controller->boardGrid->LoadFromString(map);
        controller->pieceGenerator->DealPieces({11, 16, 8});  // 3 × 3 square, big corner, bar of five
        runtime.Advance(0.1);
        BlockPiece* piece = controller->pieceGenerator->holdingPieces[0].Get();
        controller->OnBlockPickUp(piece->pivotBlock.Get());
        piece->transform().localScale = Vector3::One() * controller->boardGrid->TileScale();
        piece->transform().SetPosition(controller->boardGrid->Tile(4, 8)->transform().Position());
    }
};

void BM_DragFrameDropTestWithPreview(benchmark::State& state) {
    LiveGame game;
    for (auto _ : state) benchmark::DoNotOptimize(game.controller->CheckValidDrop(true, false));
}
BENCHMARK(BM_DragFrameDropTestWithPreview);

void BM_NoMoveTest(benchmark::State& state) {
    LiveGame game;
    for (auto _ : state) game.controller->CheckPossibleMoves();
}
BENCHMARK(BM_NoMoveTest);

}  // namespace
}  // namespace bf
