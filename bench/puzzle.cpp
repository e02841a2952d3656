// The puzzle's hot paths: the rules kernel's no-move test and placement (every turn end, and
// every position a bot or simulator weighs), and, on a live game screen, the drop test with its
// preview (every drag frame) and the no-move test over the held pieces.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>

#include "app/game_setup.h"
#include "core/bit_board.h"
#include "core/turn.h"
#include "level/level_bot.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"
#include "play/game_block_controller.h"
#include "play/new_piece_generator.h"
#include "services/analytics/analytics_manager.h"
#include "tutorial/tutorial_manager.h"

namespace bf {
namespace {

ShapeMatrix Square3() {
    ShapeMatrix m{};
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) m[y][x] = 1;
    return m;
}

ShapeMatrix BigCorner() {
    ShapeMatrix m{};
    for (int i = 0; i < 3; ++i) m[1][1 + i] = m[1 + i][1] = 1;
    return m;
}

ShapeMatrix BarOfFive() {
    ShapeMatrix m{};
    for (int x = 0; x < 5; ++x) m[2][x] = 1;
    return m;
}

// Nothing fits: a checkerboard leaves no two free cells side by side, so every held piece is
// asked and every anchor of each is weighed.
void BM_NoMoveWorstCase(benchmark::State& state) {
    BitBoard board(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) board.Set(x, y, (x + y) % 2 == 0);
    const PieceMask held[3] = {PieceMask::Of(Square3(), 2, 2), PieceMask::Of(BigCorner(), 2, 2),
                               PieceMask::Of(BarOfFive(), 2, 2)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(board);
        bool any = false;
        for (const PieceMask& piece : held) any = any || board.FitsAnywhere(piece);
        benchmark::DoNotOptimize(any);
    }
}
BENCHMARK(BM_NoMoveWorstCase);

// A 3 × 3 square dropped into the middle of three full rows and three full columns: six lines.
BoardState SixLineBoard() {
    BoardState board(10, 10);
    for (int i = 0; i < 10; ++i)
        for (int k = 4; k <= 6; ++k)
            if (i < 4 || i > 6) board.cells.Set(i, k, true), board.cells.Set(k, i, true);
    board.normal = board.plain[0] = board.cells.Cells();
    return board;
}

// The rules kernel's placement: the occupancy with the piece, its full lines and the occupancy
// after them (a search's step).
void BM_PlacementWithClears(benchmark::State& state) {
    const BoardState board = SixLineBoard();
    const PieceMask square = PieceMask::Of(Square3(), 2, 2);
    const int corner = BitBoard::Bit(4, 4);
    if (board.cells.Place(square, corner).Lines() != 6) {
        state.SkipWithError("the square does not complete six lines");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(board);
        benchmark::DoNotOptimize(board.cells.Place(square, corner));
    }
}
BENCHMARK(BM_PlacementWithClears);

// The turn function's whole answer for the same drop: the fit, the blocks destroyed and thawed,
// the diamonds, colours and points.
void BM_TurnWithClears(benchmark::State& state) {
    const BoardState board = SixLineBoard();
    const PieceMask square = PieceMask::Of(Square3(), 2, 2);
    TurnPiece piece;
    piece.mask = &square;
    piece.AddPlain(1, square.cells);
    const int corner = BitBoard::Bit(4, 4);
    if (PlayTurn(board, piece, corner).clear.Lines() != 6) {
        state.SkipWithError("the square does not complete six lines");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(board);
        benchmark::DoNotOptimize(PlayTurn(board, piece, corner));
    }
}
BENCHMARK(BM_TurnWithClears);

// The board text map with a red block where `taken` says.
std::string BoardMap(const std::function<bool(int, int)>& taken) {
    std::string map;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) map += taken(x, y) ? "11 " : "00 ";
        if (y < 9) map += ",\n";
    }
    return map;
}

// An Arcade game screen on a headless runtime, its first deal settled. `fault` says what kept it
// from opening (no content folder, no screen).
struct OpenGame {
    Runtime runtime;
    GameBlockController* controller = nullptr;
    std::string fault;
    OpenGame() {
        if (Resources::Root().empty()) {
            fault = "no content folder: set BF_CONTENT to the source tree's content/";
            return;
        }
        const auto dir = std::filesystem::temp_directory_path() / "bf-bench-puzzle";
        SetUserDataDir(dir);
        PlayerPrefs::Open(dir);
        RegisterGameModules();
        TutorialManager::MarkAllSeen();  // an ordinary game, not the first-game lesson
        // Analytics as the game has it: records written, not a "not ready" log line per event.
        AnalyticsManager::Create();
        ScreenManager::Load("GameBlock", GameSceneData(GameMode::Arcade, false));
        runtime.Advance(0.5);
        controller = GameBlockController::instance;
        if (!controller) fault = "the game screen did not open";
        else if (!AnalyticsManager::ServiceReady) fault = "the analytics service did not become ready";
    }
};

