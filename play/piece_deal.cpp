/*
 * Supplies the dealing steps that a caller chains: choose a tier for the score, fill a batch from
 * its pattern, take an entry per slot, then decorate the piece. No state is kept between calls.
 * The batch, the random sources and the draw count belong to the caller and are changed in place.
 */
#include "play/piece_deal.h"

#include <algorithm>

#include "base/const.h"
#include "base/function_helper.h"

namespace bf {

// Returns the table size once the last goal is met: goals 100 and 300 with score 350 take tier 0
// to 2, so callers must handle an id past the end.
int NextArcadeTier(int tierId, int score, const std::vector<PieceSpawnPatternData>& tiers) {
    const int count = static_cast<int>(tiers.size());
    while (tierId < count && score >= tiers[static_cast<std::size_t>(std::clamp(tierId, 0, count - 1))].scoreGoal) ++tierId;
    return tierId;
}

void MakeBatch(std::vector<PieceRef>& batch, const PieceSpawnPatternData& pattern, SeededRandom& shuffle, int keep,
               int& steps) {
    batch.clear();
    for (int id : pattern.availablePieces) batch.push_back(std::make_shared<PieceData>(id));
    FunctionHelper::Shuffle(batch, &shuffle);
    // Counted from the full pattern, before the cut below, because the shuffle draws for entries
    // that are then dropped.
    steps += std::max(0, static_cast<int>(pattern.availablePieces.size()) - 1);
    if (batch.size() > static_cast<std::size_t>(std::max(keep, 0))) batch.resize(static_cast<std::size_t>(std::max(keep, 0)));
}

PieceRef TakeForSlot(std::vector<PieceRef>& batch, int slot, bool logShort) {
    PieceRef data = FunctionHelper::GetIndexOrHighest(batch, slot, logShort, PieceRef());
    if (!data) return data;
    // The entry taken goes, so one record never sits in two slots.
    const std::size_t taken = std::min(static_cast<std::size_t>(std::max(slot, 0)), batch.size() - 1);
    batch.erase(batch.begin() + static_cast<std::ptrdiff_t>(taken));
    return data;
}

int NewShuffleSeed(RandomSource& random) { return static_cast<int>(random.Value() * 1000000.0f); }

void DecorateFreshPiece(PieceData& data, int blocks, float gemChance, float iceChance, bool randomRotate,
                        RandomSource& random) {
    int gemPlacement = -1;
    int gemValue = 0;
    // A chance of 0 or less takes no draw, so switching a feature off also shifts the later draws.
    if (gemChance > 0 && random.Value() <= gemChance) {
        gemPlacement = random.Range(0, blocks);
        gemValue = Const::DEFAULT_GEM_VALUE;
    }
    data.MakeBlockData(blocks, gemPlacement, gemValue);
    if (iceChance > 0 && random.Value() <= iceChance) data.AddIce(random.Range(0, blocks));
    if (randomRotate && random.Value() <= kRandomRotateChance) data.rotation = static_cast<Orientation>(random.Range(1, 4));
}

}  // namespace bf
