#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "app/options.h"
#include "app/script_runner.h"
#include "platform/screens/screen_manager.h"
#include "platform/storage/preference_store.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

TEST(Options, WrongValuesAreRefusedWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {{"--headless", "--script", "s.jsonl", "--seed", "42"}, ""},
        {{"--seed", "4x2"}, "--seed expects a whole number, got '4x2'"},
        {{"--headless"}, "--headless needs --script FILE"},
        {{"--script", "s.jsonl"}, "--script needs --headless"},
        {{"--user-data"}, "option --user-data needs a value"},
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"--analytics", "--user-data", "d"}, ""},
        {{"--analytics", "--headless", "--script", "s.jsonl"}, "--analytics runs on its own"},
        {{"--remote-config"}, "option --remote-config needs a value"},
        {{"--notifications", "--user-data", "d"}, ""},
        {{"--notifications", "--analytics"}, "--notifications runs on its own (with --user-data DIR at most)"},
        {{"--from-notification", "10001"}, ""},
        {{"--from-notification", "night"}, "--from-notification expects a notification id (a whole number), got 'night'"},
        {{"--from-notification"}, "option --from-notification needs a value"},
        {{"--window", "1080x2340"}, ""},
        {{"--window", "1080x"}, "--window expects WIDTHxHEIGHT in pixels (1 to 8192 each), got '1080x'"},
        {{"--window", "0x800"}, "--window expects WIDTHxHEIGHT in pixels (1 to 8192 each), got '0x800'"},
        {{"--window", "450x800", "--headless", "--script", "s.jsonl"}, "--window is for the window; a script sizes its screen with resize"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto options = ParseOptions(c.args, error);
        EXPECT_EQ(options.has_value(), c.error.empty()) << c.args[0];
        EXPECT_EQ(error, c.error);
    }
}

// A scene with nothing but its name, which is also the one it is registered under below.
struct Blank : ScreenController {
    std::string SceneName() const override { return "Blank"; }
};

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptRunner::RegisterBuiltins();
        ScreenManager::RegisterScene("Blank", [](GameObject& root) { return root.AddComponent<Blank>(); });
    }
    // runner is built from runtime, so runtime has to be declared first: it is constructed before
    // runner and destroyed after it.
    Runtime runtime;
    ScriptRunner runner{runtime};
};

TEST_F(RunnerTest, ExpectReadsDotPathsWithNegativeIndexes) {
    EXPECT_EQ(runner.RunLine(R"({"open": "Blank"})"), "");
    EXPECT_EQ(runner.RunLine(R"({"add": "Blank", "data": {"x": 1}})"), "");
    // 0.25 seconds at 20 frames a second are 5 frames, the time.frame expected next; opening and
    // adding a screen advance none.
    EXPECT_EQ(runner.RunLine(R"({"advance": 0.25, "fps": 20})"), "");
    // Negative indexes count from the end: of two screens, -1 is the second and 0 the first, while
    // -3 below reaches past the start.
    EXPECT_EQ(runner.RunLine(R"({"expect": {"screens.-1": "Blank", "screens.0": "Blank", "time.frame": 5}})"), "");
    EXPECT_EQ(runner.RunLine(R"({"expect": {"screens.-3": "Blank"}})"), "expect screens.-3: no such value in the state dump");
    EXPECT_EQ(runner.RunLine(R"({"expect": {"time.frame": 6}})"), "expect time.frame: wanted 6, got 5");
    EXPECT_EQ(runner.RunLine(R"({"close": true})"), "");
    // After close one screen is left, and a path without an index compares the whole list.
    EXPECT_EQ(runner.RunLine(R"({"expect": {"screens": ["Blank"]}})"), "");
}

