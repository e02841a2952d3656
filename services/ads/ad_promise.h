// What the player is promised about full-screen ads, kept by the mediation for every
// interstitial alike (the opening, continue, loss and next-level ones): none in the first games,
// a least time between two, the board of a lost game left in view a moment first, and never one
// over a held piece or a clear. The numbers are remote values, each off at 0, its default; what
// the rules count lives in the profile, reached through the hooks the shell fills
// (docs/fair_play.md).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/callback_list.h"
#include "platform/storage/json_mapper.h"
#include "services/ads/ad_types.h"

namespace bf {

using SystemTime = std::chrono::system_clock::time_point;

struct AdPromiseValues {
    // A lost board waits no longer than this, whatever the value: the end screen must come.
    static constexpr int kMostGraceSeconds = 10;

    int freeFirstGames = 0;
    int minIntervalSeconds = 0;
    int endScreenGraceSeconds = 0;

    // The remote values, a negative one read as 0 (off); all 0 until remote configuration is ready.
    static AdPromiseValues Remote();
    bool AnyOn() const { return freeFirstGames > 0 || minIntervalSeconds > 0 || endScreenGraceSeconds > 0; }
};

// What the profile has counted, as the rules read it.
struct AdHistory {
    int finishedGames = 0;
    int shownToday = 0;
    std::int64_t lastShownAt = 0;  // seconds since 1970 of the last interstitial shown; 0: never
};

// Why an interstitial does not show now: the rule ("free_first_games", "min_interval",
// "end_screen_grace", "game_busy") and a line that says it.
struct AdRefusal {
    std::string rule;
    std::string why;
};

class AdPromise {
public:
    // An interstitial loaded while the game may not be covered waits this long at most for it,
    // then is dropped (answered "not loaded"), so its caller always hears back.
    static constexpr double kMostBusySeconds = 10;

    // The profile's side, filled by the shell. Unset (a run without the profile), nothing has
    // been counted and a shown interstitial is only logged.
    static inline std::function<AdHistory(const std::string& today)> history;
    static inline std::function<void(const std::string& today, std::int64_t at)> countShown;
    // The wall clock of the interval and of "today" (headless runs: the virtual one). Unset: the system's.
    static inline std::function<SystemTime()> clock;
    // True while the game may not be covered: a piece held, a clear running. The game-play
    // screen subscribes while it lives; any true answer is enough.
    static inline CallbackList<bool()> gameBusy;

    static SystemTime Now();
    // The local calendar date of `at`, "2024-05-01".
    static std::string Day(SystemTime at);
    static AdHistory History();
    static bool GameBusy() { return gameBusy.AnyTrue(); }

    // The rules that refuse an interstitial outright (the first games, the interval); none when
    // it may be asked for and shown.
    std::optional<AdRefusal> Refusal() const;
    // Real seconds the placement must still wait: the loss interstitial, for the lost board's grace.
    double GraceLeft(AdPlacementType placement) const;
    // The game was lost now: its board's grace starts.
    void BoardLost();

    // What the mediation did, for the analytics, the log and the dump.
    void Skipped(AdPlacementType placement, const AdRefusal& refusal);
    void Delayed(AdPlacementType placement, const std::string& rule, double seconds);
    void Shown(AdPlacementType placement);

    Json DumpState() const;

private:
    void Note(AdPlacementType placement, const std::string& outcome, const std::string& rule);

    std::optional<double> m_BoardLostAt;  // real time of the last loss
    std::deque<Json> m_Recent;            // the last decisions, oldest first
};

}  // namespace bf
