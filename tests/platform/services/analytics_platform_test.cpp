/*
 * Checks the analytics log from the calls that record into it, through the JSON lines on disk, to
 * the report the viewer prints. Each test works in its own temporary user data directory, set
 * before any Runtime is created. The tests end a Runtime or step its frames to decide when pending
 * records reach the file, then read the file back and parse it line by line. Readiness and the
 * installation id are asked for with callbacks, which answer only once the runtime has moved on.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/render/display.h"
#include "platform/services/analytics_platform.h"
#include "platform/services/analytics_viewer.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/settings.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

// "2024-05-01T09:30:00.250Z": UTC with milliseconds.
bool IsTimestamp(const std::string& t) {
    // Each d stands for one digit and the other characters must match themselves, 24 in all. Only
    // the shape is checked, so a month of 99 would pass.
    const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (t.size() != shape.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != shape[i]) return false;
    return true;
}

// A line that does not parse fails the test but is left out of the result, and reading goes on, so
// the indexes of later lines shift down by one.
std::vector<Json> ReadLines(const std::filesystem::path& file) {
    std::vector<Json> lines;
    std::istringstream in(test::ReadFile(file));
    std::string line;
    while (std::getline(in, line)) {
        auto json = ParseJson(line);
        EXPECT_TRUE(json) << "not JSON: " << line;
        if (json) lines.push_back(*json);
    }
    return lines;
}

class AnalyticsPlatformTest : public ::testing::Test {
protected:
    // Settings are shared by the whole process and one test overrides some of them, so they are
    // reloaded both before and after each test. The directory is set first, so the reload happens
    // with the test's own directory in place.
    void SetUp() override {
        SetUserDataDir(dir.Path());
        Settings::Reload();
    }
    void TearDown() override { Settings::Reload(); }
    test::TempDir dir;
};

TEST_F(AnalyticsPlatformTest, EveryKindIsOneJsonLineWithTimestampKindNameAndParameters) {
    {
        Runtime runtime;
        auto& p = AnalyticsPlatform::Instance();
        p.LogEvent("Playgame_Result", {{"DiamondCollected", 12}, {"score", 340}, {"TimePlayed", 61.5f}, {"Mode", "Arcade"}});
        p.LogEvent("Setting_Back_Clicked");
        p.SetCurrentScreen("Shop", "Main");
        p.SetUserProperty("skin_block", "101");
        p.SetCustomKey("game_detail", "seed=4");
        p.LogBreadcrumb("piece 7 rotated");
        p.RecordException("std::out_of_range", "vector index 12");
        p.TrackAttribution("Playgame_WinLevel", {{"level", "3"}});
        EXPECT_EQ(p.RecordedCount(), 8u);
        EXPECT_EQ(p.Recent().back()["kind"], "attribution");
    }
    {
        Runtime again;  // a later run appends
        // No frame is stepped in this block, so the event is in the file afterwards only if ending
        // the runtime writes out what is still pending.
        AnalyticsPlatform::Instance().LogEvent("AppRetention", {{"open_count", 2}});
    }
    const auto lines = ReadLines(dir / AnalyticsPlatform::kFileName);
    // Eight records from the first runtime and one from the second, which must not truncate the
    // file.
    ASSERT_EQ(lines.size(), 9u);
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"event", "Playgame_Result"},       {"event", "Setting_Back_Clicked"},   {"screen_view", "Shop"},
        {"user_property", "skin_block"},    {"custom_key", "game_detail"},       {"breadcrumb", "log"},
        {"exception", "std::out_of_range"}, {"attribution", "Playgame_WinLevel"}, {"event", "AppRetention"}};
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const Json& line = lines[i];
        ASSERT_EQ(line.size(), 5u);
        // The keys are compared by position and are not in alphabetical order, so Json has to keep
        // them in the order they were inserted.
        auto it = line.begin();
        EXPECT_EQ((it++).key(), "timestamp");
        EXPECT_EQ((it++).key(), "app_version");
        EXPECT_EQ((it++).key(), "kind");
        EXPECT_EQ((it++).key(), "name");
        EXPECT_EQ(it.key(), "parameters");
        EXPECT_TRUE(IsTimestamp(line["timestamp"].get<std::string>())) << line["timestamp"];
        EXPECT_EQ(line["kind"], kinds[i].first);
        EXPECT_EQ(line["name"], kinds[i].second);
        EXPECT_TRUE(line["parameters"].is_object());
    }
    // Typed parameters keep their types: whole numbers, reals, text.
    const Json& result = lines[0]["parameters"];
    EXPECT_TRUE(result["DiamondCollected"].is_number_integer());
    EXPECT_TRUE(result["TimePlayed"].is_number_float());
    // 61.5 has an exact binary form, so going from float to text to double loses nothing and exact
    // equality is fair.
    EXPECT_EQ(result["TimePlayed"].get<double>(), 61.5);
    EXPECT_EQ(result["Mode"], "Arcade");
    // An event logged without parameters still carries an empty object, so a reader need not
    // handle a missing or null field.
    EXPECT_EQ(lines[1]["parameters"], Json::object());
    EXPECT_EQ(lines[2]["parameters"]["screen_class"], "Main");
    EXPECT_EQ(lines[6]["parameters"]["message"], "vector index 12");
    EXPECT_EQ(lines[7]["parameters"]["level"], "3");
}

TEST_F(AnalyticsPlatformTest, AFramesRecordsAreWrittenAtItsEndAndBreadcrumbsAtOnce) {
    Runtime runtime;
    auto& p = AnalyticsPlatform::Instance();
    const auto file = dir / AnalyticsPlatform::kFileName;
    for (int score : {50, 100, 150}) p.LogEvent("Playgame_Score", {{"score", score}});
    // Events are only held in memory until the frame ends.
    EXPECT_TRUE(ReadLines(file).empty());
    runtime.Step(1 / 60.f);
    EXPECT_EQ(ReadLines(file).size(), 3u);
    p.LogEvent("Playgame_Stat", {{"RowsClearInAMove", "2"}});
    p.LogBreadcrumb("piece 7 rotated");  // with everything before it
    const auto lines = ReadLines(file);
    // The three scores, then the pending event, then the breadcrumb. Writing the breadcrumb alone
    // would put it ahead of the event logged before it.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3]["name"], "Playgame_Stat");
    EXPECT_EQ(lines[4]["kind"], "breadcrumb");
    p.LogEvent("Setting_Back_Clicked");
    // No step follows, so the sixth line can come only from the loss of focus.
    Display::OnFocus().Invoke(false);  // the app goes to the background
    EXPECT_EQ(ReadLines(file).size(), 6u);
}

TEST_F(AnalyticsPlatformTest, TheLogIsBoundedWhileTheGameRuns) {
    Runtime runtime;
    auto& p = AnalyticsPlatform::Instance();
    const std::string message(100000, 'x');
    // The messages alone exceed the limit: with a limit of 1000000 bytes this gives 10 + 5 = 15
    // records, or 1500000 bytes. Breadcrumbs are used because they are written at once, so the
    // file has to rotate without a frame passing.
    const int records = static_cast<int>(AnalyticsPlatform::kRotateBytes / message.size()) + 5;
    for (int i = 0; i < records; ++i) p.LogBreadcrumb(message + std::to_string(i));
    const auto current = ReadLines(dir / AnalyticsPlatform::kFileName);
    const auto old = ReadLines(dir / AnalyticsPlatform::kOldFileName);
    // The two files together hold every record, so rotation loses none, neither the one that
    // triggers it nor those already written.
    EXPECT_EQ(current.size() + old.size(), static_cast<size_t>(records));
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.back()["parameters"]["message"], message + std::to_string(records - 1));
    EXPECT_LE(std::filesystem::file_size(dir / AnalyticsPlatform::kFileName), AnalyticsPlatform::kRotateBytes);
}

TEST_F(AnalyticsPlatformTest, ReadinessAnswersOnTheMainThreadAfterTheDelayAndCanBeTurnedOff) {
    for (bool available : {true, false}) {
        SCOPED_TRACE(available);
        // Both overrides are set before the runtime exists, so they are in place whenever it or
        // the platform reads them.
        Settings::Override("analyticsAvailable", available);
        Settings::Override("analyticsReadyDelay", 0.5);
        Runtime runtime;
        std::optional<DependencyStatus> status;
        AnalyticsPlatform::Instance().CheckDependenciesAsync([&](DependencyStatus s) { status = s; });
        EXPECT_FALSE(status);  // never at once
        runtime.Advance(0.4);
        EXPECT_FALSE(status);
        // 0.4 and 0.2 add up to 0.6 seconds, past the delay of 0.5, while 0.4 alone was short of
        // it.
        runtime.Advance(0.2);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, available ? DependencyStatus::Available : DependencyStatus::UnavailableDisabled);
    }
}

TEST_F(AnalyticsPlatformTest, TheInstallationIdIsMadeOnceAndKept) {
    // Each call has a Runtime of its own, which ends on return, so an id that stays the same has
    // outlived the runtime that made it. If no answer came within one step, the empty string fails
    // the length check.
    auto fetch = [] {
        Runtime runtime;
        std::optional<std::string> id;
        AnalyticsPlatform::Instance().GetInstallationIdAsync([&](std::optional<std::string> token) { id = token; });
        EXPECT_FALSE(id);
        runtime.Step(1 / 60.f);
        return id.value_or("");
    };
    const std::string first = fetch();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(fetch(), first);
    test::WriteFile(dir / "installation_id", "garbage\n");  // unreadable: a fresh one replaces it
    const std::string fresh = fetch();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, first);
}

TEST_F(AnalyticsPlatformTest, ViewerPrintsEveryRecordAndCountsPerName) {
    std::ostringstream out, err;
    EXPECT_EQ(RunAnalyticsViewer(dir.Path(), out, err), 0);
    EXPECT_NE(out.str().find("No analytics recorded yet"), std::string::npos);

    {
        Runtime runtime;
        auto& p = AnalyticsPlatform::Instance();
        for (int score : {50, 100, 150}) p.LogEvent("Playgame_Score", {{"score", score}});
        p.SetCurrentScreen("PlaygameArcade", "Main");
        p.TrackAttribution("Playgame_Score", {});
    }
    // A crash report as the crash log writes it: long, on several lines.
    const std::string report = "profile: {\"gems_owned\":" + std::string(200, '7') + "}\nstack:\n  #0 main";
    {
        std::ofstream file(dir / AnalyticsPlatform::kFileName, std::ios::app);
        // The record has no app_version or parameters, and its message sits at the top level; the
        // viewer must still accept it and show the message. The line breaks inside the report are
        // escaped, so it takes one line of the file.
        file << DumpJson(Json{{"timestamp", "2024-05-01T09:30:00.250Z"}, {"kind", "exception"}, {"name", "Error"}, {"message", report}})
             << "\n";
    }
    std::ofstream(dir / AnalyticsPlatform::kFileName, std::ios::app) << "{broken\n\n[1]\n";

    out.str("");
    EXPECT_EQ(RunAnalyticsViewer(dir.Path(), out, err), 0);
    const std::string text = out.str();
    EXPECT_NE(text.find(": 6 records"), std::string::npos) << text;
    EXPECT_NE(text.find("Skipped 2 lines that are not an analytics record (first at line 7)"), std::string::npos) << text;
    // Shown whole, its later lines under the details column.
    const size_t at = text.find("message=profile:");
    ASSERT_NE(at, std::string::npos) << text;
    // Distance from the start of the line: with the line break at 100 and the text at 140, the
    // column is 39. If no line break comes before it, npos wraps around and the result is the
    // position itself.
    const size_t column = at - text.rfind('\n', at) - 1;
    // The report's own indent of two spaces before #0 is kept on top of the column's padding.
    EXPECT_NE(text.find(std::string(200, '7') + "}\n" + std::string(column, ' ') + "stack:\n" + std::string(column, ' ') + "  #0 main"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("score=150"), std::string::npos);
    EXPECT_NE(text.find("screen_class=Main"), std::string::npos);
    // Counts: the most frequent first; the same name of another kind is counted apart.
    const auto counts = text.substr(text.find("COUNT"));
    const auto first = counts.find("    3  event        Playgame_Score");
    const auto attribution = counts.find("    1  attribution  Playgame_Score");
    EXPECT_NE(first, std::string::npos) << counts;
    EXPECT_NE(attribution, std::string::npos) << counts;
    EXPECT_LT(first, attribution);
}

}  // namespace
}  // namespace bf