TEST_F(RunnerTest, BadLinesAreErrorsNotIgnored) {
    // 4294967297 is 2^32 + 1 and would become 1, an accepted value, if it were cut to 32 bits
    // before the range check. In the nested line the object is level 1, so the 64th bracket opens
    // level 65; after 11 characters of prefix it stands at column 75.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"advance": -1})", "advance expects a number of seconds from 0 to 3600"},
        {R"({"advance": 1e300})", "advance expects a number of seconds from 0 to 3600"},
        {R"({"advance": 1, "fps": 0})", "fps expects a whole number from 1 to 1000"},
        {R"({"advance": 1, "fps": 4294967297})", "fps expects a whole number from 1 to 1000"},
        {R"({"pref": {"A": 4294967297}})", "pref A: a whole number in the 32-bit range"},
        {R"({"pref": {"A": 1e300}})", "pref A: a number in the float range"},
        {"{\"expect\": " + std::string(200000, '['), "not valid JSON: nested deeper than 64 levels at line 1, column 75"},
        {R"({"advance": 1, "speed": 2})", "unexpected key 'speed' for command 'advance'"},
        {R"({"open": "Nowhere"})", "unknown scene 'Nowhere'"},
        {R"({"teleport": true})", "unknown command 'teleport'"},
        {R"({"open": "Blank")", "not valid JSON: parse error at line 1, column 17: syntax error while parsing object - unexpected end of input; expected '}'"},
        {R"([1, 2])", "a command is a JSON object with the command as its first key"},
        {R"({"pref": {"A": [1]}})", "pref A: a value is a whole number, a number or a string"},
    };
    for (auto& [line, error] : cases) EXPECT_EQ(runner.RunLine(line), error) << line;
    EXPECT_EQ(runner.RunLine("   # a comment"), "");
    EXPECT_EQ(runner.RunLine(""), "");
}

TEST(RunnerProcess, ExitsNonZeroNamingTheFailingLine) {
    test::TempDir dir;
    test::WriteFile(dir / "ok.jsonl", "{\"open\": \"Empty\"}\n{\"advance\": 0.5}\n{\"expect\": {\"screens.-1\": \"Empty\"}}\n");
    test::WriteFile(dir / "bad.jsonl", "{\"open\": \"Empty\"}\n\n{\"expect\": {\"screens.0\": \"Home\"}}\n");
    auto ok = test::RunGame({"--headless", "--script", (dir / "ok.jsonl").string(), "--user-data", (dir / "ud").string()});
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    auto bad = test::RunGame({"--headless", "--script", (dir / "bad.jsonl").string(), "--user-data", (dir / "ud").string()});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.output.find("bad.jsonl:3: expect screens.0: wanted \"Home\", got \"Empty\""), std::string::npos) << bad.output;
    auto usage = test::RunGame({"--seed", "x"});
    // Exit code 2 marks a wrong command line, 1 a script that failed.
    EXPECT_EQ(usage.exitCode, 2);
}

// The same script draws the same frames: a clear's sparks too, so screenshots compare run to run.
TEST(RunnerProcess, TheSameScriptDrawsTheSameClear) {
    BF_SKIP_IN_BROWSER_BUILD("compares two processes' screenshots");
    test::TempDir dir;
    std::string script = R"({"tutorial": "seen"}
{"open": "Main"}
{"advance": 5}
{"tap": {"object": "ArcadeButton"}}
{"advance": 1}
{"deal": [8, 8, 1]}
{"drag": {"slot": 0, "cell": [0, 9]}}
{"advance": 0.3}
{"drag": {"slot": 1, "cell": [5, 9]}}
{"advance": 0.25}
{"screenshot": "SHOT"}
)";
    std::string bytes[2];
    for (int run = 0; run < 2; ++run) {
        const auto shot = dir / ("clear" + std::to_string(run) + ".png");
        std::string text = script;
        text.replace(text.find("SHOT"), 4, shot.string());
        test::WriteFile(dir / "clear.jsonl", text);
        const auto result = test::RunGame({"--headless", "--script", (dir / "clear.jsonl").string(), "--user-data",
                                           (dir / ("ud" + std::to_string(run))).string(), "--seed", "7"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        bytes[run] = test::ReadFile(shot);
    }
    ASSERT_FALSE(bytes[0].empty());
    EXPECT_TRUE(bytes[0] == bytes[1]) << "two runs of one script drew the clear differently";
}

// A script that cannot be read is an error, never an empty run that passes, nor a read that
// never ends.
TEST(RunnerProcess, AScriptThatIsNoFileFailsAtOnceSayingWhy) {
    BF_SKIP_IN_BROWSER_BUILD("pipes and devices are the desktop's");
    test::TempDir dir;
    std::filesystem::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "it is a device, not a file"},
        {(dir / "folder").string(), "it is a folder, not a file"},
        {(dir / "pipe").string(), "it is a pipe, not a file"},
        {(dir / "missing.jsonl").string(), "it does not exist"},
    };
    for (const auto& [script, why] : cases) {
        auto run = test::RunGameWithin(30, {"--headless", "--script", script, "--user-data", (dir / "ud").string()});
        EXPECT_EQ(run.exitCode, 1) << script << "\n" << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find("Script failed: " + script + ": cannot run the script: " + why), std::string::npos)
            << run.output;
    }
}

