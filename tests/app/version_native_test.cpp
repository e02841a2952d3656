#include <gtest/gtest.h>

#include <regex>

#include "debug/fatal_report.h"
#include "platform/render/display.h"
#include "platform/runtime/app_info.h"
#include "platform/services/analytics_platform.h"
#include "screens/app_version_text.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

// The version has one source, project() in CMakeLists.txt (BF_PROJECT_VERSION here); every place
// that shows it, in the code and in the files made for the desktop and the package, shows that.
TEST(Version, EveryPlaceShowsTheOneOfTheBuild) {
    const std::string version = BF_PROJECT_VERSION;
    EXPECT_EQ(AppInfo::Version(), version);

    for (const auto& [binary, name] :
         {std::pair{std::string(), "brightfold"}, std::pair{std::string(BF_SIM_BINARY), "brightfold-sim"}}) {
        const auto run = binary.empty() ? test::RunGame({"--version"}) : test::RunProgram(binary, {"--version"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, std::string(name) + " " + version + "\n");
    }

    ASSERT_TRUE(Display::Open({.headless = true}));
    EXPECT_EQ(Display::Title(), "Brightfold " + version);
    Display::Close();

    EXPECT_EQ(AppVersionText::Text(), "Version: " + version + " (4)");
    EXPECT_EQ(Json::parse(AnalyticsPlatform::RecordLine("t", "event", "Playgame_Score", "{}"))["app_version"], version);

    test::TempDir dir;
    test::WriteFile(dir / "start.jsonl", "{\"advance\": 0.1}\n");
    const auto crash = test::RunGame({"--headless", "--script", (dir / "start.jsonl").string(), "--user-data",
                                      (dir / "data").string(), "--crash-test", "terminate"});
    EXPECT_NE(crash.exitCode, 0);
    EXPECT_TRUE(
        test::ReadFile(dir / "data" / FatalReport::kFileName).starts_with("Brightfold crash report\nversion: " + version + "\n"));

    // The installed files and the Debian package, whose changelog must move with project().
    const std::filesystem::path build = BF_BUILD_DIR, source = BF_SOURCE_DIR;
    EXPECT_NE(test::ReadFile(build / "dist" / (std::string(AppInfo::Id()) + ".metainfo.xml"))
                  .find("<release version=\"" + version + "\""),
              std::string::npos);
    for (const char* page : {"brightfold.6", "brightfold-sim.6"})
        EXPECT_NE(test::ReadFile(build / "dist" / page).find("\"Brightfold " + version + "\""), std::string::npos) << page;
    EXPECT_TRUE(test::ReadFile(source / "debian" / "changelog").starts_with("brightfold (" + version + ") "))
        << "debian/changelog's newest entry is not for " << version;
}

}  // namespace
}  // namespace bf
