// The table of Level stages, read once from "Data/LevelStages.json". Every stage is checked as it
// is read: one that cannot be played (a board that does not parse, a Collect stage without four
// colour counts, an unknown spawn pattern, an id that is not its place) keeps its message, is
// never started, and leaves the other stages playable.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/const.h"
#include "platform/storage/json_mapper.h"
#include "play/level_stage_data.h"

namespace bf {

class UserData;

class LevelStages {
public:
    static inline const char* const kFile = "Data/LevelStages.json";
    // Past the authored series, stages are drawn from this range again.
    static constexpr int kReplayFirst = 10, kReplayEnd = 50;

    static const std::vector<std::shared_ptr<LevelStageData>>& data();
    static int Count() { return static_cast<int>(data().size()); }
    // Reads the packaged table (what the first use does) or another file (a test).
    static void Init(std::string_view path = kFile);

    // The stage `id` (entry id − 1); null outside the table.
    static std::shared_ptr<LevelStageData> GetLevel(int id);
    // Why stage `id` cannot be played; empty when it can.
    static std::string Unplayable(int id);
    // What the file as a whole lacked (missing, not a list); empty when it was read.
    static const std::string& FileError();
    static int GetCollectTargetArrayId(BlockColor color) { return static_cast<int>(color) - 1; }

    // No game plays longer than this many drops (many hours at a few seconds a drop): a target
    // that even so many perfect drops could not reach is out of reach.
    static constexpr int kLongestGameDrops = 10000;

    // The faults of one stage read at `place` (1-based), each as the field and what is wrong:
    // what cannot be played, and a target no game of the stage could reach (a colour that
    // neither its pieces nor its board have enough of, more than kLongestGameDrops could earn).
    static std::vector<JsonFault> Check(const LevelStageData& stage, int place);

    // The stage the profile plays next: a source id past the authored series (or past the table)
    // is replaced by a random draw of the replay range, which the profile keeps until a win.
    static int ChooseSourceId(UserData& profile);
};

}  // namespace bf