TEST(RunnerProcess, ASecondGameOnTheSameFolderSaysSoAndLeavesItAlone) {
    BF_SKIP_IN_BROWSER_BUILD("needs file locks (emscripten's flock does nothing)");
    test::TempDir dir;
    test::WriteFile(dir / "ud/prefs.json", R"({"OPEN_COUNT":5})");
    test::WriteFile(dir / "empty.jsonl", "{\"open\": \"Empty\"}\n");
    // Holds the folder from within this process, in place of a first game. It has to stay open
    // until the second run has ended.
    PreferenceStore running;  // the first game
    ASSERT_TRUE(running.Open(dir / "ud"));
    auto second = test::RunGame({"--headless", "--script", (dir / "empty.jsonl").string(), "--user-data", (dir / "ud").string()});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.output.find("is in use by another running Brightfold"), std::string::npos) << second.output;
    // Byte for byte the text written above: the refused run must not save anything.
    EXPECT_EQ(test::ReadFile(dir / "ud/prefs.json"), R"({"OPEN_COUNT":5})");
}

// In a window, a second start is for a desktop user who sees no terminal: it asks the running
// game to come forward (which that one does) and says why in a message box, here with no desktop
// to show it on, so only its attempt is seen.
TEST(RunnerProcess, ASecondStartInAWindowBringsTheRunningGameForward) {
    BF_SKIP_IN_BROWSER_BUILD("needs file locks and the game's desktop window");
    test::TempDir dir;
    const auto userData = dir / "ud";
    {
        PreferenceStore running;  // the first game
        ASSERT_TRUE(running.Open(userData));
        const char* display = std::getenv("DISPLAY");
        const std::string kept = display ? display : "";
        ::unsetenv("DISPLAY");  // a box on a real desktop would wait for a click
        auto second = test::RunGameWithin(30, {"--user-data", userData.string()});
        if (!kept.empty()) ::setenv("DISPLAY", kept.c_str(), 1);
        EXPECT_EQ(second.exitCode, 1) << second.output;
        EXPECT_NE(second.output.find("is in use by another running Brightfold"), std::string::npos) << second.output;
        EXPECT_NE(second.output.find("No message box"), std::string::npos) << second.output;
        EXPECT_TRUE(std::filesystem::exists(userData / "raise_window"));
    }
    // The game running there takes the request and comes forward.
    auto running = test::RunGameThenClose({"--user-data", userData.string()}, 3);
    EXPECT_EQ(running.exitCode, 0) << running.output;
    EXPECT_NE(running.output.find("Another start on this folder: the window comes forward"), std::string::npos) << running.output;
    EXPECT_FALSE(std::filesystem::exists(userData / "raise_window"));
}

