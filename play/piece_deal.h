// The dealing rules without a screen: which tier a batch comes from, how a batch is made and
// dealt into the slots, and what a freshly dealt piece carries. The game-play screen's generator
// and the headless games both deal through these, so they deal alike.
#pragma once

#include <vector>

#include "base/piece_data.h"
#include "platform/runtime/random.h"
#include "play/piece_spawn_pattern.h"

namespace bf {

// Share of freshly dealt pieces turned Right, Down or Left once random turns are on.
inline constexpr float kRandomRotateChance = 0.4f;

// Arcade: the tier the next batch comes from. The tier is left once the score reaches its goal,
// so several tiers may pass at once; it never goes back.
int NextArcadeTier(int tierId, int score, const std::vector<PieceSpawnPatternData>& tiers);

// A new batch of `pattern`'s pieces replaces `batch`: shuffled with `shuffle` (one draw per entry
// but the last, added to `steps`), then cut to `keep` entries.
void MakeBatch(std::vector<PieceRef>& batch, const PieceSpawnPatternData& pattern, SeededRandom& shuffle, int keep,
               int& steps);

// The batch entry slot `slot` receives, taken out of the batch: entry `slot`, or the last one
// (logged when `logShort`) when the batch is shorter; null for an empty batch.
PieceRef TakeForSlot(std::vector<PieceRef>& batch, int slot, bool logShort = true);

// A new game's shuffle seed: a draw of the general source in 0 … 1,000,000.
int NewShuffleSeed(RandomSource& random);

// A freshly dealt piece of `blocks` blocks gets its block records: a diamond with chance
// `gemChance`, one frozen block with chance `iceChance`, and, when `randomRotate`, a turn.
void DecorateFreshPiece(PieceData& data, int blocks, float gemChance, float iceChance, bool randomRotate,
                        RandomSource& random);

}  // namespace bf