// A game screen with the board drawn by `taken` and three held pieces, the first (a 3 × 3
// square) lifted with its middle over the cell (cx, cy).
struct LiveGame : OpenGame {
    LiveGame(const std::function<bool(int, int)>& taken, int cx, int cy) {
        if (!fault.empty()) return;
        if (!controller->boardGrid->LoadFromString(BoardMap(taken))) fault = "the board map was refused";
        controller->pieceGenerator->DealPieces({11, 16, 8});  // 3 × 3 square, big corner, bar of five
        runtime.Advance(1);
        BlockPiece* piece = controller->pieceGenerator->holdingPieces[0].Get();
        if (!piece || piece->Blocks().size() != 9) {
            fault = "the 3 x 3 square (catalogue id 11) was not dealt";
            return;
        }
        controller->OnBlockPickUp(piece->pivotBlock.Get());
        piece->transform().localScale = Vector3::One() * controller->boardGrid->TileScale();
        piece->transform().SetPosition(controller->boardGrid->Tile(cx, cy)->transform().Position());
    }
};

// The square lifted over a drop that completes three rows and three columns: nine ghosts and
// the 42 blocks of six lines lit. BM_DragFrameWorstCase holds it there (a frame that re-tests
// and finds the preview right); BM_DragFrameMovingPreview carries it between two such holes, so
// every frame takes the whole preview down and puts another up.
struct TwoHoles : LiveGame {
    static bool InHole(int x, int y) { return (x >= 1 && x <= 3 && y >= 1 && y <= 3) || (x >= 6 && x <= 8 && y >= 6 && y <= 8); }
    static bool InLines(int v) { return (v >= 1 && v <= 3) || (v >= 6 && v <= 8); }
    Vector3 holes[2];
    TwoHoles() : LiveGame([](int x, int y) { return (InLines(x) || InLines(y)) && !InHole(x, y); }, 2, 2) {
        if (!fault.empty()) return;
        holes[0] = controller->boardGrid->Tile(2, 2)->transform().Position();
        holes[1] = controller->boardGrid->Tile(7, 7)->transform().Position();
        for (const Vector3& hole : holes) {
            Piece().transform().SetPosition(hole);
            if (!controller->CheckValidDrop(true, false)) fault = "the square does not fit in its hole";
        }
    }
    BlockPiece& Piece() const { return *controller->pieceGenerator->holdingPieces[0].Get(); }
};

void BM_DragFrameWorstCase(benchmark::State& state) {
    TwoHoles game;
    if (!game.fault.empty()) return state.SkipWithError(game.fault.c_str());
    for (auto _ : state) benchmark::DoNotOptimize(game.controller->CheckValidDrop(true, false));
}
BENCHMARK(BM_DragFrameWorstCase)->Unit(benchmark::kMicrosecond);

void BM_DragFrameMovingPreview(benchmark::State& state) {
    TwoHoles game;
    if (!game.fault.empty()) return state.SkipWithError(game.fault.c_str());
    BlockPiece& piece = game.Piece();
    int frame = 0;
    for (auto _ : state) {
        piece.transform().SetPosition(game.holes[++frame & 1]);
        benchmark::DoNotOptimize(game.controller->CheckValidDrop(true, false));
    }
}
BENCHMARK(BM_DragFrameMovingPreview)->Unit(benchmark::kMicrosecond);

// Every third cell taken; the no-move test of a turn end over the held pieces, on the screen.
void BM_NoMoveTestOnTheGameScreen(benchmark::State& state) {
    LiveGame game([](int x, int y) { return y < 9 && (x * 7 + y * 3) % 3 == 0; }, 4, 8);
    if (!game.fault.empty()) return state.SkipWithError(game.fault.c_str());
    for (auto _ : state) game.controller->CheckPossibleMoves();
}
BENCHMARK(BM_NoMoveTestOnTheGameScreen);

}  // namespace
}  // namespace bf

namespace bf {
namespace {

// Whole turns of the headless game, as a bot or the simulator plays them at 20 frames a second:
// a bar of five dealt and settled, dropped (its first block the pivot) through the controller's
// drop path to complete the bottom row, and the frames until its sweep is over (the next deal
// included). The board is redrawn between turns, untimed.
void BM_HeadlessTurns(benchmark::State& state) {
    OpenGame game;
    GameBlockController& controller = *game.controller;
    const std::string map = BoardMap([](int x, int y) { return y == 9 && x >= 5; });
    auto waiting = [&] { return HasFlag(controller.gameState, GameState::WaitForAnim); };
    auto settling = [&] {
        for (auto& held : controller.pieceGenerator->holdingPieces)
            if (BlockPiece* p = held.Get(); p && p->Settling()) return true;
        return false;
    };
    for (auto _ : state) {
        state.PauseTiming();
        controller.boardGrid->LoadFromString(map);
        state.ResumeTiming();
        controller.pieceGenerator->DealPieces({8});
        while (settling()) game.runtime.Advance(0.05, 20);
        if (!LevelBot::Drop(controller, {.slot = 0, .x = 0, .y = 9}) || !waiting()) {
            state.SkipWithError("the bar did not complete the row");
            return;
        }
        while (waiting()) game.runtime.Advance(0.05, 20);
    }
    state.counters["turns_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessTurns)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bf
