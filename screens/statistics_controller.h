// "Statistics": the player's own record, opened over Home (`StatisticsButton`) or Settings
// (`SettingStatisticsButton`): games by mode, the Arcade's best and average with a chart of the
// last 30 scores, clears by their lines, diamonds, time, boosters, stages won and the longest
// daily streak. Read-only: it shows the profile's counters and changes nothing.
#pragma once

#include <string>
#include <vector>

#include "profile/player_statistics.h"
#include "ui/dialog.h"

namespace bf {

// One part of the page, as shown: a section heading, a figure with its value, or the chart of the
// recent Arcade scores (its caption, and its figures in words as the value).
struct StatisticsRow {
    enum class Kind { Heading, Figure, Chart };
    Kind kind = Kind::Figure;
    std::string name;   // the object's name ("StatsArcadeBest")
    std::string label;  // in the current language
    std::string value;  // empty for a heading
};

// What the page says, top to bottom.
std::vector<StatisticsRow> StatisticsRows(const StatisticsSummary& summary);
// Seconds as the page shows them: "45 s", "12 min", "3 h 05 min".
std::string PlayTimeText(std::int64_t seconds);

class StatisticsController : public DialogController {
public:
    Ref<RectTransform> content;  // the scrolled list, filled as the page opens

    std::string SceneName() const override { return "Statistics"; }
    void OnActive(const std::any& data) override;

    // Opens the page over the screen on top; `from` ("Home", "Setting") goes with its analytics event.
    static void Open(const std::string& from);
};

// The scene, and the runner's dump section "stats".
void RegisterStatisticsScene();

}  // namespace bf
