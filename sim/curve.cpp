/*
 * Checks a list of win shares, one per stage, against the difficulty curve set by the constants
 * below. CheckCurve applies each rule in turn and collects a CurveMiss with the rule's text and
 * the stages that break it. CurveReport turns those misses into lines of text and one merged list
 * of stages. Shares are fractions from 0 to 1, and a lower share means a harder stage.
 */
#include "sim/curve.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace bf {
namespace {

constexpr int kBand = 5;                               // stages rise in bands of five
constexpr int kPeakEvery = 10;                         // every tenth stage is a peak
constexpr double kEasyStart = 0.90;                    // stages 1–5 are won at least this often
constexpr double kBreather = 0.15;                     // the stage after a peak is this much easier at least
constexpr double kFloor = 0.25;                        // no stage below
constexpr int kLastBandFirst = 46, kLastBandEnd = 50;  // the series' last band …
constexpr double kLastBandTop = 0.45;                  // … stays between the floor and this

// For messages only; the rules compare unrounded shares. A share of 0.8996 prints as 90.0 % and
// still misses a limit of 0.90.
std::string Percent(double share) { return fmt::format("{:.1f} %", 100 * share); }

}  // namespace

std::vector<CurveMiss> CheckCurve(const std::vector<double>& shares) {
    std::vector<CurveMiss> misses;
    const int n = static_cast<int>(shares.size());
    // Stages count from 1 and the vector from 0. There is no range check, so each loop keeps its
    // stage within 1 to n.
    auto share = [&](int stage) { return shares[static_cast<std::size_t>(stage - 1)]; };
    // An empty stage list adds nothing, so a rule can be reported without first asking whether it
    // was broken.
    auto miss = [&](std::string rule, std::vector<int> stages) {
        if (!stages.empty()) misses.push_back({std::move(rule), std::move(stages)});
    };

    std::vector<int> hardStart;
    for (int s = 1; s <= std::min(kBand, n); ++s)
        if (share(s) < kEasyStart) hardStart.push_back(s);
    miss(fmt::format("stages 1-{} are won in at least {}", kBand, Percent(kEasyStart)), hardStart);

    auto bandMean = [&](int first) {
        double sum = 0;
        for (int s = first; s < first + kBand; ++s) sum += share(s);
        return sum / kBand;
    };
    // Compares each full band with the one before it; with 12 stages, 11 and 12 are left out here.
    for (int first = 1 + kBand; first + kBand - 1 <= n; first += kBand) {
        const double before = bandMean(first - kBand), now = bandMean(first);
        // The mean has to fall strictly: two bands at 60 % each are a miss.
        if (now < before) continue;
        std::vector<int> band;
        for (int s = first; s < first + kBand; ++s) band.push_back(s);
        miss(fmt::format("band {}-{} ({}) is harder than band {}-{} ({})", first, first + kBand - 1, Percent(now), first - kBand,
                         first - 1, Percent(before)),
             band);
    }

    for (int peak = kPeakEvery; peak <= n; peak += kPeakEvery) {
        // For peak 10 these are stages 6 to 9. Each one that is not easier than the peak adds its
        // own miss, and a tie counts.
        for (int s = peak - 4; s < peak; ++s)
            if (s >= 1 && share(s) <= share(peak))
                miss(fmt::format("stage {} ({}) is a peak: lower than stage {} ({})", peak, Percent(share(peak)), s,
                                 Percent(share(s))),
                     {peak});
        // After a peak won at 0.40 the next stage needs 0.55, so 0.50 is a miss. A peak that ends
        // the list has no such check.
        if (peak + 1 <= n && share(peak + 1) < share(peak) + kBreather)
            miss(fmt::format("stage {} ({}) is a breather after the peak {} ({}): {} points above it", peak + 1,
                             Percent(share(peak + 1)), peak, Percent(share(peak)), 100 * kBreather),
                 {peak + 1});
    }

    std::vector<int> tooHard, lastBand;
    for (int s = 1; s <= n; ++s)
        if (share(s) < kFloor) tooHard.push_back(s);
    miss(fmt::format("no stage below {}", Percent(kFloor)), tooHard);
    // Does nothing with fewer than 46 stages. A stage in this band below the floor is listed under
    // both rules.
    for (int s = kLastBandFirst; s <= std::min(kLastBandEnd, n); ++s)
        if (share(s) < kFloor || share(s) > kLastBandTop) lastBand.push_back(s);
    miss(fmt::format("stages {}-{} between {} and {}", kLastBandFirst, kLastBandEnd, Percent(kFloor), Percent(kLastBandTop)),
         lastBand);
    return misses;
}

std::string CurveReport(const std::vector<CurveMiss>& misses) {
    std::string out;
    // The set sorts the stages and keeps one of each, so a stage that breaks several rules is
    // named once in the final list.
    std::set<int> stages;
    for (const CurveMiss& m : misses) {
        out += "  missed: " + m.rule + "\n";
        stages.insert(m.stages.begin(), m.stages.end());
    }
    if (stages.empty()) return "The curve holds.\n";
    std::string list;
    for (int s : stages) list += (list.empty() ? "" : ", ") + std::to_string(s);
    return out + "Stages missing the curve: " + list + "\n";
}

}  // namespace bf
