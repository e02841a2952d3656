/*
 * Turns live scene objects into the masks the headless search reads, and turns the chosen mask
 * corner back into a board cell for a real drop. Read gathers the board, the held pieces not yet
 * placed and the goals into a Position; ChooseMove hands it to BestPlacement and has DropOf
 * translate the answer; Drop then carries the piece there. Play repeats this, advancing the
 * runtime until the controller takes a drop again. Each move starts from a fresh Read, because a
 * Position points into the live pieces.
 */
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

// Matches the 10 by 10 BitBoard inside HeadlessBoard.
constexpr int kSide = 10;

// The live board as the headless bot weighs it.
HeadlessBoard ReadBoard(const BoardGrid& grid) {
    HeadlessBoard board;
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) {
            BoardTile* tile = grid.Tile(x, y);
            const Block* block = tile ? tile->GetBlock() : nullptr;
            if (!block) continue;
            const CellMask cell = BitBoard::CellBit(x, y);
            const auto bit = static_cast<std::size_t>(BitBoard::Bit(x, y));
            board.cells.Set(x, y, true);
            // Ice is recorded beside the block's kind, so a frozen block also gets its bit in the
            // bomb, gem or normal mask.
            if (block->IsFrozen()) board.ice |= cell;
            // The bomb test comes first, so a bomb is never also filed under its block type. A
            // block of none of the three kinds still counts as occupied.
            if (block->IsKillBomb()) {
                board.bombs |= cell;
                board.bombTurns[bit] = static_cast<int16_t>(block->m_TileData->time);
            } else if (block->Type() == BlockType::Gem) {
                board.gems |= cell;
                board.gemValue[bit] = static_cast<int16_t>(block->m_TileData->gem);
            } else if (block->Type() == BlockType::Normal) {
                board.normal |= cell;
                const int color = static_cast<int>(block->Color_());
                // Colour values 1 to 4 map to plain[0] to plain[3]; a normal block of another
                // colour stays in `normal` alone.
                if (color >= 1 && color <= 4) board.plain[color - 1] |= cell;
            }
        }
    return board;
}

// A held piece as the headless bot weighs it: its mask in its current turn, and where its blocks
// lie in the mask's box, from where they sit in the piece (turned with it); `first` is where the
// first block lies.
HeldPiece ReadPiece(const BlockPiece& piece, std::pair<int, int>& first) {
    HeldPiece held;
    const Block* pivot = piece.pivotBlock.Get();
    // The empty HeldPiece has a null mask, which Anchors treats as fitting nowhere.
    if (!pivot || piece.shapeMask.blocks == 0) return held;
    const float pitch = ReferenceBlock::Instance().data.tileSizeDefault;
    const float turn = piece.transform().localRotation * 3.14159265f / 180.f;
    const float cs = std::cos(turn), sn = std::sin(turn);
    struct Placed {
        const Block* block;
        int x, y;  // from the first block, y down
    };
    std::vector<Placed> blocks;
    // Both start at 0 because the pivot is the origin, so neither minimum can end above it.
    int minX = 0, minY = 0;
    for (const auto& ref : piece.Blocks()) {
        const Block* block = ref.Get();
        if (!block) continue;
        const Vector3 d = (block->transform().localPosition - pivot->transform().localPosition) * (1 / pitch);
        // Rotates the offset by the piece's turn and flips y, since scene y grows upwards and
        // board y downwards. A block one cell right of the pivot at a turn of 90 degrees gives x
        // 0, y -1: one row above it. Rounding absorbs the float error of the sine and cosine.
        const int x = static_cast<int>(std::lround(d.x * cs - d.y * sn)), y = -static_cast<int>(std::lround(d.x * sn + d.y * cs));
        blocks.push_back({block, x, y});
        minX = std::min(minX, x), minY = std::min(minY, y);
    }
    held.pieceId = piece.pieceData ? piece.pieceData->piece_id : 0;
    held.mask = &piece.shapeMask;
    held.color = pivot->Color_();
    // The pivot sits at (0, 0), so moving the box's corner to the origin puts it at minus the
    // minimum: with minX -1 and minY 0 it lies at (1, 0).
    first = {-minX, -minY};
    for (const Placed& b : blocks) {
        // The same shift brings each block to zero or above, so its bit lines up with the shape
        // mask counted from the box's corner.
        const CellMask bit = BitBoard::CellBit(b.x - minX, b.y - minY);
        if (b.block->IsFrozen()) held.ice |= bit;
        if (b.block->Type() == BlockType::Gem) held.gem |= bit, held.gemValue = b.block->m_TileData->gem;
    }
    return held;
}

