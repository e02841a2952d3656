/*
 * Shows the player's statistics as a scrolling page and offers the same page to scripts as JSON.
 * StatisticsRows turns a StatisticsSummary into a list of named, translated rows, and both
 * StatisticsController::OnActive and StatisticsDump work from that list, so they can't drift
 * apart. BuildStatistics makes just the panel and an empty scroll area; OnActive fills it from the
 * current user data. The height constants decide where the next row starts, so they must agree
 * with what AddFigure and AddChart draw.
 */
#include "screens/statistics_controller.h"

#include <algorithm>

#include "platform/runtime/script_registry.h"
#include "profile/user.h"
#include "services/analytics/analytics_manager.h"
#include "services/localisation/localizes.h"
#include "ui/screen_builder.h"

namespace bf {
namespace {

using Kind = StatisticsRow::Kind;

constexpr float kListWidth = 780;
constexpr float kHeadingHeight = 100;
constexpr float kFigureHeight = 84;
constexpr float kChartCaption = 64;
constexpr float kChartHeight = 330;
constexpr float kChartFigures = 76;
// 64 + 330 + 76 = 470: the caption, the dark panel and the line of figures, stacked without gaps.
constexpr float kChartRowHeight = kChartCaption + kChartHeight + kChartFigures;
// Drawn on the chart's dark panel.
const Color kBarColour = Color::Hex(0x5ef0b4);
const Color kAxisColour(1, 1, 1, 0.35f);

std::string Number(long long n) { return std::to_string(n); }

StatisticsRow Heading(const std::string& name, const std::string& id) {
    return {Kind::Heading, name, Localizes::GetString(id), ""};
}
StatisticsRow Figure(const std::string& name, const std::string& id, const std::string& value) {
    return {Kind::Figure, name, Localizes::GetString(id), value};
}

// orMore is tested first, so the last row gets the open-ended text. One line has a text of its own
// because the general pattern would give "1 lines".
std::string ClearsLabel(int lines, bool orMore) {
    if (orMore) return Localizes::Format("{0} or more at once", lines);
    if (lines == 1) return Localizes::GetString("1 line at once");
    return Localizes::Format("{0} lines at once", lines);
}

constexpr int kClearRows = 5;  // 1 to 4 lines, then "5 or more"

}  // namespace

// Whole units, rounded down: 59 gives "59 s", 3599 gives "59 min" and 7384 gives "2 h 3 min". A
// negative time counts as 0.
std::string PlayTimeText(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    if (seconds < 60) return Localizes::Format("{0} s", Number(seconds));
    const std::int64_t minutes = seconds / 60;
    if (minutes < 60) return Localizes::Format("{0} min", Number(minutes));
    return Localizes::Format("{0} h {1} min", Number(minutes / 60), Number(minutes % 60));
}

// The names must stay unique, as StatisticsDump uses them as JSON keys and a repeated one would
// overwrite the earlier row. They also name the elements on the page.
std::vector<StatisticsRow> StatisticsRows(const StatisticsSummary& s) {
    std::vector<StatisticsRow> rows;
    rows.push_back(Heading("StatsGamesHeading", "GAMES PLAYED"));
    rows.push_back(Figure("StatsGamesArcade", "Arcade", Number(s.arcadeGames)));
    rows.push_back(Figure("StatsGamesLevel", "Level", Number(s.levelGames)));
    rows.push_back(Figure("StatsGamesDaily", "Daily challenge", Number(s.dailyGames)));

    rows.push_back(Heading("StatsArcadeHeading", "ARCADE"));
    rows.push_back(Figure("StatsArcadeBest", "Best score", Number(s.arcadeBest)));
    // With no game played there is no average to show, so a dash stands in place of a number.
    rows.push_back(Figure("StatsArcadeAverage", "Average score", s.arcadeGames > 0 ? Number(s.arcadeAverage) : "-"));
    const auto& recent = s.recentArcadeScores;
    // Without scores the row's value carries the message that AddChart writes inside the panel.
    if (recent.empty()) {
        rows.push_back({Kind::Chart, "StatsRecentChart", Localizes::GetString("Your last Arcade games"),
                        Localizes::GetString("Finish an Arcade game to see its score here.")});
    } else {
        // Dereferencing the two results needs at least one score, which the branch above ensures.
        // The scores run from oldest to latest: 120, 300, 90 reads as latest 90, highest 300,
        // lowest 90.
        const auto [low, high] = std::minmax_element(recent.begin(), recent.end());
        rows.push_back({Kind::Chart, "StatsRecentChart",
                        recent.size() == 1 ? Localizes::GetString("Your last Arcade game")
                                           : Localizes::Format("Your last {0} Arcade games", static_cast<int>(recent.size())),
                        Localizes::Format("Latest {0}  ·  Highest {1}  ·  Lowest {2}", recent.back(), *high, *low)});
    }

    rows.push_back(Heading("StatsLinesHeading", "LINES CLEARED"));
    rows.push_back(Figure("StatsLinesTotal", "Lines in all", Number(s.linesCleared)));
    for (int lines = 1; lines <= kClearRows; ++lines) {
        const bool orMore = lines == kClearRows;
        // Entry k counts the clears of k + 1 lines at once. With entries 40, 12, 5, 2, 1, 3 the
        // row for four lines shows 2, and the last row adds up 1 + 3 = 4. Summing to the end keeps
        // larger clears from being lost.
        long long clears = 0;
        for (std::size_t k = 0; k < s.clearsByLines.size(); ++k)
            if (static_cast<int>(k) + 1 == lines || (orMore && static_cast<int>(k) + 1 > lines)) clears += s.clearsByLines[k];
        rows.push_back({Kind::Figure, "StatsClears" + std::to_string(lines), ClearsLabel(lines, orMore), Number(clears)});
    }

    rows.push_back(Heading("StatsDiamondsHeading", "DIAMONDS"));
    rows.push_back(Figure("StatsDiamondsEarned", "Earned", Number(s.gemsEarned)));
    rows.push_back(Figure("StatsDiamondsSpent", "Spent", Number(s.gemsSpent)));

    rows.push_back(Heading("StatsPlayHeading", "TIME AND PROGRESS"));
    rows.push_back(Figure("StatsTimePlayed", "Time played", PlayTimeText(s.secondsPlayed)));
    rows.push_back(Figure("StatsBoostersUsed", "Boosters used", Number(s.boostersUsed)));
    rows.push_back(Figure("StatsStagesWon", "Level stages won", Number(s.levelStagesWon)));
    rows.push_back(Figure("StatsDailyStreak", "Longest daily streak", Number(s.longestDailyStreak)));
    return rows;
}

namespace {

// A plain rectangle of colour (a bar, a rule).
void Fill(RectTransform* rt, Color colour) {
    auto* image = rt->gameObject->AddComponent<Image>();
    image->color = colour;
    // These shapes are decoration, so they must not take touches meant for the scrolling list.
    image->raycastTarget = false;
}

// The switch has no default, so a compiler that checks enum switches can point out a new kind
// without a height. Figure leaves the switch for the return below it.
float RowHeight(const StatisticsRow& row) {
    switch (row.kind) {
        case Kind::Heading: return kHeadingHeight;
        case Kind::Chart: return kChartRowHeight;
        case Kind::Figure: break;
    }
    return kFigureHeight;
}

// Keeps a text on one line: instead of wrapping, a long translation may shrink to 60 percent of
// its size, so 40 goes down to 24 at the least.
Label* AddLine(RectTransform* rt, const std::string& text, float size, Color colour, TextAlign align, bool bold) {
    Label* label = ui::AddLabel(rt, text, size, colour);
    label->alignment = align;
    label->fontStyle = bold ? FontStyle::Bold : FontStyle::Regular;
    label->autoSize = true;
    label->minFontSize = size * 0.6f;
    label->wordWrap = false;
    return label;
}

void AddFigure(GameObject* row, const StatisticsRow& figure) {
    // The label has the left 60 percent of the row, 468 of 780, and the value the other 312, so
    // neither can run into the other.
    RectTransform* label = ui::Element(figure.name + "Label", row, {0, 0}, {0.6f, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    AddLine(label, figure.label, 40, ui::kPanelText, TextAlign::Left, false);
    RectTransform* value = ui::Element(figure.name + "Value", row, {0.6f, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {0, 0});
    AddLine(value, figure.value, 46, ui::kInk, TextAlign::Right, true);
    RectTransform* rule = ui::Element(figure.name + "Rule", row, {0, 0}, {1, 0}, {0.5f, 0}, {0, 2}, {0, 0});
    Fill(rule, Color(ui::kInk.r, ui::kInk.g, ui::kInk.b, 0.08f));
}

// The last scores as bars, oldest on the left, the latest in gold; the highest is written at the top
// of the scale, and the figures in words under it. With no game yet the panel says so, once.
void AddChart(GameObject* row, const StatisticsRow& chart, const std::vector<int>& scores) {
    RectTransform* caption = ui::Element("StatsRecentCaption", row, {0, 1}, {1, 1}, {0.5f, 1}, {0, kChartCaption}, {0, 0});
    AddLine(caption, chart.label, 38, ui::kPanelText, TextAlign::Left, true);
    RectTransform* panel =
        ui::Element("StatsRecentBars", row, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {kListWidth, kChartHeight}, {0, -kChartCaption});
    ui::AddImage(panel, ui::UiSprite("panel_dark"), 64, 1.1f);

    constexpr float kLeft = 40, kRight = 40, kTop = 70, kBottom = 36;
    // 700 by 224 remain for the bars. The 70 at the top leaves room for the highest score's label.
    const float plotWidth = kListWidth - kLeft - kRight, plotHeight = kChartHeight - kTop - kBottom;
    GameObject* p = panel->gameObject;
    RectTransform* base =
        ui::Element("StatsRecentBase", p, {0, 0}, {1, 0}, {0.5f, 0.5f}, {-(kLeft + kRight) + 16, 3}, {0, kBottom});
    Fill(base, kAxisColour);
    // Must return before the maximum is taken below, as an empty list has none to dereference. The
    // line of figures is left out as well, since its text is already in the panel.
    if (scores.empty()) {
        RectTransform* empty = ui::Element("StatsRecentEmpty", p, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-80, -60}, {0, 0});
        Label* text = ui::AddLabel(empty, chart.value, 38, ui::kCream);
        text->fontStyle = FontStyle::Regular;
        return;
    }
    RectTransform* figures = ui::Element("StatsRecentFigures", row, {0, 0}, {1, 0}, {0.5f, 0}, {0, kChartFigures}, {0, 0});
    AddLine(figures, chart.value, 36, ui::kPanelText, TextAlign::Center, false);
    // At least 1, so scores that are all 0 don't lead to a division by zero.
    const int high = std::max(1, *std::max_element(scores.begin(), scores.end()));
    RectTransform* top = ui::Element("StatsRecentTop", p, {0, 1}, {1, 1}, {0.5f, 0.5f}, {-(kLeft + kRight) + 16, 2}, {0, -kTop});
    Fill(top, Color(1, 1, 1, 0.15f));
    RectTransform* topLabel =
        ui::Element("StatsRecentTopLabel", p, {0, 1}, {1, 1}, {0, 0}, {-kLeft - kRight, 48}, {kLeft, -kTop + 4});
    AddLine(topLabel, Number(high), 32, ui::kCream, TextAlign::Left, true);
    // Thirty places whatever the count, so a bar keeps its width as the games come.
    const float slot = plotWidth / PlayerStatistics::kRecentScores;
    // The other 28 percent of the slot is the space between bars. The scores must number no more
    // than kRecentScores, or the bars run past the plot's right edge.
    const float barWidth = slot * 0.72f;
    for (std::size_t k = 0; k < scores.size(); ++k) {
        // Scaled to the highest score: with a high of 800, a score of 200 is 224 * 200 / 800 = 56
        // tall. A score of 0 or less still gets 4, so its game can be seen.
        const float h = std::max(4.f, plotHeight * static_cast<float>(std::max(scores[k], 0)) / static_cast<float>(high));
        // The bar stands at 38, just above the base line, which is 3 thick around 36 and so ends
        // at 37.5.
        RectTransform* bar = ui::Element("StatsRecentBar" + std::to_string(k), p, {0, 0}, {0, 0}, {0.5f, 0}, {barWidth, h},
                                         {kLeft + slot * (static_cast<float>(k) + 0.5f), kBottom + 2});
        Fill(bar, k + 1 == scores.size() ? ui::kGold : kBarColour);
    }
}

// Adds the page to the summary's own JSON under "page". A heading becomes a string, and other rows
// a pair of label and value, in the current language.
Json StatisticsDump() {
    const StatisticsSummary summary = StatisticsSummary::Of(User::data());
    Json out = summary.ToJson();
    Json page = Json::object();
    for (const StatisticsRow& row : StatisticsRows(summary))
        page[row.name] = row.kind == Kind::Heading ? Json(row.label) : Json::array({row.label, row.value});
    out["page"] = std::move(page);
    return out;
}

ScreenController* BuildStatistics(GameObject& root) {
    ui::AddScreenCanvas(root);
    auto* controller = root.AddComponent<StatisticsController>();
    Ref<StatisticsController> self(controller);
    ui::DialogPanel panel = controller->BuildPanel(root, "StatisticsPanel", {920, 1600}, "STATISTICS");
    GameObject* p = panel.rect->gameObject;
    // The focus starts on the close button; the rows hold just texts and pictures, with nothing to
    // press.
    FocusFirst(*ui::AddRoundButton(p, "StatisticsCloseButton", "close", 130, {1, 1}, {-40, -40}, [self] {
                    if (self) self->OnKeyBack();
                })->gameObject);
    RectTransform* view = ui::Element("StatisticsScroll", p, {0, 0}, {1, 1}, {0.5f, 1}, {-60, -200}, {0, -150});
    view->gameObject->AddComponent<RectMask>();
    auto* scroll = view->gameObject->AddComponent<ScrollView>();
    // The height is 0 until OnActive has placed the rows.
    RectTransform* content = ui::Element("StatisticsContent", view->gameObject, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    scroll->content = content;
    controller->content = content;
    return controller;
}

}  // namespace

// Places the rows one below another in the empty content that BuildStatistics made, and does
// nothing if that content is gone.
void StatisticsController::OnActive(const std::any& data) {
    ScreenController::OnActive(data);
    RectTransform* list = content.Get();
    if (!list) return;
    // Taken once, so the rows and the chart's bars come from the same figures. The bars need the
    // scores themselves, as a row carries just text.
    const StatisticsSummary summary = StatisticsSummary::Of(User::data());
    float y = 0;
    for (const StatisticsRow& row : StatisticsRows(summary)) {
        const float h = RowHeight(row);
        RectTransform* rt = ui::Element(row.name, list->gameObject, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {kListWidth, h}, {0, -y});
        switch (row.kind) {
            case Kind::Heading: {
                RectTransform* text =
                    ui::Element(row.name + "Label", rt->gameObject, {0, 0}, {1, 1}, {0.5f, 0}, {0, -20}, {0, 0});
                Label* heading = AddLine(text, row.label, 44, ui::kPanelText, TextAlign::Left, true);
                heading->verticalAlignment = TextVAlign::Bottom;
                break;
            }
            case Kind::Figure: AddFigure(rt->gameObject, row); break;
            case Kind::Chart: AddChart(rt->gameObject, row, summary.recentArcadeScores); break;
        }
        y += h;
    }
    // Five headings, seventeen figures and the chart give 500 + 1428 + 470 = 2398, so with the
    // margin of 30 the list is 2428 high.
    list->sizeDelta.y = y + 30;
}

// `from` names the screen the player came from and goes into the analytics event; the settings
// screen passes "Setting".
void StatisticsController::Open(const std::string& from) {
    AnalyticsManager::LogEvent("Statistics_Opened", "from", from);
    ScreenManager::Add("Statistics");
}

void RegisterStatisticsScene() {
    ScreenManager::RegisterScene("Statistics", BuildStatistics);
    // Reads the user data directly, so a script gets the figures without opening the page.
    ScriptRegistry::AddDumpSection("stats", StatisticsDump);
}

}  // namespace bf
