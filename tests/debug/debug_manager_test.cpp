/*
 * Checks what an error or exception line in the log turns into: crash-log records with the
 * profile, the line and its stack, and the exception, plus a dialog where the build or a flag
 * allows one. The fixture creates a manager, opens a game and catches dialog texts in a vector,
 * while CrashLog reads back the analytics records made since set-up. Further tests cover a report
 * file left by an earlier run, first written by hand and then produced by crashing the game in a
 * process of its own.
 */
#include <gtest/gtest.h>

#include <regex>

#include "debug/debug_manager.h"
#include "debug/fatal_report.h"
#include "platform/services/analytics_platform.h"
#include "platform/storage/json_mapper.h"
#include "profile/user.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

// A game in progress with the manager listening, and what it sent to the crash log.
class DebugManagerTest : public test::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        manager = DebugManager::Create();
        OpenGame();
        manager->debugDialog = [this](const std::string& text) { dialogs.push_back(text); };
        DebugManager::showErrorMessageInRelease = false;
        // Counted last, so that records made while the game was opening stay out of CrashLog.
        sentBefore = AnalyticsPlatform::Instance().RecordedCount();
    }
    void TearDown() override {
        DebugManager::showErrorMessageInRelease = false;
        // The member is static, so a throwing serialiser set by one test would otherwise still be
        // in place for the next.
        DebugManager::serialiseProfile = nullptr;
        GameScreenTest::TearDown();
    }

    // (kind: text) of every crash-log record since the set-up.
    std::vector<std::string> CrashLog() const {
        std::vector<std::string> out;
        const auto& recent = AnalyticsPlatform::Instance().Recent();
        const std::size_t fresh = AnalyticsPlatform::Instance().RecordedCount() - sentBefore;
        // Starts at the first record made since set-up: with 10 records held and 3 of them fresh,
        // i begins at 7. If more were counted than Recent() holds, std::min keeps the unsigned
        // subtraction from wrapping and the loop takes all that is held.
        for (std::size_t i = recent.size() - std::min(fresh, recent.size()); i < recent.size(); ++i) {
            const Json& r = recent[i];
            if (r["kind"] == "breadcrumb") out.push_back("breadcrumb: " + r["parameters"]["message"].get<std::string>());
            // An exception is kept as the JSON text of all its parameters, so tests search it with
            // find instead of comparing it whole. Records of other kinds are passed over and do
            // not disturb the counts.
            if (r["kind"] == "exception") out.push_back("exception: " + r["parameters"].dump());
        }
        return out;
    }

    DebugManager* manager = nullptr;
    std::vector<std::string> dialogs;
    std::size_t sentBefore = 0;
};

TEST_F(DebugManagerTest, ErrorAndExceptionLinesCarryTheProfileOtherLinesNothing) {
    Log::Info("an ordinary line");
    Log::Warning("a warning");
    EXPECT_TRUE(CrashLog().empty());
    EXPECT_TRUE(dialogs.empty());

    for (LogLevel level : {LogLevel::Error, LogLevel::Exception}) {
        const std::size_t before = CrashLog().size();
        Log::Write(level, "Board: cell 11,3 is outside");
        const auto log = CrashLog();
        // Each line adds three records in a fixed order: the profile, the line with its stack, the
        // exception. The check is fatal because the indexes below reach before + 2.
        ASSERT_EQ(log.size(), before + 3) << LogLevelName(level);
        EXPECT_EQ(log[before], "breadcrumb: " + User::DataToString());
        // The line, a line break, then the stack of the code that wrote it.
        EXPECT_TRUE(log[before + 1].starts_with("breadcrumb: Board: cell 11,3 is outside\n")) << log[before + 1];
        // More than 20 characters after the line break show that a stack really follows, without
        // fixing its content, which differs by build.
        EXPECT_GT(log[before + 1].size(), std::string("breadcrumb: Board: cell 11,3 is outside\n").size() + 20);
        EXPECT_NE(log[before + 2].find("Board: cell 11,3 is outside"), std::string::npos);
    }
}

TEST_F(DebugManagerTest, TheErrorDialogShowsInDebugBuildsOrWhenAllowedInRelease) {
    Log::Error("first");
#ifdef NDEBUG
    EXPECT_TRUE(dialogs.empty());  // release: the crash log only
    EXPECT_EQ(CrashLog().size(), 3u);
    DebugManager::showErrorMessageInRelease = true;
    // A release build shows nothing for the first line, so the line is written again with the flag
    // on. Both kinds of build then reach the next check with exactly one dialog.
    Log::Error("first");
#endif
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].starts_with(DebugManager::LogCurrentGameDetail() + "-error:first\n")) << dialogs[0];
    // Called directly instead of through the log: the level gives the word after the game detail,
    // and the second argument is appended in blue.
    manager->ShowErrorMessage("Dropped", "7", LogLevel::Exception);
    EXPECT_EQ(dialogs.back(), DebugManager::LogCurrentGameDetail() + "-exception:Dropped <color=blue>7</color>");
}

