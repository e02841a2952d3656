/*
 * Builds and runs the daily challenge dialog: a calendar that leafs by month, lines for streak,
 * target, best score and reward, and a play button. BuildDailyChallenge creates the widgets once
 * and hands their references to the controller; OnActive then picks the current month and calls
 * Refresh, which fills every widget from the user data and today's date. ShowMonth changes the
 * month and refreshes again. The cells must all be built before the first Refresh, which indexes
 * them by position. A script command can set the day, and a dump section reports the state,
 * including the open screen through the shared `open` pointer.
 */
#include "screens/daily_challenge_controller.h"

#include <algorithm>

#include "platform/render/sprite.h"
#include "platform/runtime/script_registry.h"
#include "profile/daily_challenge.h"
#include "profile/user.h"
#include "screens/home_controller.h"
#include "services/analytics/analytics_manager.h"
#include "services/localisation/localizes.h"
#include "ui/screen_builder.h"

namespace bf {
namespace {

constexpr float kWidth = 960, kHeight = 1580;
constexpr float kCellStep = 122, kRowStep = 110;
constexpr float kGridTop = -395;  // the first week's centre
// In May 2024 the earliest month shown is May 2023, so thirteen months can be seen in all.
constexpr int kMonthsBack = 12;   // how far back the calendar leafs

const char* const kMonthNames[] = {"JANUARY {0}", "FEBRUARY {0}", "MARCH {0}",     "APRIL {0}",   "MAY {0}",      "JUNE {0}",
                                   "JULY {0}",    "AUGUST {0}",   "SEPTEMBER {0}", "OCTOBER {0}", "NOVEMBER {0}", "DECEMBER {0}"};
const char* const kWeekdays[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};

const Color kDayText = Color::White();
const Color kDayDim(1, 1, 1, 0.35f);

// Places a text line relative to the panel's top centre, so a negative y lies below the top edge.
// Long translations shrink to fit the given size, down to a font size of 26.
Label* Line(GameObject* panel, const std::string& name, Vector2 size, Vector2 position, float fontSize, Color colour) {
    RectTransform* rt = ui::Element(name, panel, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, size, position);
    Label* label = ui::AddLabel(rt, "", fontSize, colour, true);
    label->autoSize = true;
    label->minFontSize = 26;
    return label;
}

// Whether the day's game is the one a tap on PLAY continues.
bool InProgress(const CivilDate& today) {
    const GameSave* save = User::data().DailySaveOf(today);
    // DailySaveOf also returns a game that has ended, and that one cannot be continued.
    return save && !save->is_completed;
}

// Collects today's state for scripts, using the same date source as the screen, so a day set by
// the command shows here too. The score is null when no game was dealt for today, and the calendar
// part is null while no screen is open.
Json DailyDump() {
    const CivilDate today = DailyChallenge::Today();
    const UserData& user = User::data();
    const DailyDayRecord* day = user.FindDailyDay(today);
    const GameSave* save = User::data().DailySaveOf(today);
    Json out = {
        {"today", today.Text()},
        {"fakeToday", DailyChallenge::FakeTodayValue().has_value()},
        {"seed", DailyChallenge::Seed(today)},
        {"target", DailyChallenge::Target(today)},
        {"reward", user.DailyRewardOf(today, DailyChallenge::Data().reward)},
        {"done", user.DailyDone(today)},
        {"best", user.DailyBest(today)},
        {"games", day ? day->games : 0},
        {"inProgress", save && !save->is_completed},
        {"score", save ? Json(save->score) : Json()},
        {"streak", user.DailyStreakOn(today)},
        {"streakBest", user.daily_streak_best},
        {"lastDone", user.daily_last_done},
    };
    // Lists finished dates from the whole record, whereas the calendar's own list covers just the
    // month on show.
    Json done = Json::array();
    for (const auto& [date, record] : user.daily_days)
        if (record.done) done.push_back(date);
    out["daysDone"] = std::move(done);
    out["calendar"] = DailyChallengeController::open ? DailyChallengeController::open->Dump() : Json();
    return out;
}

// Returns an empty text on success and the usage line on anything malformed. The object must hold
// the one key "today"; null drops the set date, and a text must parse as a date.
std::string DailyCommand(const Json& arg) {
    const char* usage = R"(daily expects {"today": "YYYY-MM-DD"} or {"today": null})";
    if (!arg.is_object() || !arg.contains("today") || arg.size() != 1) return usage;
    const Json& today = arg["today"];
    if (today.is_null()) {
        DailyChallenge::SetToday(std::nullopt);
        return "";
    }
    const auto date = today.is_string() ? CivilDate::Parse(today.get<std::string>()) : std::nullopt;
    if (!date) return usage;
    DailyChallenge::SetToday(*date);
    return "";
}

}  // namespace

void DailyChallengeController::OnActive(const std::any& data) {
    ScreenController::OnActive(data);
    open = this;
    // The month is set before Refresh, which draws whatever month is held here.
    m_Month = DailyChallenge::Today().FirstOfMonth();
    Refresh();
    AnalyticsManager::LogEvent("Daily_Open", {AnalyticsParameter("date", DailyChallenge::Today().Text()),
                                              AnalyticsParameter("streak", User::data().DailyStreakOn(DailyChallenge::Today()))});
}

void DailyChallengeController::OnDestroy() {
    // Another instance may have become `open` before this one is destroyed, and its pointer must
    // survive.
    if (open == this) open = nullptr;
}

// Moves by whole months from the one on show and keeps the result between kMonthsBack months ago
// and the current month. With May 2024 current and shown, +1 gives June, which is clamped back to
// May, so nothing is redrawn. Today is read afresh, so the range follows a month that turns while
// the screen is open.
void DailyChallengeController::ShowMonth(int months) {
    const CivilDate current = DailyChallenge::Today().FirstOfMonth();
    CivilDate month = m_Month.FirstOfMonth(months);
    month = std::clamp(month, current.FirstOfMonth(-kMonthsBack), current);
    if (month == m_Month) return;
    m_Month = month;
    Refresh();
}

// Redraws everything from current data and keeps no copy of it, so it can be called at any time.
// Each widget is tested first, so a missing one is simply skipped.
void DailyChallengeController::Refresh() {
    const CivilDate today = DailyChallenge::Today();
    const UserData& user = User::data();
    // Months count from 1 and the table from 0; the year fills the {0} of the month's phrase.
    if (Label* l = monthText.Get()) l->text = Localizes::Format(kMonthNames[m_Month.month - 1], m_Month.year);
    const int lead = m_Month.Weekday();  // the cells before the 1st
    const int days = CivilDate::DaysInMonth(m_Month.year, m_Month.month);
    for (int i = 0; i < kCells; ++i) {
        const DayCell& cell = cells[static_cast<std::size_t>(i)];
        // If the 1st falls under "We", lead is 2: cell 2 shows day 1, and cells 0 and 1 give -1
        // and 0, which are outside the month.
        const int dayOfMonth = i - lead + 1;
        const bool inMonth = dayOfMonth >= 1 && dayOfMonth <= days;
        // The number and the tick are children of this object, so hiding it hides them too and
        // their old contents need no clearing.
        if (Image* back = cell.back.Get()) back->gameObject->SetActive(inMonth);
        if (!inMonth) continue;
        const CivilDate date{m_Month.year, m_Month.month, dayOfMonth};
        const bool done = user.DailyDone(date), isToday = date == today, future = date > today;
        // Done takes precedence over today, so today's cell changes from the blue look to the done
        // look once its target is reached.
        if (Image* back = cell.back.Get())
            back->sprite.path = ui::UiSprite(done ? "button_primary" : isToday ? "button_blue" : "panel_dark");
        if (Image* tick = cell.tick.Get()) tick->gameObject->SetActive(done);
        if (Label* n = cell.number.Get()) {
            n->text = std::to_string(dayOfMonth);
            n->color = future ? kDayDim : kDayText;
        }
    }
    // These limits match the clamp in ShowMonth, so an arrow disappears exactly where pressing it
    // would change nothing.
    if (Button* b = prevMonthButton.Get()) b->gameObject->SetActive(m_Month > today.FirstOfMonth(-kMonthsBack));
    if (Button* b = nextMonthButton.Get()) b->gameObject->SetActive(m_Month < today.FirstOfMonth());

    const int streak = user.DailyStreakOn(today);
    if (Label* l = streakText.Get()) l->text = Localizes::Format("<sprite=\"star\" index=0> Streak: {0}", streak);
    if (Label* l = streakBestText.Get()) l->text = Localizes::Format("Longest: {0}", user.daily_streak_best);
    if (Label* l = targetText.Get()) l->text = Localizes::Format("Today's target: {0}", DailyChallenge::Target(today));
    if (Label* l = bestText.Get()) l->text = Localizes::Format("Your best today: {0}", user.DailyBest(today));
    // One number serves both sentences below: what the day paid when it is done, otherwise what
    // finishing it now would pay.
    const int reward = user.DailyRewardOf(today, DailyChallenge::Data().reward);
    if (Label* l = rewardText.Get())
        l->text = user.DailyDone(today) ? Localizes::Format("Done today! +{0} <sprite=\"diamond\" index=0>", reward)
                                        : Localizes::Format("Reach it for +{0} <sprite=\"diamond\" index=0>", reward);
    // A running game comes first: when the target is reached but the game goes on, the button says
    // CONTINUE, not PLAY AGAIN.
    if (Label* l = playCaption.Get())
        ui::Localize(l, InProgress(today) ? "CONTINUE" : user.DailyDone(today) ? "PLAY AGAIN" : "PLAY");
}

void DailyChallengeController::OnPlayBtn() {
    // If leaving is refused, nothing is logged and no game is started.
    if (!BeginLeaving()) return;
    const CivilDate today = DailyChallenge::Today();
    // Logged before the game starts, so "continue" and "done" describe the state the tap found.
    AnalyticsManager::LogEvent(
        "Daily_Start", {AnalyticsParameter("date", today.Text()), AnalyticsParameter("continue", InProgress(today) ? 1 : 0),
                        AnalyticsParameter("done", User::data().DailyDone(today) ? 1 : 0)});
    HomeController::StartGame(GameMode::Daily);
}

// Reports what the labels and arrows really show, not what the data says they should, so a script
// can check the drawn screen. A missing label gives null.
Json DailyChallengeController::Dump() const {
    Json done = Json::array();
    const int days = CivilDate::DaysInMonth(m_Month.year, m_Month.month);
    for (int d = 1; d <= days; ++d)
        if (User::data().DailyDone({m_Month.year, m_Month.month, d})) done.push_back(d);
    auto text = [](const Ref<Label>& label) { return label ? Json(label->text) : Json(); };
    // Year and month only: "2024-05-01" becomes "2024-05".
    return {{"month", m_Month.Text().substr(0, 7)},
            {"monthText", text(monthText)},
            {"daysDone", std::move(done)},
            {"streakText", text(streakText)},
            {"targetText", text(targetText)},
            {"bestText", text(bestText)},
            {"rewardText", text(rewardText)},
            {"play", text(playCaption)},
            {"canLeafBack", prevMonthButton && prevMonthButton->gameObject->ActiveSelf()},
            {"canLeafOn", nextMonthButton && nextMonthButton->gameObject->ActiveSelf()}};
}

namespace {

ScreenController* BuildDailyChallenge(GameObject& root) {
    ui::AddScreenCanvas(root);
    auto* controller = root.AddComponent<DailyChallengeController>();
    // The button handlers keep this reference and test it, so a press that arrives after the
    // controller is gone does nothing.
    Ref<DailyChallengeController> self(controller);
    ui::DialogPanel panel = controller->BuildPanel(root, "DailyPanel", {kWidth, kHeight}, "DAILY CHALLENGE");
    GameObject* p = panel.rect->gameObject;
    ui::AddRoundButton(p, "DailyCloseButton", "close", 120, {1, 1}, {-36, -36}, [self] {
        if (self) self->OnKeyBack();
    });

    // The month and the arrows that leaf it.
    controller->monthText = Line(p, "DailyMonthText", {560, 90}, {0, -205}, 52, ui::kPanelText);
    ui::ButtonParts prev = ui::AddButton(p, "DailyPrevMonthButton", "button_blue", {120, 110}, {-380, -205}, "<", 60, [self] {
        if (self) self->ShowMonth(-1);
    });
    // Anchored to the panel's top centre like the month text, so the shared y of -205 puts the
    // arrow level with it.
    prev.button->GetComponent<RectTransform>()->Anchor({0.5f, 1}, {0.5f, 1});
    controller->prevMonthButton = prev.button;
    ui::ButtonParts next = ui::AddButton(p, "DailyNextMonthButton", "button_blue", {120, 110}, {380, -205}, ">", 60, [self] {
        if (self) self->ShowMonth(1);
    });
    next.button->GetComponent<RectTransform>()->Anchor({0.5f, 1}, {0.5f, 1});
    controller->nextMonthButton = next.button;

    for (int w = 0; w < 7; ++w) {
        // Subtracting 3 centres the seven columns: the first is at x -366, the fourth at 0 and the
        // last at 366.
        RectTransform* rt = ui::Element(std::string("DailyWeekday") + std::to_string(w), p, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f},
                                        {kCellStep, 60}, {(w - 3) * kCellStep, -300});
        ui::AddText(rt, kWeekdays[w], 36, ui::kPanelText);
    }
    for (int i = 0; i < DailyChallengeController::kCells; ++i) {
        // The remainder gives the weekday column and the integer division the week's row: cell 8
        // is in column 1 of row 1, at x -244 and y -505.
        const float x = (i % 7 - 3) * kCellStep, y = kGridTop - (i / 7) * kRowStep;
        // Each cell is 10 smaller than its step both ways, which leaves the gaps between
        // neighbours.
        RectTransform* rt = ui::Element("DailyDay" + std::to_string(i), p, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f},
                                        {kCellStep - 10, kRowStep - 10}, {x, y});
        DailyChallengeController::DayCell cell;
        cell.back = ui::AddImage(rt, ui::UiSprite("panel_dark"), 64, 0.6f);
        RectTransform* number = ui::Element("Number", rt->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        Label* label = ui::AddLabel(number, "", 44, kDayText);
        // Without wrapping, a two-digit day stays on one line.
        label->wordWrap = false;
        cell.number = label;
        RectTransform* tick = ui::Element("Tick", rt->gameObject, {1, 0}, {1, 0}, {0.5f, 0.5f}, {46, 46}, {-10, 12});
        Image* tickImage = ui::AddImage(tick, ui::UiSprite("check"));
        tickImage->preserveAspect = true;
        cell.tick = tickImage;
        // Cells are added in grid order because Refresh takes the index as the position in the
        // month.
        controller->cells.push_back(cell);
    }

