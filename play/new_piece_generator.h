// The piece supply of the game-play screen: owns the hold slots, deals a set whenever every
// slot is empty, and draws pieces from batches shuffled out of the current spawn pattern. The
// shuffle is seeded and its draws are counted in the game record, so a continued game deals
// exactly what the uninterrupted one would have. Diamonds, ice and turns are drawn per piece
// from the general random source and then live in the piece's saved data.
#pragma once

#include <memory>
#include <vector>

#include "base/const.h"
#include "core/block_piece.h"
#include "platform/runtime/callback_list.h"
#include "platform/runtime/random.h"
#include "platform/runtime/runtime.h"
#include "play/piece_spawn_pattern.h"
#include "profile/game_save.h"

namespace bf {

struct LevelStageData;

class NewPieceGenerator : public Component {
public:
    // Raised when a generator seeds its shuffle, with the level number and the seed (what the
    // crash report's "game_detail" holds).
    static inline CallbackList<void(int level, int seed)> onSeeded;

    int currentTierId = 0;  // Arcade tier in use; only grows
    std::vector<Vector3> holdPiecesPos;
    bool largerPieces = false;  // held pieces fill their slot (the player's switch)
    float gemCreateChance = 0.05f;
    int randomSeed = 0;
    SeededRandom randomizer;  // only for shuffling batches
    int batchPieceCount = 9;
    std::vector<Ref<BlockPiece>> holdingPieces;  // the live piece per slot, or none
    int holdingPiecesCount = 0;
    bool isInit = false;
    // The stage being played in Level mode (its pattern is dealt from).
    std::shared_ptr<const LevelStageData> levelData;

    // Deals a full set, from the highest slot down.
    void MakeNewPieces();
    // Builds and shows one piece in a slot; fresh data gets its diamond, ice and turn here.
    void MakePiece(int posId, const PieceRef& pieceData);
    // Larger held pieces on or off, for the pieces held now and those dealt later.
    void SetLargerPieces(bool larger);
    // The piece left its slot; the last one leaving deals the next set.
    void RemovePieceFromHold(BlockPiece* piece);
    void RemovePieceFromHold(int hold_id);
    // Discards every held piece, which deals exactly one new set.
    void RemoveAllPiece();
    // Rebuilds the held pieces of a continued game, then runs the move check.
    void LoadData();
    void MakeNextBatch();
    // The given pieces become the batch, in that order: no shuffle, no draw counted.
    void MakeCustomBatch(const std::vector<PieceRef>& pieces);
    // Tools: the held pieces become fresh upright pieces of these ids in slot order (no
    // diamond, no ice); other slots empty; the batch is kept.
    void DealPieces(const std::vector<int>& pieceIds);

    // Arcade: the tier at currentTierId (the last one past the end); Level: the stage's pattern.
    const PieceSpawnPatternData& currentTierData();

    // The game record the generator reads and writes.
    GameSave& Save();

protected:
    void Awake() override;

private:
    void Initialize();
    GameMode Mode() const;
    int Score() const;
    bool RandomRotate() const;
    void EnsureSlots(GameSave& save);

    PieceSpawnPatternData m_LevelPattern;
    GameSave m_Scratch;  // only when no game record exists (logged)
};

}  // namespace bf
