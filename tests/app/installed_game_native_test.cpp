#include <gtest/gtest.h>

#include <map>

#include "platform/runtime/app_info.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

// This build as `cmake --install` lays it out, in a folder of the test's own.
class InstalledGame : public ::testing::Test {
protected:
    void SetUp() override {
        // Stripped: a tenth of the disk for each test, the same files.
        const auto install = test::RunProgram(BF_CMAKE, {"--install", BF_BUILD_DIR, "--prefix", prefix.string(), "--strip"});
        ASSERT_EQ(install.exitCode, 0) << install.output;
    }

    // The installed game with this environment (none of the test runner's content folder).
    test::ProcessResult Run(const std::string& environment, const std::vector<std::string>& args) {
        std::string command = "env -u BF_CONTENT -u BF_LOG_QUIET -u XDG_DATA_HOME HOME='" + (dir / "home").string() + "' " +
                              environment + " '" + (prefix / BF_INSTALL_BINDIR / "brightfold").string() + "'";
        for (const auto& a : args) command += " '" + a + "'";
        return test::RunShell(command + " 2>&1");
    }

    test::TempDir dir;
    fs::path prefix = dir / "prefix";
};

// --content, then BF_CONTENT, then content beside the binary (a build tree), then the installed
// content relative to the binary. Each row adds one more way; the newest wins.
TEST_F(InstalledGame, FindsItsContentRelativeToItselfAndTheExplicitChoicesWin) {
    const fs::path content = test::ContentDir();
    fs::create_directory_symlink(content, dir / "from-env");
    fs::create_directory_symlink(content, dir / "from-option");
    struct Case {
        const char* what;
        std::string environment;
        std::vector<std::string> args;
        fs::path expected;
    };
    const Case cases[] = {
        {"installed", "", {}, prefix / BF_INSTALL_DATADIR / "brightfold"},
        {"beside the binary", "", {}, prefix / "content"},
        {"BF_CONTENT", "BF_CONTENT=" + (dir / "from-env").string(), {}, dir / "from-env"},
        {"--content",
         "BF_CONTENT=" + (dir / "from-env").string(),
         {"--content", (dir / "from-option").string()},
         dir / "from-option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.expected == prefix / "content") fs::create_directory_symlink(content, prefix / "content");
        auto args = c.args;
        args.push_back("--check-content");
        const auto run = Run(c.environment, args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, c.expected.string() + ": 0 problems\n");
    }
}

// The files a desktop reads, and a game played from the installed tree: the player's data goes to
// the XDG data folder, nothing is written beside the binary or its content.
TEST_F(InstalledGame, PlaysFromTheInstalledTreeAndWritesOnlyIntoThePlayersFolder) {
    const std::string id(AppInfo::Id());
    const fs::path data = prefix / BF_INSTALL_DATADIR, man = prefix / BF_INSTALL_MANDIR / "man6";
    std::vector<fs::path> desktopFiles = {data / "applications" / (id + ".desktop"),
                                          data / "metainfo" / (id + ".metainfo.xml"),
                                          man / "brightfold.6",
                                          man / "brightfold-sim.6",
                                          data / "icons/hicolor/scalable/apps" / (id + ".svg"),
                                          prefix / BF_INSTALL_BINDIR / "brightfold-sim"};
    for (int size : {48, 64, 128, 256, 512})
        desktopFiles.push_back(data / "icons/hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps" /
                               (id + ".png"));
    for (const fs::path& file : desktopFiles) EXPECT_TRUE(fs::is_regular_file(file)) << file;

    auto snapshot = [&] {
        std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
        for (const auto& entry : fs::recursive_directory_iterator(prefix))
            files[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()};
        return files;
    };
    const auto before = snapshot();
    test::WriteFile(dir / "play.jsonl",
                    "{\"open\": \"Main\"}\n{\"advance\": 5}\n{\"expect\": {\"screens.-1\": \"Home\"}}\n"
                    "{\"tap\": {\"object\": \"ArcadeButton\"}}\n{\"advance\": 2}\n"
                    "{\"expect\": {\"screens.0\": \"GameBlock\"}}\n");
    const auto run = Run("", {"--headless", "--script", (dir / "play.jsonl").string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Content folder: " + (prefix / BF_INSTALL_DATADIR / "brightfold").string()), std::string::npos)
        << run.output;
    EXPECT_TRUE(fs::is_regular_file(dir / "home" / ".local" / "share" / "Brightfold" / "prefs.json"));
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace bf
