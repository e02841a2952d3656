#include "level/level_bot.h"

#include <algorithm>
#include <array>
#include <vector>

#include "play/game_block_controller.h"
#include "play/level_stage_data.h"
#include "profile/game_save.h"

namespace bf {
namespace {

BotGoals ReadGoals(const GameBlockController& controller) {
    BotGoals goals;
    const LevelStageData* stage = controller.levelData.get();
    const GameSave* save = controller.CurrentSave();
    if (!stage || !save) return goals;
    if (stage->ObjectiveType() == LevelStageData::ObjectiveTypes::CollectColor) {
        goals.collects = true;
        for (std::size_t k = 0; k < goals.left.size() && k < save->collect_blocks_objectives.size(); ++k)
            goals.left[k] = std::max(0, save->collect_blocks_objectives[k]);
    } else if (!stage->objective_values.empty()) {
        goals.scoreToWin = stage->objective_values[0] - controller.Score();
    }
    return goals;
}

}  // namespace

LevelBot::Position LevelBot::Read(const GameBlockController& controller) {
    Position position;
    position.board = BoardState::Of(controller.boardGrid->tilesData);
    const auto& holding = controller.pieceGenerator->holdingPieces;
    for (std::size_t slot = 0; slot < holding.size() && slot < position.held.size(); ++slot)
        if (const BlockPiece* piece = holding[slot].Get(); piece && piece->state != BlockPiece::State::Placed)
            position.held[slot] = piece->ForTurn();
    position.goals = ReadGoals(controller);
    return position;
}

LevelBot::Move LevelBot::Position::DropOf(int slot, int corner) const {
    const TurnPiece& piece = held[static_cast<std::size_t>(slot)];
    const int bit = corner + (piece ? piece.mask->offsets[0] : 0);  // where block 0 lands
    return Move{slot, bit % BitBoard::kStride, bit / BitBoard::kStride};
}

LevelBot::Move LevelBot::ChooseMove(GameBlockController& controller) {
    const Position position = Read(controller);
    const HeadlessMove best = BestPlacement(position.board, position.held, position.goals, true);
    return best.Valid() ? position.DropOf(best.slot, best.corner) : Move{};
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
    return controller.OnBlockRelease();
}

LevelBot::Result LevelBot::Play(Runtime& runtime, int maxTurns) {
    Result result;
    GameBlockController* controller = GameBlockController::instance;
    if (!controller) return result;
    // Each step runs frames, which may replace the screen.
    auto live = [controller] { return GameBlockController::instance == controller; };
    runtime.Advance(0.2, 20);
    controller->ToggleObjectiveDialog(false);
    auto over = [&] { return !live() || controller->HasGameEnded() || controller->isShowingSecondChanceDialog; };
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
    for (int wait = 0; wait < 100 && !over(); ++wait) runtime.Advance(0.05, 20);
    result.won = live() && controller->gameState == GameState::Win;
    result.score = live() ? controller->Score() : 0;
    return result;
}

}  // namespace bf
