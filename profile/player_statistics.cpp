/*
 * Counts play events into a record kept in the profile and builds a separate summary from it for
 * display. The counting methods add to totals and bounded lists, the query methods give 0 where
 * nothing was counted, and Repair brings a record back into the ranges the counters keep. The
 * summary joins that record with counters the profile holds itself, and can be written as JSON.
 */
#include "profile/player_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/math.h"
#include "profile/user_data.h"

namespace bf {

void PlayerStatistics::CountFinishedGame(GameMode mode, int score) {
    int& games = games_by_mode[UserData::GetGameModeKey(mode)];
    games = SaturatingAdd(games, 1);
    // Only Arcade goes on: the total below has to grow together with the Arcade game count,
    // because ArcadeAverage divides one by the other.
    if (mode != GameMode::Arcade) return;
    arcade_score_total += std::max(score, 0);
    arcade_recent_scores.push_back(std::max(score, 0));
    // The oldest scores go first: with 31 entries, end() - 30 is the second one, so just the first
    // is erased.
    if (arcade_recent_scores.size() > kRecentScores)
        arcade_recent_scores.erase(arcade_recent_scores.begin(), arcade_recent_scores.end() - kRecentScores);
}

void PlayerStatistics::CountClear(int lines) {
    if (lines <= 0) return;
    // Entry is the line count less one, capped: 3 lines go to entry 2, and 25 lines to entry 19.
    // The list grows only as far as the largest clear so far.
    const auto entry = static_cast<std::size_t>(std::min(lines, kMostLinesCounted) - 1);
    if (lines_cleared_at_once.size() <= entry) lines_cleared_at_once.resize(entry + 1, 0);
    lines_cleared_at_once[entry] = SaturatingAdd(lines_cleared_at_once[entry], 1);
}

void PlayerStatistics::CountDiamonds(int change) {
    // A change of 0 touches neither total. A payment is negative, so subtracting it adds: 10 spent
    // and a change of -4 give 14. The sum is made in 64 bits because negating the lowest int would
    // overflow.
    if (change > 0) gems_earned = SaturatingAdd(gems_earned, change);
    else if (change < 0)
        gems_spent =
            static_cast<int>(std::min<long long>(static_cast<long long>(gems_spent) - change, std::numeric_limits<int>::max()));
}

int PlayerStatistics::GamesFinished(GameMode mode) const {
    const int* games = games_by_mode.Find(UserData::GetGameModeKey(mode));
    return games ? *games : 0;
}

int PlayerStatistics::ArcadeAverage() const {
    const int games = GamesFinished(GameMode::Arcade);
    if (games <= 0) return 0;
    // Dividing as double keeps the fraction for the rounding: 101 points over 2 games are 50.5 and
    // give 51.
    return static_cast<int>(std::llround(static_cast<double>(arcade_score_total) / games));
}

int PlayerStatistics::ClearsOf(int lines) const {
    if (lines <= 0 || lines > static_cast<int>(lines_cleared_at_once.size())) return 0;
    return lines_cleared_at_once[static_cast<std::size_t>(lines - 1)];
}

void PlayerStatistics::Repair(std::vector<std::string>& changes, const std::string& path) {
    auto atLeastZero = [&](auto& value, const std::string& name) {
        if (value >= 0) return;
        changes.push_back(path + name + " " + std::to_string(value) + " -> 0");
        value = 0;
    };
    for (auto& [mode, games] : games_by_mode) atLeastZero(games, "games_by_mode[\"" + mode + "\"]");
    atLeastZero(arcade_score_total, "arcade_score_total");
    // Runs before the list is shortened below, so the index in a message is the entry's place in
    // the list as it was found.
    for (std::size_t k = 0; k < arcade_recent_scores.size(); ++k)
        atLeastZero(arcade_recent_scores[k], "arcade_recent_scores[" + std::to_string(k) + "]");
    for (std::size_t k = 0; k < lines_cleared_at_once.size(); ++k)
        atLeastZero(lines_cleared_at_once[k], "lines_cleared_at_once[" + std::to_string(k) + "]");
    atLeastZero(gems_earned, "gems_earned");
    atLeastZero(gems_spent, "gems_spent");
    // A longer list than the game keeps was written by something else: its newest entries stay.
    if (arcade_recent_scores.size() > kRecentScores) {
        changes.push_back(path + "arcade_recent_scores: " + std::to_string(arcade_recent_scores.size()) + " entries -> " +
                          std::to_string(kRecentScores));
        arcade_recent_scores.erase(arcade_recent_scores.begin(), arcade_recent_scores.end() - kRecentScores);
    }
}

int LongestDailyStreak(const UserData& profile) { return std::max(profile.daily_streak_best, 0); }

StatisticsSummary StatisticsSummary::Of(const UserData& profile) {
    const PlayerStatistics& stats = profile.statistics;
    StatisticsSummary s;
    s.arcadeGames = stats.GamesFinished(GameMode::Arcade);
    s.levelGames = stats.GamesFinished(GameMode::Level);
    s.dailyGames = stats.GamesFinished(GameMode::Daily);
    s.arcadeBest = profile.highscore_arcade;
    s.arcadeAverage = stats.ArcadeAverage();
    s.recentArcadeScores = stats.arcade_recent_scores;
    s.clearsByLines = stats.lines_cleared_at_once;
    // Entry k weighs k + 1 lines: counts of 5 and 2 make 5 × 1 + 2 × 2 = 9. The sum is 64 bits
    // wide and is capped only when stored.
    long long lines = 0;
    for (std::size_t k = 0; k < s.clearsByLines.size(); ++k)
        lines += static_cast<long long>(s.clearsByLines[k]) * static_cast<long long>(k + 1);
    s.linesCleared = static_cast<int>(std::min<long long>(lines, std::numeric_limits<int>::max()));
    s.gemsEarned = stats.gems_earned;
    s.gemsSpent = stats.gems_spent;
    // A finished game's time is in the lifetime total; a game still in progress has its own.
    double seconds = std::isfinite(profile.total_time_played) ? std::max(0.0f, profile.total_time_played) : 0.0;
    // A time that is not finite is passed over, since one NaN or infinity would spoil the whole
    // sum and could not be converted to an integer.
    for (const auto& [mode, save] : profile.save_games)
        if (save && !save->is_completed && std::isfinite(save->time_played)) seconds += std::max(0.0f, save->time_played);
    s.secondsPlayed = static_cast<std::int64_t>(seconds);
    for (const auto& [id, used] : profile.total_boosters_used) s.boostersUsed = SaturatingAdd(s.boostersUsed, used);
    // Every stage won moves the profile to the next one, and stages are played in order.
    s.levelStagesWon = std::max(profile.game_level - 1, 0);
    s.longestDailyStreak = LongestDailyStreak(profile);
    return s;
}

// The keys are names of their own (the gems fields go out as diamonds), so renaming a field does
// not have to change them.
Json StatisticsSummary::ToJson() const {
    return Json{{"gamesPlayed", {{"arcade", arcadeGames}, {"level", levelGames}, {"daily", dailyGames}}},
                {"arcadeBest", arcadeBest},
                {"arcadeAverage", arcadeAverage},
                {"recentArcadeScores", recentArcadeScores},
                {"clearsByLines", clearsByLines},
                {"linesCleared", linesCleared},
                {"diamondsEarned", gemsEarned},
                {"diamondsSpent", gemsSpent},
                {"secondsPlayed", secondsPlayed},
                {"boostersUsed", boostersUsed},
                {"levelStagesWon", levelStagesWon},
                {"longestDailyStreak", longestDailyStreak}};
}

}  // namespace bf
