// The daily challenge's rules that need no screen: the seed of a date, its starting board, its
// target and the diamonds it pays (content/Data/DailyChallenge.json), and "today" as the game
// counts it. The same date gives every player the same board and deal (docs/fair_play.md).
#pragma once

#include <optional>
#include <vector>

#include "base/civil_date.h"
#include "base/tile_data.h"
#include "platform/storage/json_mapper.h"
#include "profile/daily_record.h"
#include "profile/game_save.h"

namespace bf {

struct DailyChallengeData {
    // The target score by weekday, Monday first: the week grows harder towards its end.
    std::vector<int> targets{1500, 2000, 2500, 3000, 3500, 4000, 5000};
    DailyReward reward{20, 5, 30};
    // How many blocks the starting board holds, at least and at most.
    int boardBlocksMin = 10;
    int boardBlocksMax = 18;
};
BF_JSON_RECORD(DailyChallengeData, targets, reward, boardBlocksMin, boardBlocksMax)

class DailyChallenge {
public:
    static constexpr const char* kFile = "Data/DailyChallenge.json";

    // The data file, read on first use; its defaults when it is missing or broken (reported).
    static const DailyChallengeData& Data();
    // Reads the file again (content checks, tests).
    static void Reload();

    // The date's one seed: a function of the date alone, in 0 … 999,999,999.
    static int Seed(const CivilDate& date);
    // The seed that decorates the date's `index`-th fresh piece (diamond, ice, turn).
    static int PieceSeed(int dateSeed, int index);
    static int Target(const CivilDate& date);
    // The starting board of `date`: a cell list as the saved game keeps it (entry y × height + x),
    // a few coloured groups of blocks, with no line full.
    static std::vector<TileData> Board(const CivilDate& date, int width, int height);

    // The date a daily game was dealt for; today (logged) for a record without one.
    static CivilDate DateOf(const GameSave& save);

    // The device's local date, or the one the runner set.
    static CivilDate Today();
    static void SetToday(std::optional<CivilDate> date) { FakeToday() = date; }
    static const std::optional<CivilDate>& FakeTodayValue() { return FakeToday(); }

private:
    static std::optional<CivilDate>& FakeToday();
};

}  // namespace bf
