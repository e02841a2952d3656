/*
 * Plays the open game-play screen by reading its live state and acting through its own input
 * paths. In Play, Settle runs frames until the screen takes a move, Read turns the controller's
 * state into a Position, ChooseBooster or BestPlacement decides on it, and UseBooster or Drop
 * carries the decision out. Running frames may end the game or put another in its place, so Live
 * is asked before the controller is used again. A Position is a snapshot, read afresh before each
 * decision.
 */
#include "level/level_bot.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/runtime/script_registry.h"
#include "play/game_block_controller.h"
#include "play/level_stage_data.h"
#include "profile/game_save.h"
#include "profile/user.h"

namespace bf {
namespace {

// Without a stage or a current save the goals keep their defaults.
BotGoals ReadGoals(const GameBlockController& controller) {
    BotGoals goals;
    const LevelStageData* stage = controller.levelData.get();
    const GameSave* save = controller.CurrentSave();
    if (!stage || !save) return goals;
    if (stage->ObjectiveType() == LevelStageData::ObjectiveTypes::CollectColor) {
        goals.collects = true;
        // Bounded by both lists, since the save's may be shorter. A count below zero is taken as
        // nothing left to collect.
        for (std::size_t k = 0; k < goals.left.size() && k < save->collect_blocks_objectives.size(); ++k)
            goals.left[k] = std::max(0, save->collect_blocks_objectives[k]);
    } else if (!stage->objective_values.empty()) {
        // What is still missing, not the target itself: a target of 500 at a score of 380 leaves
        // 120. It is not clamped, so it reaches zero or less once the target is met.
        goals.scoreToWin = stage->objective_values[0] - controller.Score();
    }
    return goals;
}

// Whether the game is still on the screen: each step runs frames, which may replace it.
bool Live(const GameBlockController& controller) { return GameBlockController::instance == &controller; }

// Until the screen takes the next move (no board animation, the held pieces at rest) or the game
// is over or waits on the second-chance offer.
bool Settle(Runtime& runtime, GameBlockController& controller) {
    auto live = [&controller] { return Live(controller); };
    auto settling = [&] {
        for (auto& held : controller.pieceGenerator->holdingPieces)
            if (BlockPiece* p = held.Get(); p && p->Settling()) return true;
        return false;
    };
    // The number of waits is capped, so a board that never comes to rest gives false instead of
    // hanging the caller.
    for (int wait = 0; wait < 600; ++wait) {
        // Live is tested first: the short circuit keeps the other two reads off a controller that
        // has been replaced during the last advance.
        if (!live() || controller.HasGameEnded() || controller.isShowingSecondChanceDialog) return false;
        if (controller.AcceptsDrop() && !settling()) return true;
        runtime.Advance(0.05, 20);
    }
    return false;
}

// A missing command answers with a text such as "no tap command". UseBooster takes any non-empty
// answer to the rotate tap as a refusal.
std::string RunCommand(const char* name, const Json& argument) {
    const ScriptCommand* command = ScriptRegistry::FindCommand(name);
    return command ? (*command)(argument) : std::string("no ") + name + " command";
}

}  // namespace

LevelBot::Position LevelBot::Read(const GameBlockController& controller) {
    Position position;
    position.board = BoardState::Of(controller.boardGrid->tilesData);
    const auto& holding = controller.pieceGenerator->holdingPieces;
    // A slot that is empty, or whose piece is already placed, keeps its default entries, so slot
    // numbers here match the generator's.
    for (std::size_t slot = 0; slot < holding.size() && slot < position.held.size(); ++slot)
        if (const BlockPiece* piece = holding[slot].Get(); piece && piece->state != BlockPiece::State::Placed) {
            position.held[slot] = piece->ForTurn();
            if (piece->pieceData) position.pieces[slot] = HeldPiece::Of(*piece->pieceData);
        }
    position.goals = ReadGoals(controller);
    const BoosterStock stock = ReadStock(controller);
    // This slot is a booster's place in the rules' list, not a held piece's slot as in the loop
    // above.
    for (std::size_t slot = 0; slot < position.ready.size(); ++slot) position.ready[slot] = stock.CanUse(static_cast<int>(slot));
    return position;
}

BoosterStock LevelBot::ReadStock(const GameBlockController& controller) {
    const HeadlessRules& rules = HeadlessRules::Get();
    BoosterStock stock = BoosterStock::Of(User::data(), rules);
    // The save keys cooldowns by the booster's id written as text, while the stock goes by slot. A
    // booster without an entry keeps what BoosterStock::Of gave it.
    if (const GameSave* save = controller.CurrentSave())
        for (std::size_t slot = 0; slot < rules.boosters.size(); ++slot)
            if (const int* turns = save->booster_cooldowns.Find(std::to_string(rules.boosters[slot].id)))
                stock.cooldown[slot] = std::max(0, *turns);
    return stock;
}

// A bit is y * kStride + x, so the remainder gives the column and the quotient the row. A corner
// at 3 * kStride + 4 with a first offset of 2 lands block 0 on x 6, y 3. The slot must be a valid
// index, as it is not checked here.
LevelBot::Move LevelBot::Position::DropOf(int slot, int corner) const {
    const TurnPiece& piece = held[static_cast<std::size_t>(slot)];
    const int bit = corner + (piece ? piece.mask->offsets[0] : 0);  // where block 0 lands
    return Move{slot, bit % BitBoard::kStride, bit / BitBoard::kStride};
}

// Only reads and decides. The search answers with a slot and a corner bit, and DropOf turns these
// into the pivot cell that Drop needs.
LevelBot::Move LevelBot::ChooseMove(GameBlockController& controller) {
    const Position position = Read(controller);
    const HeadlessMove best = BestPlacement(position.board, position.held, position.goals, true);
    return best.Valid() ? position.DropOf(best.slot, best.corner) : Move{};
}

bool LevelBot::Drop(GameBlockController& controller, const Move& move) {
    BlockPiece* piece = move.slot >= 0 ? controller.pieceGenerator->holdingPieces[static_cast<std::size_t>(move.slot)].Get() : nullptr;
    BoardTile* tile = controller.boardGrid->Tile(move.x, move.y);
    Block* pivot = piece ? piece->pivotBlock.Get() : nullptr;
    // Everything is looked up before the pick-up, so a move refused here leaves no piece in hand.
    if (!piece || !tile || !pivot) return false;
    controller.OnBlockPickUp(pivot);
    // The scale comes before the offset is measured: the pivot's distance from the piece's origin
    // changes with it, and an offset taken at the old scale would miss the cell.
    piece->transform().localScale = Vector3::One() * controller.boardGrid->TileScale();
    const Vector3 offset = pivot->transform().Position() - piece->transform().Position();
    // Puts the pivot, not the piece's origin, on the tile: with the tile at 300 and the pivot 40
    // from the origin, the origin goes to 260.
    piece->transform().SetPosition(tile->transform().Position() - offset);
    return controller.OnBlockRelease();
}

bool LevelBot::UseBooster(Runtime& runtime, GameBlockController& controller, const BoosterUse& use) {
    const HeadlessRules& rules = HeadlessRules::Get();
    const int slot = rules.SlotOf(use.type);
    if (slot < 0) return false;
    auto live = [&controller] { return Live(controller); };
    // Whether the bar booked a use: the profile counts every one.
    auto used = [&] {
        // A booster never used has no entry and counts as 0.
        const int* n = User::data().total_boosters_used.Find(std::to_string(rules.boosters[static_cast<std::size_t>(slot)].id));
        return n ? *n : 0;
    };
    // Taken before anything is tapped or dragged. The answers of the drag and refresh commands are
    // dropped, so the rise of this count is what tells a use from a refusal.
    const int usedBefore = used();
    switch (use.type) {
        case BoosterType::Bomb:
        case BoosterType::CrossThunder:
            RunCommand("dragBooster",
                       Json{{"booster", use.type == BoosterType::Bomb ? "bomb" : "thunder"}, {"cell", {use.x, use.y}}});
            break;
        case BoosterType::Rotate: {
            BlockPiece* piece = use.slot >= 0 && use.slot < HeadlessGame::kSlots
                                    ? controller.pieceGenerator->holdingPieces[static_cast<std::size_t>(use.slot)].Get()
                                    : nullptr;
            // The piece is tested first, so the rotate slot is not tapped when there is nothing to
            // turn.
            if (!piece || !RunCommand("tap", Json{{"object", "BoosterRotate"}}).empty()) return false;
            // Held by Ref because the frames run between taps may destroy the piece; the loop then
            // stops.
            Ref<BlockPiece> turned(piece);
            // A tap turns the piece a quarter; one while its turn still runs adds none.
            for (int k = 0; k < use.turns && turned; ++k) {
                turned->OnTap();
                runtime.Advance(0.6, 20);
            }
            break;
        }
        case BoosterType::Refresh: RunCommand("tap", Json{{"object", "BoosterRefresh"}}); break;
        case BoosterType::None: return false;
    }
    if (!live()) return false;
    // The answer is ignored on purpose: a booster may count as used even if the game ended or the
    // offer came up while it settled.
    Settle(runtime, controller);
    return live() && used() > usedBefore;
}

// Returns an empty result when no game is open. Turns counts drops made: a turn that breaks off
// before its drop never reaches the loop's increment.
LevelBot::Result LevelBot::Play(Runtime& runtime, int maxTurns) {
    Result result;
    GameBlockController* controller = GameBlockController::instance;
    if (!controller) return result;
    auto live = [controller] { return Live(*controller); };
    runtime.Advance(0.2, 20);
    controller->ToggleObjectiveDialog(false);
    const HeadlessRules& rules = HeadlessRules::Get();
    for (result.turns = 0; result.turns < maxTurns; ++result.turns) {
        if (!Settle(runtime, *controller)) break;
        // Out of trouble first, as the human does: each booster at most once a turn.
        for (int uses = 0; uses < 4 && live(); ++uses) {
            // The position is read again for each booster, since the one before may have changed
            // the board, the held pieces and the counts.
            const std::optional<BoosterUse> booster = ChooseBooster(Read(*controller), rules);
            if (!booster || !UseBooster(runtime, *controller, *booster)) break;
            ++result.boostersUsed;
        }
        // Boosters run frames, so the game may have ended or be animating again before the drop.
        if (!live() || !Settle(runtime, *controller)) break;
        const Move move = ChooseMove(*controller);
        if (move.slot < 0 || !Drop(*controller, move)) break;
        runtime.Advance(0.05, 20);
    }
    // The last drop's outcome may need more frames to show, so this waits, up to a limit, for the
    // end or the second-chance offer.
    for (int wait = 0; wait < 100 && live() && !controller->HasGameEnded() && !controller->isShowingSecondChanceDialog; ++wait)
        runtime.Advance(0.05, 20);
    // If another game has taken the screen, the result is not won with a score of 0, as the old
    // controller may no longer be read.
    result.won = live() && controller->gameState == GameState::Win;
    result.score = live() ? controller->Score() : 0;
    return result;
}

}  // namespace bf
