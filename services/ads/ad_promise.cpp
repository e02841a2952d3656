/*
 * Decides whether an interstitial may show, and keeps a short record of what was decided. Refusal
 * and GraceLeft read the remote values afresh at each call, so a new value counts from the next
 * question on. The game count and the time of the last ad come through the history hook, and Shown
 * reports back through countShown; only the time of the last loss and the recent decisions are
 * held here. Skipped, Delayed and Shown all pass through Note, whose entries DumpState prints.
 */
#include "services/ads/ad_promise.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>

#include "base/const.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/remote_config_helper.h"

namespace bf {
namespace {

constexpr std::size_t kRecentKept = 12;

int RemoteCount(const std::string& key) {
    // Read quietly before remote configuration is ready: every request asks.
    return RemoteConfigHelper::initSuccess ? std::max(0, RemoteConfigHelper::GetInt(key, 0)) : 0;
}

// Whole seconds with the fraction cut, the unit of AdHistory::lastShownAt, so the two can be
// subtracted directly.
std::int64_t Seconds(SystemTime at) { return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count(); }

}  // namespace

// The grace is held to 0 to 10: a remote 25 gives 10 and a remote -3 gives 0. The other two values
// have no upper limit.
AdPromiseValues AdPromiseValues::Remote() {
    AdPromiseValues values;
    values.freeFirstGames = RemoteCount(Const::RMCF_ADS_FREE_FIRST_GAMES);
    values.minIntervalSeconds = RemoteCount(Const::RMCF_ADS_MIN_INTERVAL);
    values.endScreenGraceSeconds = std::min(RemoteCount(Const::RMCF_ADS_END_SCREEN_GRACE), kMostGraceSeconds);
    return values;
}

SystemTime AdPromise::Now() { return clock ? clock() : std::chrono::system_clock::now(); }

// tm_year counts from 1900 and tm_mon from 0, so 124 and 4 print as "2024-05". localtime_r writes
// into the local struct instead of a buffer shared by the process.
std::string AdPromise::Day(SystemTime at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&t, &local);
    return fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// With no hook the zeros of a fresh AdHistory stand: a positive freeFirstGames then refuses, while
// the interval rule finds no earlier ad and passes.
AdHistory AdPromise::History() { return history ? history(Day(Now())) : AdHistory{}; }

// The first rule that refuses names the reason, the free games before the interval. With 3 free
// games, 2 finished still refuses and 3 passes. AnyOn also counts the grace, so with the grace
// alone switched on the code gets past the early return and then through both rules without a
// refusal.
std::optional<AdRefusal> AdPromise::Refusal() const {
    const AdPromiseValues values = AdPromiseValues::Remote();
    if (!values.AnyOn()) return std::nullopt;
    const AdHistory counted = History();
    if (counted.finishedGames < values.freeFirstGames)
        return AdRefusal{"free_first_games", fmt::format("the first {} games are free of interstitials ({} finished)",
                                                         values.freeFirstGames, counted.finishedGames)};
    // With an interval of 60 and a last ad at 1000, second 1059 is refused (59 since) and second
    // 1060 passes.
    if (values.minIntervalSeconds > 0 && counted.lastShownAt > 0) {
        const std::int64_t since = Seconds(Now()) - counted.lastShownAt;
        // A last time in the future is a clock set back: how long ago it was is not known, so it
        // cannot hold the ads back (for a year, say).
        if (since >= 0 && since < values.minIntervalSeconds)
            return AdRefusal{"min_interval",
                             fmt::format("{} s since the last interstitial, {} s between two", since, values.minIntervalSeconds)};
    }
    return std::nullopt;
}

// Runs on Time::RealTime, not on the wall clock of the interval rule. A board lost at 100.0 with a
// grace of 3 has 1.5 left at 101.5, and 0 from 103.0 on.
double AdPromise::GraceLeft(AdPlacementType placement) const {
    if (placement != AdPlacementType::Interstitial_Endgame || !m_BoardLostAt) return 0;
    const int grace = AdPromiseValues::Remote().endScreenGraceSeconds;
    return std::max(0.0, *m_BoardLostAt + grace - Time::RealTime());
}

void AdPromise::BoardLost() { m_BoardLostAt = Time::RealTime(); }

// The rule key is left out when empty, as for a shown ad. Past kRecentKept entries the oldest goes
// first.
void AdPromise::Note(AdPlacementType placement, const std::string& outcome, const std::string& rule) {
    Json entry = {{"placement", AdPlacementName(placement)}, {"outcome", outcome}};
    if (!rule.empty()) entry["rule"] = rule;
    m_Recent.push_back(std::move(entry));
    while (m_Recent.size() > kRecentKept) m_Recent.pop_front();
}

void AdPromise::Skipped(AdPlacementType placement, const AdRefusal& refusal) {
    Log::Info("Interstitial {} not shown: {}", AdPlacementName(placement), refusal.why);
    Note(placement, "skipped", refusal.rule);
    AnalyticsManager::LogEvent("Ads_Interstitial_Skipped", {AnalyticsParameter("placement", AdPlacementName(placement)),
                                                            AnalyticsParameter("rule", refusal.rule)});
}

// `seconds` is the longest the wait is expected to last, not the time waited: what is left of the
// grace, or the cap on a busy game.
void AdPromise::Delayed(AdPlacementType placement, const std::string& rule, double seconds) {
    Log::Info("Interstitial {} waits ({}, {:.1f} s)", AdPlacementName(placement), rule, seconds);
    Note(placement, "delayed", rule);
    AnalyticsManager::LogEvent("Ads_Interstitial_Delayed",
                               {AnalyticsParameter("placement", AdPlacementName(placement)), AnalyticsParameter("rule", rule),
                                AnalyticsParameter("seconds", seconds)});
}

void AdPromise::Shown(AdPlacementType placement) {
    Note(placement, "shown", "");
    // Read once, so the day and the second passed on belong to the same moment even around
    // midnight.
    const SystemTime now = Now();
    if (countShown) countShown(Day(now), Seconds(now));
    else Log::Info("Interstitial {} shown; no profile counts it", AdPlacementName(placement));
}

Json AdPromise::DumpState() const {
    const AdPromiseValues values = AdPromiseValues::Remote();
    const AdHistory counted = History();
    const std::optional<AdRefusal> refusal = Refusal();
    Json out = Json::object();
    out["values"] = {{Const::RMCF_ADS_FREE_FIRST_GAMES, values.freeFirstGames},
                     {Const::RMCF_ADS_MIN_INTERVAL, values.minIntervalSeconds},
                     {Const::RMCF_ADS_END_SCREEN_GRACE, values.endScreenGraceSeconds}};
    out["finishedGames"] = counted.finishedGames;
    out["shownToday"] = counted.shownToday;
    // Null when no ad was ever shown. After a clock set back the number is negative, the case
    // Refusal lets through.
    out["secondsSinceLast"] = counted.lastShownAt > 0 ? Json(Seconds(Now()) - counted.lastShownAt) : Json(nullptr);
    out["refusal"] = refusal ? Json(refusal->rule) : Json(nullptr);
    out["gameBusy"] = GameBusy();
    out["graceLeft"] = GraceLeft(AdPlacementType::Interstitial_Endgame);
    Json recent = Json::array();
    for (const Json& entry : m_Recent) recent.push_back(entry);
    out["recent"] = std::move(recent);
    return out;
}

}  // namespace bf