TEST_F(DebugManagerTest, TheGameDetailIsTheLevelAndTheSeedOfTheGameBeingDealt) {
    // The two dereferences go through Find's result and then the stored pointer, so the Arcade
    // save has to exist once the set-up is done.
    const auto& save = **User::data().save_games.Find(UserData::GetGameModeKey(GameMode::Arcade));
    EXPECT_EQ(DebugManager::LogCurrentGameDetail(), fmt::format("{0}-{1}", User::data().game_level, save.seed_piece));
}

TEST_F(DebugManagerTest, AProfileThatCannotBeSerialisedIsReportedAsSuch) {
    DebugManager::serialiseProfile = []() -> std::string { throw std::bad_alloc(); };
    Log::Error("out of memory");
    const auto log = CrashLog();
    ASSERT_EQ(log.size(), 3u);
    // The failure text takes the place of the profile, so the report still has its three records
    // and the logged line stays second.
    EXPECT_EQ(log[0], "breadcrumb: The profile could not be serialised: std::bad_alloc");
    EXPECT_TRUE(log[1].starts_with("breadcrumb: out of memory\n"));
}

TEST_F(DebugManagerTest, AFaultWhileReportingALineEndsThatReportOnly) {
    // Without the flag a release build would not call the dialog at all, and the throw below would
    // never happen.
    DebugManager::showErrorMessageInRelease = true;
    manager->debugDialog = [](const std::string&) { throw std::runtime_error("dialog broken"); };
    EXPECT_NO_THROW(Log::Error("first"));
    // None of the three records is there, so the dialog runs before they are sent and its
    // exception skips them. The second line is then reported in full, which shows that the manager
    // goes on listening.
    EXPECT_TRUE(CrashLog().empty());
    manager->debugDialog = nullptr;
    Log::Error("second");
    EXPECT_EQ(CrashLog().size(), 3u);
}

TEST_F(DebugManagerTest, AReportLeftByACrashedRunGoesToTheCrashLogOnce) {
    test::WriteFile(dir / FatalReport::kFileName,
                    "Brightfold crash report\ncause: SIGSEGV (segmentation fault)\ngame_detail: 1-5\nstack trace:\nbrightfold(+0x10)\n"
                    "profile:\n{\"gems_owned\":3}\n");
    // The report file is picked up when a manager is created, so the one from set-up has to go
    // before a new one is made.
    DestroyImmediate(manager->gameObject);
    runtime.Advance(0.1);
    manager = DebugManager::Create();
    const auto log = CrashLog();
    ASSERT_EQ(log.size(), 3u);
    // The text after the profile heading becomes the first breadcrumb and the part before it the
    // second, the same order as for a live error.
    EXPECT_EQ(log[0], "breadcrumb: {\"gems_owned\":3}\n");
    EXPECT_TRUE(log[1].starts_with("breadcrumb: Brightfold crash report\ncause: SIGSEGV")) << log[1];
    EXPECT_NE(log[1].find("brightfold(+0x10)"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / FatalReport::kFileName));
    // The report now lies under the sent name, so a later start finds nothing under the first name
    // and does not send it again.
    EXPECT_TRUE(std::filesystem::exists(dir / FatalReport::kSentFileName));
}

// The binary itself: a deliberate crash during a game leaves a report that replays it.
TEST(FatalReportProcess, ADeliberateCrashLeavesAReadableReport) {
    BF_SKIP_IN_BROWSER_BUILD("needs fatal signals (a crash in a page ends the page)");
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps SIGSEGV for its own report.
    const std::vector<std::string> kinds = {"terminate"};
#else
    const std::vector<std::string> kinds = {"segv", "terminate"};
#endif
    for (const std::string& kind : kinds) {
        // A new directory for each kind, so that the report of one crash cannot pass for that of
        // the next.
        test::TempDir dir;
        // The script marks the tutorial as seen, opens a new game and lets it run, so there is a
        // level and a seed for the game_detail line when the crash comes.
        test::WriteFile(dir / "game.jsonl", "{\"tutorial\": \"seen\"}\n{\"open\": \"GameBlock\", \"data\": {\"gameMode\": 2, \"isContinue\": false}}\n{\"advance\": 2}\n");
        const auto run = test::RunGame({"--headless", "--script", (dir / "game.jsonl").string(), "--user-data", (dir / "ud").string(),
                                        "--crash-test", kind});
        EXPECT_NE(run.exitCode, 0) << kind;
        const std::string report = test::ReadFile(dir / "ud" / FatalReport::kFileName);
        const std::string cause = kind == "segv" ? "cause: SIGSEGV" : "cause: uncaught exception: std::runtime_error: deliberate crash";
        EXPECT_NE(report.find(cause), std::string::npos) << report;
        EXPECT_TRUE(std::regex_search(report, std::regex("game_detail: [0-9]+-[0-9]+\n"))) << report;
        EXPECT_NE(report.find("stack trace:\n"), std::string::npos);
        EXPECT_NE(report.find("RunApp"), std::string::npos) << report;  // a named frame
        const auto profile = report.find(FatalReport::kProfileHeading);
        // Fatal, because the offset computed from npos below would be meaningless. Everything
        // after the heading up to the end of the report must parse as one JSON document.
        ASSERT_NE(profile, std::string::npos);
        const auto json = ParseJson(report.substr(profile + std::string(FatalReport::kProfileHeading).size()));
        ASSERT_TRUE(json && json->contains("gems_owned")) << report;
    }
}

}  // namespace
}  // namespace bf
