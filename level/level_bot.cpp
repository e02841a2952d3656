#include "level/level_bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/block.h"
#include "core/reference_block.h"
#include "play/game_block_controller.h"
#include "play/level_stage_data.h"
#include "profile/game_save.h"

namespace bf {
namespace {

constexpr int kSide = 10;

// What the bot knows of a cell.
struct Cell {
    bool filled = false;
    bool frozen = false;
    int color = 0;
    int bombTurns = -1;  // a time bomb's turns left
};
using Grid = std::array<std::array<Cell, kSide>, kSide>;  // [x][y]

Grid ReadBoard(const BoardGrid& board) {
    Grid grid{};
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) {
            BoardTile* tile = board.Tile(x, y);
            const Block* block = tile ? tile->GetBlock() : nullptr;
            if (!block) continue;
            Cell& c = grid[x][y];
            c.filled = true;
            c.frozen = block->IsFrozen();
            c.color = static_cast<int>(block->Color_());
            if (block->IsKillBomb()) c.bombTurns = block->m_TileData->time;
        }
    return grid;
}

// How much the stage still wants of a cleared block of each colour.
std::array<int, 6> Wanted(const GameBlockController& controller) {
    std::array<int, 6> wanted{};
    const LevelStageData* stage = controller.levelData.get();
    const GameSave* save = controller.CurrentSave();
    if (!stage || !save || stage->ObjectiveType() != LevelStageData::ObjectiveTypes::CollectColor) return wanted;
    for (std::size_t k = 0; k < save->collect_blocks_objectives.size() && k + 1 < wanted.size(); ++k)
        wanted[k + 1] = std::max(0, save->collect_blocks_objectives[k]);
    return wanted;
}

// The cells of a piece's blocks around its pivot block (x right, y down), as the drop test sees
// them: from where the blocks sit in the piece, turned with it.
std::vector<std::pair<int, int>> Shape(const BlockPiece& piece) {
    std::vector<std::pair<int, int>> cells;
    const Block* pivot = piece.pivotBlock.Get();
    if (!pivot) return cells;
    const float pitch = ReferenceBlock::Instance().data.tileSizeDefault;
    const float turn = piece.transform().localRotation * 3.14159265f / 180.f;
    const float cs = std::cos(turn), sn = std::sin(turn);
    for (const auto& ref : piece.Blocks()) {
        const Block* block = ref.Get();
        if (!block) continue;
        const Vector3 d = (block->transform().localPosition - pivot->transform().localPosition) * (1 / pitch);
        cells.emplace_back(static_cast<int>(std::lround(d.x * cs - d.y * sn)), -static_cast<int>(std::lround(d.x * sn + d.y * cs)));
    }
    return cells;
}

float Evaluate(Grid grid, const std::vector<std::pair<int, int>>& shape, int ax, int ay, int pieceColor,
               const std::array<int, 6>& wanted) {
    std::vector<std::pair<int, int>> placed;
    for (auto [dx, dy] : shape) {
        const int x = ax + dx, y = ay + dy;
        if (x < 0 || y < 0 || x >= kSide || y >= kSide || grid[x][y].filled) return -1e9f;
        grid[x][y] = Cell{true, false, pieceColor, -1};
        placed.emplace_back(x, y);
    }
    std::vector<int> rows, columns;
    for (int i = 0; i < kSide; ++i) {
        bool row = true, column = true;
        for (int j = 0; j < kSide; ++j) {
            row = row && grid[j][i].filled;
            column = column && grid[i][j].filled;
        }
        if (row) rows.push_back(i);
        if (column) columns.push_back(i);
    }
    const int lines = static_cast<int>(rows.size() + columns.size());
    float value = static_cast<float>(placed.size()) + static_cast<float>(lines * (lines + 1) * 5) * 4;
    std::array<int, 6> still = wanted;
    auto clear = [&](int x, int y) {
        Cell& c = grid[x][y];
        if (!c.filled) return;
        if (c.frozen) {
            c.frozen = false;
            value += 6;
            return;
        }
        if (c.bombTurns >= 0) value += 400.f / static_cast<float>(std::max(1, c.bombTurns));
        if (c.color > 0 && c.color < 6 && still[static_cast<std::size_t>(c.color)] > 0) {
            --still[static_cast<std::size_t>(c.color)];
            value += 30;
        }
        c = Cell{};
    };
    for (int y : rows)
        for (int x = 0; x < kSide; ++x) clear(x, y);
    for (int x : columns)
        for (int y = 0; y < kSide; ++y) clear(x, y);
    // A tidy board: placed blocks touching blocks or walls, few single holes, an open middle.
    auto filled = [&](int x, int y) { return x < 0 || y < 0 || x >= kSide || y >= kSide || grid[x][y].filled; };
    for (auto [x, y] : placed) {
        if (!grid[x][y].filled) continue;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) value += filled(x + dx, y + dy) ? 1.5f : 0;
    }
    int holes = 0, used = 0;
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) {
            if (grid[x][y].filled) {
                ++used;
                continue;
            }
            if (filled(x - 1, y) && filled(x + 1, y) && filled(x, y - 1) && filled(x, y + 1)) ++holes;
        }
    // A time bomb left on the board pulls towards filling its row or column, the more the sooner.
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) {
            if (!grid[x][y].filled || grid[x][y].bombTurns < 0) continue;
            int row = 0, column = 0;
            for (int i = 0; i < kSide; ++i) {
                row += grid[i][y].filled;
                column += grid[x][i].filled;
            }
            const int best = std::max(row, column);
            value += static_cast<float>(best * best) * 3.f / static_cast<float>(std::max(1, grid[x][y].bombTurns));
        }
    return value - static_cast<float>(holes) * 9 - static_cast<float>(used) * 0.6f;
}

}  // namespace