    // Leaves room for six weeks. The result is -395 - 660 + 25 = -1030, so the top of the 70-high
    // streak lines, at -995, meets the bottom edge of the sixth row.
    const float infoTop = kGridTop - 6 * kRowStep + 25;
    controller->streakText = Line(p, "DailyStreakText", {400, 70}, {-200, infoTop}, 42, ui::kPanelText);
    controller->streakBestText = Line(p, "DailyStreakBestText", {400, 70}, {200, infoTop}, 42, ui::kPanelText);
    controller->targetText = Line(p, "DailyTargetText", {820, 70}, {0, infoTop - 80}, 46, ui::kPanelText);
    controller->bestText = Line(p, "DailyBestText", {820, 60}, {0, infoTop - 150}, 40, ui::kPanelText);
    controller->rewardText = Line(p, "DailyRewardText", {820, 60}, {0, infoTop - 215}, 40, ui::kPanelText);

    ui::ButtonParts play = ui::AddButton(p, "DailyPlayButton", "button_primary", {640, 170}, {0, 130}, "PLAY", 72, [self] {
        if (self) self->OnPlayBtn();
    });
    // Unlike the lines above, this button is anchored to the panel's bottom edge, so its y of 130
    // counts upwards.
    play.button->GetComponent<RectTransform>()->Anchor({0.5f, 0}, {0.5f, 0});
    controller->playButton = play.button;
    // The caption is kept apart from the button because Refresh rewrites it to suit the day's
    // state.
    controller->playCaption = play.caption;
    FocusFirst(*play.button->gameObject);
    return controller;
}

}  // namespace

// Makes the screen available under its scene name and adds the "daily" command and dump section
// for scripts.
void RegisterDailyChallengeScene() {
    ScreenManager::RegisterScene("DailyChallenge", BuildDailyChallenge);
    // The marks its texts and the daily Lose card's line carry.
    for (const char* mark : {"star", "check", "objective"}) SpriteAtlas::Register(mark, Sprite(ui::UiSprite(mark)));
    ScriptRegistry::AddCommand("daily", DailyCommand);
    ScriptRegistry::AddDumpSection("daily", DailyDump);
}

}  // namespace bf
