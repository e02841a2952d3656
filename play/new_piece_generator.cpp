/*
 * Deals the pieces the player holds and keeps them in step with the current game record. Pieces
 * are drawn in batches from a pattern, moved from the batch into the hold slots, and a new set is
 * dealt when the last held piece leaves. holdingPieces has the objects on screen and the record's
 * pieces_holding has their data, both indexed by slot. The record also keeps the seed and the step
 * count, so a reopened game carries on the same sequence of draws. Slots and seed are prepared on
 * demand by the methods that need them.
 */
#include "play/new_piece_generator.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "base/function_helper.h"
#include "core/reference_block.h"
#include "platform/runtime/log.h"
#include "platform/runtime/math.h"
#include "play/game_block_controller.h"
#include "play/game_layout.h"
#include "play/level_stage_data.h"
#include "play/piece_deal.h"
#include "profile/daily_challenge.h"
#include "profile/user.h"
#include "services/analytics/analytics_manager.h"
#include "services/audio/audio_manager.h"

namespace bf {
namespace {

// Seconds between the pieces of a new set growing into their slots.
constexpr float kDealStagger = 0.08f;

// A pattern to deal from when the data has none (a broken install): keeps the game going.
const PieceSpawnPatternData& EmergencyPattern() {
    // Static, because callers keep a reference to the pattern after this returns.
    static const PieceSpawnPatternData pattern(std::vector<int>{1, 2, 3, 4, 5, 10});
    return pattern;
}

}  // namespace

void NewPieceGenerator::Awake() {
    holdingPieces.assign(static_cast<std::size_t>(std::max(GameBlockController::HoldCapacity, GameSave::kHoldCapacity)), {});
}

// The game dealt for is the live one; with none (a tool), Arcade pieces at score 0, upright.
GameMode NewPieceGenerator::Mode() const {
    const GameBlockController* game = GameBlockController::instance;
    return game ? game->GetGameMode() : GameMode::Arcade;
}

int NewPieceGenerator::Score() const {
    const GameBlockController* game = GameBlockController::instance;
    return game ? game->Score() : 0;
}

bool NewPieceGenerator::RandomRotate() const {
    const GameBlockController* game = GameBlockController::instance;
    return game && game->PieceIsRandomRotate();
}

GameSave& NewPieceGenerator::Save() {
    if (GameSave* save = User::data().GetCurrentSave()) return *save;
    Log::Error("Piece generator: no current game record; dealing into a scratch record that is not saved");
    return m_Scratch;
}

// Only ever grows the two lists, so a slot number valid in one is valid in the other and nothing
// held is cut off.
void NewPieceGenerator::EnsureSlots(GameSave& save) {
    const std::size_t slots = static_cast<std::size_t>(std::max(GameBlockController::HoldCapacity, GameSave::kHoldCapacity));
    if (save.pieces_holding.size() < slots) save.pieces_holding.resize(slots);
    if (holdingPieces.size() < slots) holdingPieces.resize(slots);
}

// In Level mode the result can refer to m_LevelPattern, which the next call overwrites, so use it
// at once rather than keep it. A pattern without pieces is swapped for the emergency one in both
// branches.
const PieceSpawnPatternData& NewPieceGenerator::currentTierData() {
    if (Mode() == GameMode::Level) {
        if (levelData) {
            m_LevelPattern = levelData->GetPiecePattern();
        } else {
            // The stage is normally handed over when a Level game opens; without it the
            // pattern of the profile's stage number is the best guess.
            Log::Error("Piece generator: Level mode without a stage; using level pattern {}", User::data().game_level_source_id);
            m_LevelPattern = PieceSpawnPattern::GetLevelSpawnPattern(User::data().game_level_source_id);
        }
        return m_LevelPattern.availablePieces.empty() ? EmergencyPattern() : m_LevelPattern;
    }
    const auto& tiers = PieceSpawnPattern::data();
    if (tiers.empty()) return EmergencyPattern();
    // A tier outside the table is pulled to its nearest end: with 4 tiers, 7 becomes 3 and -1
    // becomes 0.
    const auto index = static_cast<std::size_t>(std::clamp(currentTierId, 0, static_cast<int>(tiers.size()) - 1));
    return tiers[index].availablePieces.empty() ? EmergencyPattern() : tiers[index];
}

void NewPieceGenerator::Initialize() {
    // Seeds once per generator; a second pass would set the randomizer back to the recorded step.
    if (isInit) return;
    isInit = true;
    GameSave& save = Save();
    // A negative seed marks a record that has not been given one yet.
    if (save.seed_piece < 0) {
        randomSeed = NewShuffleSeed(Random::Shared());
        save.seed_piece = randomSeed;
        randomizer.Reset(randomSeed);
    } else {
        // Every draw is one step whatever its range, so replaying the count is enough.
        randomSeed = save.seed_piece;
        randomizer.Restore(randomSeed, save.seed_piece_step);
    }
    AnalyticsManager::SetCustomKey("game_detail", fmt::format("{0}-{1}", User::data().game_level, randomSeed));
    if (!onSeeded.Empty()) onSeeded.Invoke(User::data().game_level, randomSeed);
}

void NewPieceGenerator::MakeNextBatch() {
    Initialize();
    GameSave& save = Save();
    // A Level stage brings its own pattern, so the tier moves only in the other modes. It must
    // move before currentTierData is read below.
    if (Mode() != GameMode::Level) currentTierId = NextArcadeTier(currentTierId, Score(), PieceSpawnPattern::data());
    MakeBatch(save.batch_pieces, currentTierData(), randomizer, batchPieceCount, save.seed_piece_step);
}

void NewPieceGenerator::MakeNewPieces() {
    GameSave& save = Save();
    EnsureSlots(save);
    auto& batch = save.batch_pieces;
    for (int s = GameBlockController::HoldCapacity - 1; s >= 0; --s) {
        // Slots are filled from the highest down, so the first pass asks for the most pieces. With
        // two left in the batch and s = 2, 2 <= 2 holds and a new batch is made before anything is
        // taken.
        if (batch.size() <= static_cast<std::size_t>(s)) MakeNextBatch();
        PieceRef data = TakeForSlot(batch, s);
        if (!data) {
            Log::Error("Piece generator: the batch is empty; slot {} stays empty", s);
            continue;
        }
        MakePiece(s, data);
        // Dealt left to right, each piece growing into its slot a moment after the one before.
        if (BlockPiece* piece = holdingPieces[static_cast<std::size_t>(s)].Get()) piece->DealIn(kDealStagger * static_cast<float>(s));
        save.pieces_holding[static_cast<std::size_t>(s)] = data;
        AnalyticsManager::LogEvent(fmt::format("Playgame_Diamondpiece{0}_Show", data->piece_id));
    }
    AudioManager::Instance()->PlaySfx(Const::SFX_DEAL_PIECES);
}

void NewPieceGenerator::SetLargerPieces(bool larger) {
    largerPieces = larger;
    for (auto& held : holdingPieces)
        if (BlockPiece* piece = held.Get()) piece->SetFillSlot(larger);
}

// Puts a piece object into a slot, replacing what was there, and counts it. It does not write the
// data into pieces_holding: callers with new data do that themselves, or the piece would be
// missing after a reload.
void NewPieceGenerator::MakePiece(int posId, const PieceRef& data) {
    if (!data || posId < 0) {
        Log::Error("Piece generator: no piece data for slot {}", posId);
        return;
    }
    GameSave& save = Save();
    EnsureSlots(save);
    if (static_cast<std::size_t>(posId) >= holdingPieces.size()) holdingPieces.resize(static_cast<std::size_t>(posId) + 1);
    if (static_cast<std::size_t>(posId) >= save.pieces_holding.size()) save.pieces_holding.resize(static_cast<std::size_t>(posId) + 1);
    if (BlockPiece* old = holdingPieces[static_cast<std::size_t>(posId)].Get()) {
        // A set dealt over a held piece replaces it rather than leaving it behind on screen.
        old->Remove();
        holdingPieces[static_cast<std::size_t>(posId)] = nullptr;
        // Balances the increment below, so replacing a piece leaves the count as it was.
        --holdingPiecesCount;
    }

    // The bf:: is needed: inside the class the plain name finds this method, not the free
    // function.
    BlockPiece* piece = bf::MakePiece(data->piece_id, gameObject);
    piece->holdSlot = GameLayout::kHoldSlotRoom;
    piece->fillSlot = largerPieces;
    piece->SetPos(FunctionHelper::GetIndexOrHighest(holdPiecesPos, posId, true, Vector3()));

    // Data without blocks is a fresh piece. Data that already has blocks, from the record or from
    // DealPieces, keeps them and is not counted as dealt again.
    if (data->blocksData.empty()) {
        // A daily game draws each piece's diamond, ice and turn from its date, so every player
        // of that date is dealt the same pieces.
        std::optional<RandomSource> daily;
        // The count is read before it is raised below, so each fresh piece of the game gets its
        // own seed.
        if (!save.daily_date.empty()) daily.emplace(DailyChallenge::PieceSeed(save.seed_piece, save.pieces_dealt));
        save.pieces_dealt = SaturatingAdd(save.pieces_dealt, 1);
        // These draws stay off the batch randomizer; using it here would put it out of step with
        // the count that Initialize replays.
        DecorateFreshPiece(*data, ReferenceBlock::Instance().BlockCount(data->piece_id), gemCreateChance,
                           currentTierData().iceBlockSpawnChance, RandomRotate(), daily ? *daily : Random::Shared());
    }
    piece->Setup(data);
    // RemovePieceFromHold finds the slot again through this number.
    data->hold_id = posId;
    ++holdingPiecesCount;
    holdingPieces[static_cast<std::size_t>(posId)] = piece;
}

void NewPieceGenerator::RemovePieceFromHold(BlockPiece* piece) {
    if (!piece || !piece->pieceData) {
        Log::Error("Piece generator: a piece without data left the hold");
        return;
    }
    RemovePieceFromHold(piece->pieceData->hold_id);
}

// Empties the slot in both lists and deals a new set once none is held. The object on screen is
// not removed here; RemoveAllPiece does that itself first.
void NewPieceGenerator::RemovePieceFromHold(int hold_id) {
    GameSave& save = Save();
    EnsureSlots(save);
    if (hold_id < 0 || static_cast<std::size_t>(hold_id) >= holdingPieces.size()) {
        Log::Error("Piece generator: no hold slot {}", hold_id);
        return;
    }
    const auto slot = static_cast<std::size_t>(hold_id);
    const bool occupied = holdingPieces[slot] || save.pieces_holding[slot];
    // Cleared before the deal below, so MakeNewPieces finds the slot free and does not take the
    // leaving piece for one to replace.
    save.pieces_holding[slot] = nullptr;
    holdingPieces[slot] = nullptr;
    // Without this, emptying a slot twice would lower the count for a piece still held elsewhere
    // and could deal a set too early.
    if (!occupied) return;
    holdingPiecesCount = std::max(0, holdingPiecesCount - 1);
    if (holdingPiecesCount == 0) MakeNewPieces();
}

void NewPieceGenerator::RemoveAllPiece() {
    // The slots are listed first because removing the last piece deals a new set at once. With
    // pieces in slots 0 and 1, a loop over the live list would go on to slot 2 and remove a piece
    // just dealt.
    std::vector<int> occupied;
    for (std::size_t i = 0; i < holdingPieces.size(); ++i)
        if (holdingPieces[i]) occupied.push_back(static_cast<int>(i));
    for (int i : occupied) {
        if (BlockPiece* piece = holdingPieces[static_cast<std::size_t>(i)].Get()) piece->Remove();
        RemovePieceFromHold(i);
    }
}

// Rebuilds the held pieces from the record, leaving empty slots empty and dealing nothing new,
// then has the game check for possible moves with them.
void NewPieceGenerator::LoadData() {
    GameSave& save = Save();
    EnsureSlots(save);
    for (int s = static_cast<int>(save.pieces_holding.size()) - 1; s >= 0; --s) {
        // Copied: MakePiece may grow the list it came from.
        const PieceRef entry = save.pieces_holding[static_cast<std::size_t>(s)];
        if (entry) MakePiece(s, entry);
    }
    if (GameBlockController* game = GameBlockController::instance) game->CheckPossibleMoves();
}

// Replaces the waiting batch but leaves the held pieces alone; the next MakeNewPieces draws from
// it. If it is too short for the highest slot, a normal batch is made then.
void NewPieceGenerator::MakeCustomBatch(const std::vector<PieceRef>& pieces) {
    GameSave& save = Save();
    save.batch_pieces.clear();
    for (const auto& piece : pieces)
        if (piece) save.batch_pieces.push_back(piece);
}

void NewPieceGenerator::DealPieces(const std::vector<int>& pieceIds) {
    GameSave& save = Save();
    EnsureSlots(save);
    for (auto& held : holdingPieces) {
        // Cleared directly and not through RemovePieceFromHold, which would deal a random set when
        // the count reached zero.
        if (BlockPiece* piece = held.Get()) piece->Remove();
        held = nullptr;
    }
    for (auto& entry : save.pieces_holding) entry = nullptr;
    holdingPiecesCount = 0;
    // Ids beyond the number of slots are ignored, and slots beyond the ids stay empty.
    for (std::size_t i = 0; i < pieceIds.size() && i < holdingPieces.size() && i < save.pieces_holding.size(); ++i) {
        auto data = std::make_shared<PieceData>(pieceIds[i]);
        // The blocks are made before MakePiece sees the data, so it does not decorate the piece at
        // random.
        data->MakeBlockData(ReferenceBlock::Instance().BlockCount(pieceIds[i]), -1, 0);
        MakePiece(static_cast<int>(i), data);
        save.pieces_holding[i] = data;
    }
}

}  // namespace bf
