// What the Statistics screen shows that the profile's older counters do not hold ("statistics" of
// "USER_DATA"): finished games by mode, the Arcade scores, clears by their size and the diamonds
// earned and spent. Each is counted by the one profile operation where its event happens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/const.h"
#include "platform/storage/json_mapper.h"
#include "platform/storage/ordered_dict.h"

namespace bf {

class UserData;

struct PlayerStatistics {
    static constexpr int kRecentScores = 30;
    // Clears of more lines than this are counted with it (no piece reaches it on a 10 × 10 board).
    static constexpr int kMostLinesCounted = 20;

    OrderedDict<std::string, int> games_by_mode;  // finished games (lost, given up, won) by mode key
    std::int64_t arcade_score_total = 0;          // the final scores of those Arcade games
    std::vector<int> arcade_recent_scores;        // the last kRecentScores of them, oldest first
    std::vector<int> lines_cleared_at_once;       // entry k: the clears of k + 1 lines at once
    int gems_earned = 0;
    int gems_spent = 0;

    // A game of `mode` finished with `score`.
    void CountFinishedGame(GameMode mode, int score);
    // One drop completed `lines` lines.
    void CountClear(int lines);
    // A change of the wallet: a gain is earned, a payment spent.
    void CountDiamonds(int change);

    int GamesFinished(GameMode mode) const;
    // 0 before the first finished Arcade game.
    int ArcadeAverage() const;
    int ClearsOf(int lines) const;
    // Values below their floor raised to it, each named in `changes` under `path`.
    void Repair(std::vector<std::string>& changes, const std::string& path);
};
BF_JSON_RECORD(PlayerStatistics, games_by_mode, arcade_score_total, arcade_recent_scores, lines_cleared_at_once, gems_earned,
               gems_spent)

// Everything the Statistics screen and the runner's "stats" dump show, read from the profile
// without changing it: the record above joined with the profile's own counters.
struct StatisticsSummary {
    int arcadeGames = 0, levelGames = 0, dailyGames = 0;
    int arcadeBest = 0, arcadeAverage = 0;
    std::vector<int> recentArcadeScores;  // oldest first
    std::vector<int> clearsByLines;       // entry k: clears of k + 1 lines
    int linesCleared = 0;                 // the lines of all those clears
    int gemsEarned = 0, gemsSpent = 0;
    std::int64_t secondsPlayed = 0;  // finished games and the games still in progress
    int boostersUsed = 0;
    int levelStagesWon = 0;
    int longestDailyStreak = 0;

    static StatisticsSummary Of(const UserData& profile);
    Json ToJson() const;
};

// The longest run of daily challenges done on consecutive days (the daily record's own).
int LongestDailyStreak(const UserData& profile);

}  // namespace bf