LevelBot::Move LevelBot::ChooseMove(GameBlockController& controller) {
    Move best;
    const Grid grid = ReadBoard(*controller.boardGrid);
    const std::array<int, 6> wanted = Wanted(controller);
    const auto& holding = controller.pieceGenerator->holdingPieces;
    for (int slot = 0; slot < static_cast<int>(holding.size()); ++slot) {
        const BlockPiece* piece = holding[static_cast<std::size_t>(slot)].Get();
        if (!piece || piece->state == BlockPiece::State::Placed) continue;
        const Block* pivot = piece->pivotBlock.Get();
        const int color = pivot ? static_cast<int>(pivot->Color_()) : 0;
        const auto shape = Shape(*piece);
        if (shape.empty()) continue;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const float value = Evaluate(grid, shape, x, y, color, wanted);
                if (value > -1e8f && (best.slot < 0 || value > best.value)) best = Move{slot, x, y, value};
            }
    }
    return best;
}

bool LevelBot::Drop(GameBlockController& controller, const Move& move) {
    BlockPiece* piece = move.slot >= 0 ? controller.pieceGenerator->holdingPieces[static_cast<std::size_t>(move.slot)].Get() : nullptr;
    BoardTile* tile = controller.boardGrid->Tile(move.x, move.y);
    Block* pivot = piece ? piece->pivotBlock.Get() : nullptr;
    if (!piece || !tile || !pivot) return false;
    controller.OnBlockPickUp(pivot);
    piece->transform().localScale = Vector3::One() * controller.boardGrid->TileScale();
    const Vector3 offset = pivot->transform().Position() - piece->transform().Position();
    piece->transform().SetPosition(tile->transform().Position() - offset);
    const bool dropped = controller.CheckValidDrop(false, true);
    if (!dropped) piece->ReturnToOriginalPos();
    controller.draggingBlock.Reset();
    return dropped;
}

LevelBot::Result LevelBot::Play(Runtime& runtime, int maxTurns) {
    Result result;
    GameBlockController* controller = GameBlockController::instance;
    if (!controller) return result;
    Ref<GameBlockController> live(controller);
    runtime.Advance(0.2, 20);
    controller->ToggleObjectiveDialog(false);
    auto over = [&] { return !live || controller->HasGameEnded() || controller->isShowingSecondChanceDialog; };
    for (result.turns = 0; result.turns < maxTurns; ++result.turns) {
        auto settling = [&] {
            for (auto& held : controller->pieceGenerator->holdingPieces)
                if (BlockPiece* p = held.Get(); p && p->Settling()) return true;
            return false;
        };
        for (int wait = 0; wait < 600 && !over() && (!controller->AcceptsDrop() || settling()); ++wait) runtime.Advance(0.05, 20);
        if (over() || !controller->AcceptsDrop()) break;
        const Move move = ChooseMove(*controller);
        if (move.slot < 0 || !Drop(*controller, move)) break;
        runtime.Advance(0.05, 20);
    }
    for (int wait = 0; wait < 100 && live && !over(); ++wait) runtime.Advance(0.05, 20);
    result.won = live && controller->gameState == GameState::Win;
    result.score = live ? controller->Score() : 0;
    return result;
}

}  // namespace bf