// The packaged scenarios: a new player's first game as the lesson (with a mouse, and with a
// finger), an Arcade game from the start screen to its loss, a Level game from Home to the next
// level, an Arcade game's boosters, a visit to the shop, and an empty screen for the runtime alone;
// the lesson, an Arcade game and a Level win once more with the keyboard alone and with a pad alone;
// the daily challenge, and a first game seen again on the Statistics page.
TEST(RunnerProcess, PackagedScenariosPass) {
    for (const char* script :
         {"tests/scripts/arcade_to_lose.jsonl", "tests/scripts/level_one_to_win.jsonl", "tests/scripts/empty_screen.jsonl",
          "tests/scripts/reminders.jsonl", "tests/scripts/first_game_lesson.jsonl", "tests/scripts/first_game_lesson_touch.jsonl",
          "tests/scripts/boosters.jsonl", "tests/scripts/shop.jsonl", "tests/scripts/arcade_by_keys.jsonl",
          "tests/scripts/arcade_by_pad.jsonl", "tests/scripts/first_game_lesson_by_keys.jsonl",
          "tests/scripts/first_game_lesson_by_pad.jsonl", "tests/scripts/level_one_to_win_by_keys.jsonl",
          "tests/scripts/level_one_to_win_by_pad.jsonl", "tests/scripts/daily.jsonl", "tests/scripts/statistics.jsonl"}) {
        test::TempDir dir;
        auto run = test::RunGame({"--headless", "--script", (test::ContentDir().parent_path() / script).string(), "--user-data",
                                  (dir / "ud").string(), "--seed", "7"});
        EXPECT_EQ(run.exitCode, 0) << script << "\n" << run.output;
    }
}

// The reminders across runs of the binary: what one run scheduled and delivered is listed by the
// viewer, and the next run, started from the evening reminder, reports that opening.
TEST(RunnerProcess, RemindersOutliveTheRunAndANotificationStartsTheNext) {
    test::TempDir dir;
    // All four runs use this folder, which is the only link between them.
    const std::string userData = (dir / "ud").string();
    auto first = test::RunGame({"--headless", "--script", (test::ContentDir().parent_path() / "tests/scripts/reminders.jsonl").string(),
                                "--user-data", userData});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    auto listed = test::RunGame({"--notifications", "--user-data", userData});
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_NE(listed.output.find("Scheduled: 2"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("Tray (delivered, not dismissed): 2"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("10003  delivered"), std::string::npos) << listed.output;

    test::WriteFile(dir / "start.jsonl", "{\"open\": \"Main\"}\n{\"advance\": 5}\n{\"expect\": {\"screens.-1\": \"Home\"}}\n");
    auto next = test::RunGame({"--headless", "--script", (dir / "start.jsonl").string(), "--user-data", userData,
                               "--from-notification", "10001"});
    ASSERT_EQ(next.exitCode, 0) << next.output;
    auto analytics = test::RunGame({"--analytics", "--user-data", userData});
    // One opening in each run: the script's, and the start from the notification.
    EXPECT_NE(analytics.output.find("    2  event        Noti_Open_Night"), std::string::npos) << analytics.output;
}

// Closing the window with a game left unfinished schedules its reminder, as leaving it does.
TEST(RunnerProcess, ClosingTheWindowOnAnUnfinishedGameSchedulesItsReminder) {
    BF_SKIP_IN_BROWSER_BUILD("needs the game's desktop window");
    test::TempDir dir;
    const std::string userData = (dir / "ud").string();
    // One move is made and the script ends there, which leaves an Arcade game unfinished in the
    // user data.
    test::WriteFile(dir / "move.jsonl", R"({"tutorial": "seen"}
{"open": "Main"}
{"advance": 5}
{"tap": {"object": "ArcadeButton"}}
{"advance": 1}
{"deal": [8, 8, 1]}
{"drag": {"slot": 0, "cell": [0, 9]}}
{"advance": 1}
)");
    auto played = test::RunGame({"--headless", "--script", (dir / "move.jsonl").string(), "--user-data", userData});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    auto before = test::RunGame({"--notifications", "--user-data", userData});
    // Without this the last check would prove nothing: the reminder must be absent after the
    // script and appear only once the window was closed.
    ASSERT_EQ(before.output.find("10003"), std::string::npos) << before.output;

    auto closed = test::RunGameThenClose({"--user-data", userData}, 6);
    EXPECT_EQ(closed.exitCode, 0) << closed.output;
    auto after = test::RunGame({"--notifications", "--user-data", userData});
    EXPECT_NE(after.output.find("10003"), std::string::npos) << closed.output << after.output;
}

}  // namespace
}  // namespace bf
