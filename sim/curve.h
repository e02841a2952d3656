// The designed Level curve (docs/level.md, "The curve"): what the human player's win shares of
// the stages must show, checked rule by rule.
#pragma once

#include <string>
#include <vector>

namespace bf {

// The curve is read from this many games a stage (seed 1, the human with its defaults).
inline constexpr int kCurveGames = 500;

struct CurveMiss {
    std::string rule;         // the rule, in words, with the figures that miss it
    std::vector<int> stages;  // the stages that miss it
};

// Every rule the win shares miss; `shares[k]` is stage k + 1's. Empty when the curve holds.
std::vector<CurveMiss> CheckCurve(const std::vector<double>& shares);

// The misses, one line each, and the stages that miss any rule ("stages missing the curve: …").
std::string CurveReport(const std::vector<CurveMiss>& misses);

}  // namespace bf
