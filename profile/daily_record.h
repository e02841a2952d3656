// What the profile keeps of the daily challenge: one record per local date played, and the
// diamonds a finished day pays (docs/fair_play.md, "The daily challenge").
#pragma once

#include "platform/storage/json_mapper.h"

namespace bf {

struct DailyDayRecord {
    int games = 0;      // daily games started for that date
    int best = 0;       // the best score of its games that are over (see UserData::DailyBest)
    bool done = false;  // its target score was reached
    int reward = 0;     // diamonds paid for it
};
BF_JSON_RECORD(DailyDayRecord, games, best, done, reward)

// The diamonds of a finished day: its own, and a bonus for each day of the streak after the
// first, up to a most.
struct DailyReward {
    int diamonds = 0;
    int streakBonusPerDay = 0;
    int streakBonusMost = 0;

    int For(int streak) const;
};
BF_JSON_RECORD(DailyReward, diamonds, streakBonusPerDay, streakBonusMost)

}  // namespace bf