BotGoals ReadGoals(const GameBlockController& controller) {
    BotGoals goals;
    const LevelStageData* stage = controller.levelData.get();
    const GameSave* save = controller.CurrentSave();
    if (!stage || !save) return goals;
    if (stage->ObjectiveType() == LevelStageData::ObjectiveTypes::CollectColor) {
        goals.collects = true;
        // Stops at the shorter of the two lists; entries the record lacks keep their default. A
        // count below zero reads as nothing left.
        for (std::size_t k = 0; k < goals.left.size() && k < save->collect_blocks_objectives.size(); ++k)
            goals.left[k] = std::max(0, save->collect_blocks_objectives[k]);
    } else if (!stage->objective_values.empty()) {
        // Points still missing, not the target itself: a target of 5000 at a score of 3200 gives
        // 1800.
        goals.scoreToWin = stage->objective_values[0] - controller.Score();
    }
    return goals;
}

}  // namespace

LevelBot::Position LevelBot::Read(const GameBlockController& controller) {
    Position position;
    position.board = ReadBoard(*controller.boardGrid);
    const auto& holding = controller.pieceGenerator->holdingPieces;
    // Slots keep their index, so the slot BestPlacement returns is the one Drop looks up. A piece
    // already placed leaves its slot empty here.
    for (std::size_t slot = 0; slot < holding.size() && slot < position.held.size(); ++slot)
        if (const BlockPiece* piece = holding[slot].Get(); piece && piece->state != BlockPiece::State::Placed)
            position.held[slot] = ReadPiece(*piece, position.first[slot]);
    position.goals = ReadGoals(controller);
    return position;
}

LevelBot::Move LevelBot::Position::DropOf(int slot, int corner) const {
    // A corner bit is y times the stride plus x, so remainder and quotient give the box's cell. A
    // box at (3, 2) whose pivot lies at (1, 0) is aimed at cell (4, 2).
    const auto [x, y] = first[static_cast<std::size_t>(slot)];
    return Move{slot, corner % BitBoard::kStride + x, corner / BitBoard::kStride + y};
}

LevelBot::Move LevelBot::ChooseMove(GameBlockController& controller) {
    const Position position = Read(controller);
    const HeadlessMove best = BestPlacement(position.board, position.held, position.goals, true);
    return best.Valid() ? position.DropOf(best.slot, best.corner) : Move{};
}

bool LevelBot::Drop(GameBlockController& controller, const Move& move) {
    // A negative slot means no move and ends in false; any other must be an index into
    // holdingPieces.
    BlockPiece* piece = move.slot >= 0 ? controller.pieceGenerator->holdingPieces[static_cast<std::size_t>(move.slot)].Get() : nullptr;
    BoardTile* tile = controller.boardGrid->Tile(move.x, move.y);
    Block* pivot = piece ? piece->pivotBlock.Get() : nullptr;
    if (!piece || !tile || !pivot) return false;
    controller.OnBlockPickUp(pivot);
    // The scale is set before the offset is measured, because the pivot's distance from the
    // piece's origin changes with it.
    piece->transform().localScale = Vector3::One() * controller.boardGrid->TileScale();
    const Vector3 offset = pivot->transform().Position() - piece->transform().Position();
    // Places the piece so that its pivot, not its own origin, lies exactly on the tile.
    piece->transform().SetPosition(tile->transform().Position() - offset);
    const bool dropped = controller.CheckValidDrop(false, true);
    // A refused piece goes back to its place, so the slot can be tried again.
    if (!dropped) piece->ReturnToOriginalPos();
    controller.draggingBlock.Reset();
    return dropped;
}

LevelBot::Result LevelBot::Play(Runtime& runtime, int maxTurns) {
    Result result;
    GameBlockController* controller = GameBlockController::instance;
    if (!controller) return result;
    // Advancing the runtime can destroy the screen; this reference tells when the raw pointer may
    // no longer be used.
    Ref<GameBlockController> live(controller);
    runtime.Advance(0.2, 20);
    controller->ToggleObjectiveDialog(false);
    // Tests `live` first, so the controller is not touched once it is gone. The second-chance
    // dialog counts as the end, because the bot does not answer it.
    auto over = [&] { return !live || controller->HasGameEnded() || controller->isShowingSecondChanceDialog; };
    for (result.turns = 0; result.turns < maxTurns; ++result.turns) {
        auto settling = [&] {
            for (auto& held : controller->pieceGenerator->holdingPieces)
                if (BlockPiece* p = held.Get(); p && p->Settling()) return true;
            return false;
        };
        // Waits at most 600 steps of 0.05, 30 in all, so a stuck screen cannot hang the run.
        // over() comes before the other tests because they read the controller.
        for (int wait = 0; wait < 600 && !over() && (!controller->AcceptsDrop() || settling()); ++wait) runtime.Advance(0.05, 20);
        if (over() || !controller->AcceptsDrop()) break;
        const Move move = ChooseMove(*controller);
        // Leaving here skips the increment, so `turns` counts only drops that were accepted.
        if (move.slot < 0 || !Drop(*controller, move)) break;
        runtime.Advance(0.05, 20);
    }
    // Gives a last drop up to 100 more steps to bring the game to its end before the result is
    // read.
    for (int wait = 0; wait < 100 && live && !over(); ++wait) runtime.Advance(0.05, 20);
    result.won = live && controller->gameState == GameState::Win;
    result.score = live ? controller->Score() : 0;
    return result;
}

}  // namespace bf
