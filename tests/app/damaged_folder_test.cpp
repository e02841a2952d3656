// The game started on user-data folders damaged in every way we know of: each time it starts and
// reaches Home, keeps the damaged thing aside byte for byte, and loses nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/storage/json_mapper.h"
#include "tests/support/file_modes.h"
#include "tests/support/test_support.h"

namespace bf::test {
namespace {

namespace fs = std::filesystem;

// Store expects one file named prefs.json.corrupt-…, Profile one named USER_DATA.set-aside-…, and
// None neither of them.
enum class Aside { None, Store, Profile };

// One row of the table below. `make` gets a path that does not exist yet and has to leave a folder
// there, so rows that do not start by writing a file create the folder themselves.
struct DamagedFolder {
    const char* what;
    std::function<void(const fs::path& user)> make;
    Aside aside;                  // where the damaged bytes must turn up
    bool storeKeysKept = true;    // the store's other keys survive (only when the store itself was read)
};

// The profile document with the store's other keys around it, as a real store holds them.
std::string Store(const std::string& profile) {
    // The profile is stored as an escaped string, not as a nested object: {"gems_owned":5} goes in
    // as "{\"gems_owned\":5}". A broken profile can therefore sit in a store that still parses,
    // and BGM_VOLUME then shows whether the rest survived.
    std::string text = R"({"BGM_VOLUME":0.25,"USER_DATA":)";
    AppendJsonString(text, profile);
    return text + "}";
}

// A profile with one saved game under the key of the current mode. The 100 empty cells must match
// the 10 x 10 size, since a saved board of a wrong size is set aside with its profile.
std::string ArcadeSave(int score) {
    std::string board;
    for (int i = 0; i < 100; ++i) board += i ? ",{}" : "{}";
    return R"({"game_mode_current":2,"save_games":{"2":{"board_width":10,"board_height":10,"score":)" + std::to_string(score) +
           R"(,"pieces_holding":[null,null,null],"collect_blocks_objectives":[0,0,0,0,0],"collected_blocks":[0,0,0,0,0],"board":[)" +
           board + "]}}}";
}

void Write(const fs::path& file, const std::string& text) { WriteFile(file, text); }

// Matches by prefix, as the end of a set-aside name is not known beforehand. It looks at the top
// level only, and the order of the results is unspecified.
std::vector<fs::path> Named(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
    return found;
}

TEST(DamagedFolder, TheGameStartsKeepsTheDamageAsideAndLosesNothingElse) {
    // Brackets that are never closed; a parser that calls itself for each level could run out of
    // stack on them.
    const std::string deep(100000, '[');
    // Rows fall into three groups. If the store itself cannot be used, it is set aside and its
    // keys are lost. If only the profile is bad, the profile alone is set aside and BGM_VOLUME
    // must survive. The None rows look odd but must start with nothing set aside. The 2 MB value
    // stands between them: the store is set aside, yet its other keys are kept.
    const DamagedFolder cases[] = {
        {"a truncated store", [](auto& u) { Write(u / "prefs.json", R"({"BGM_VOLUME":0.25,"USER_DATA":"{\"gems_)"); }, Aside::Store, false},
        {"a store that is not an object", [](auto& u) { Write(u / "prefs.json", "[1,2]"); }, Aside::Store, false},
        {"a store nested 100 000 deep", [&](auto& u) { Write(u / "prefs.json", "{\"A\":" + deep); }, Aside::Store, false},
        {"a store with a repeated key", [](auto& u) { Write(u / "prefs.json", R"({"USER_DATA":"{\"gems_owned\":5}","USER_DATA":"{}"})"); },
         Aside::Store, false},
        {"a folder as the store", [](auto& u) { fs::create_directories(u / "prefs.json" / "x"); }, Aside::Store, false},
        {"a pipe as the store", [](auto& u) { fs::create_directories(u); ASSERT_EQ(::mkfifo((u / "prefs.json").c_str(), 0644), 0); },
         Aside::Store, false},
        {"an endless device as the store", [](auto& u) { fs::create_directories(u); fs::create_symlink("/dev/zero", u / "prefs.json"); },
         Aside::Store, false},
        {"a store whose reads fail", [](auto& u) { fs::create_directories(u); fs::create_symlink("/proc/self/mem", u / "prefs.json"); },
         Aside::Store, false},
        {"a leftover temporary folder", [](auto& u) { Write(u / "prefs.json", Store("{}")); fs::create_directories(u / "prefs.json.tmp" / "x"); },
         Aside::None},
        {"a 2 MB junk value", [](auto& u) { Write(u / "prefs.json", R"({"BGM_VOLUME":0.25,"JUNK":")" + std::string(2 << 20, 'j') + "\"}"); },
         Aside::Store},
        {"a profile that is not JSON", [](auto& u) { Write(u / "prefs.json", Store("{\"gems_owned\":")); }, Aside::Profile},
        {"a profile nested 100 000 deep", [&](auto& u) { Write(u / "prefs.json", Store("{\"item_owned\":" + deep)); }, Aside::Profile},
        {"null diamonds", [](auto& u) { Write(u / "prefs.json", Store(R"({"gems_owned":null})")); }, Aside::Profile},
        {"negative diamonds", [](auto& u) { Write(u / "prefs.json", Store(R"({"gems_owned":-40})")); }, Aside::Profile},
        {"a 1 x 1 saved board", [](auto& u) {
             // Width, height and the single cell agree with one another, so only the size of the
             // board is wrong.
             Write(u / "prefs.json", Store(R"({"save_games":{"2":{"board_width":1,"board_height":1,"board":[{}]}}})")); },
         Aside::Profile},
        {"a number as the profile", [](auto& u) { Write(u / "prefs.json", R"({"BGM_VOLUME":0.25,"USER_DATA":12345})"); }, Aside::Profile},
        {"counters at the top of their range", [](auto& u) {
             // Both counters hold the largest 32-bit int, so counting one more start or day would
             // overflow. The last start also lies far in the future.
             Write(u / "prefs.json", R"({"BGM_VOLUME":0.25,"OPEN_COUNT":2147483647,"DAYS_USED":2147483647,"LAST_OPEN":"2999-01-01T00:00:00.0000000Z"})"); },
         Aside::None},
        {"a last start in year one", [](auto& u) { Write(u / "prefs.json", R"({"BGM_VOLUME":0.25,"LAST_OPEN":"0001-01-01T00:00:00.0000000Z"})"); },
         Aside::None},
    };
    for (const DamagedFolder& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path user = dir / "user";
        c.make(user);
        // A bystander that must come through unchanged. It is written after `make`, so that `make`
        // still meets an empty place.
        Write(user / "notes.txt", "the player's own file");
        // symlink_status does not follow links, so a link to a device counts as a link. Only
        // regular files are read here: a pipe would block the test and the device would never end.
        const auto original = fs::symlink_status(user / "prefs.json").type();
        const std::string originalBytes = original == fs::file_type::regular ? ReadFile(user / "prefs.json") : "";
        std::string profileBytes;
        // Works out what the set-aside profile must contain: a string is taken as its own text,
        // any other value as its JSON, so 12345 becomes "12345". For a store that does not parse
        // it stays empty and is not compared.
        if (auto json = ParseJson(originalBytes); json && json->is_object() && json->contains("USER_DATA"))
            profileBytes = (*json)["USER_DATA"].is_string() ? (*json)["USER_DATA"].get<std::string>() : DumpJson((*json)["USER_DATA"]);

        Write(dir / "start.jsonl", "{\"open\": \"Main\"}\n{\"advance\": 5}\n{\"expect\": {\"screens.0\": \"Home\"}}\n");
        auto run = RunGame({"--headless", "--script", (dir / "start.jsonl").string(), "--user-data", user.string(), "--seed", "7"});
        // ASSERT_EQ leaves the whole test, so the rows after a failed start are not run.
        ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);

        EXPECT_EQ(ReadFile(user / "notes.txt"), "the player's own file");
        const auto storeAside = Named(user, "prefs.json.corrupt-");
        const auto profileAside = Named(user, "USER_DATA.set-aside-");
        // Both counts are checked for every row, so a damaged store must not set a profile aside
        // as well, nor the other way round.
        EXPECT_EQ(storeAside.size(), c.aside == Aside::Store ? 1u : 0u);
        EXPECT_EQ(profileAside.size(), c.aside == Aside::Profile ? 1u : 0u);
        // The size is tested again because EXPECT_EQ goes on after a failure, and [0] on an empty
        // vector would be invalid.
        if (c.aside == Aside::Store && storeAside.size() == 1) {
            // A folder, pipe or link must be moved as the thing it is; only a regular file has
            // bytes to compare.
            EXPECT_EQ(fs::symlink_status(storeAside[0]).type(), original);
            if (original == fs::file_type::regular) {
                EXPECT_EQ(ReadFile(storeAside[0]), originalBytes);
            }
        }
        if (c.aside == Aside::Profile && profileAside.size() == 1) {
            EXPECT_EQ(ReadFile(profileAside[0]), profileBytes);
        }
        // The game saved a whole store again, keeping what was not damaged.
        auto now = ParseJson(ReadFile(user / "prefs.json"));
        ASSERT_TRUE(now);
        EXPECT_TRUE(now->contains("USER_DATA"));
        if (c.storeKeysKept) {
            // A missing key reads as null here, so a lost setting fails the comparison instead of
            // ending the test.
            EXPECT_EQ((*now)["BGM_VOLUME"], 0.25) << DumpJson(*now).substr(0, 300);
        }
    }
}

// Files of the user folder that are no files, or far too large: the game reads none of them
// whole, blocks on none, copies none into its records, and reaches Home as always.
TEST(DamagedFolder, FilesThatAreNoFilesNeitherHangNorFloodTheStart) {
    BF_SKIP_IN_BROWSER_BUILD("pipes and devices are the desktop's");
    const std::string report = "Brightfold crash report\ncause: test\nstack trace:\nprofile:\n{}\n";
    // ASSERT_EQ needs a function that returns void, and on failure it leaves only this lambda.
    auto pipe = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); };
    const std::pair<const char*, std::function<void(const fs::path& user)>> cases[] = {
        {"a pipe as the installation id", [&](auto& u) { pipe(u / "installation_id"); }},
        {"an endless device as the installation id", [](auto& u) { fs::create_symlink("/dev/zero", u / "installation_id"); }},
        // A report waiting to be sent makes the first records of the run.
        {"a pipe as the analytics log",
         [&](auto& u) {
             // Opening a pipe normally waits for the other end, which nobody opens here, so a
             // plain open for writing would hang the start.
             pipe(u / "analytics.jsonl");
             Write(u / "crash_report.txt", report);
         }},
        {"a device as the analytics log",
         [&](auto& u) {
             fs::create_symlink("/dev/zero", u / "analytics.jsonl");
             Write(u / "crash_report.txt", report);
         }},
        {"a crash report over its bound",
         [&](auto& u) {
             Write(u / "crash_report.txt", report);
             // The file grows with zero bytes to 4194305, one more than 4 MiB, while its beginning
             // remains a well-formed report.
             fs::resize_file(u / "crash_report.txt", (4u << 20) + 1);
         }},
        {"a pipe as the crash report", [&](auto& u) { pipe(u / "crash_report.txt"); }},
        {"a pipe as the settings", [&](auto& u) { pipe(u / "settings.json"); }},
        {"a pipe as the ad settings", [&](auto& u) { pipe(u / "ads.json"); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        TempDir dir;
        const fs::path user = dir / "user";
        // Here the folder exists before `make` runs, unlike in the test above, so the rows can
        // create pipes and links in it directly.
        fs::create_directories(user);
        make(user);
        Write(dir / "start.jsonl", "{\"open\": \"Main\"}\n{\"advance\": 5}\n{\"expect\": {\"screens.0\": \"Home\"}}\n");
        // The time limit turns a start that blocks on a pipe into a failure instead of a hanging
        // test.
        auto run = RunGameWithin(
            60, {"--headless", "--script", (dir / "start.jsonl").string(), "--user-data", user.string(), "--seed", "7"});
        ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 3000);
        std::error_code ec;
        // A pipe or device still in place is passed over, as its size says nothing. The error code
        // keeps a missing file from throwing.
        if (fs::is_regular_file(user / "analytics.jsonl", ec)) {
            // 65536 bytes. A report of 4 MiB copied into the log would go far beyond that.
            EXPECT_LT(fs::file_size(user / "analytics.jsonl"), 64u << 10);
        }
        if (fs::is_regular_file(user / "installation_id", ec)) {
            EXPECT_EQ(fs::file_size(user / "installation_id"), 33u);
        }
        // Asks about the name itself, so a pipe left behind counts as existing. It must be gone
        // even when it could not be read, or the next start would meet it again.
        EXPECT_FALSE(fs::exists(fs::symlink_status(user / "crash_report.txt"))) << "kept as sent, read or not";
    }
}

// A store the game may not read (its mode) is the player's progress all the same: the player is
// told so on Home, and the file stays as it was, whatever the game does.
TEST(DamagedFolder, AStoreTheGameMayNotReadIsToldOnScreenAndNothingIsSavedOverIt) {
    BF_SKIP_IN_BROWSER_BUILD("file modes are the desktop's");
    TempDir dir;
    const fs::path user = dir / "user";
    const std::string text = Store(R"({"gems_owned":500})");
    Write(user / "prefs.json", text);
    ::chmod((user / "prefs.json").c_str(), 0);
    // Root may read a file whatever its mode, which would make this test pointless. The object
    // lives to the end of the test and so covers the game's run; if the override stays, the test
    // is skipped.
    FileModesBind modes;
    if (!modes.Holds()) GTEST_SKIP() << "root's file overrides cannot be dropped here";
    // screens.0 is the lowest screen and screens.-1 the top one, so the popup lies over Home.
    // After it is closed, a game is started and a piece placed, which gives the game progress it
    // might want to save.
    Write(dir / "play.jsonl", R"({"tutorial": "seen"}
{"open": "Main"}
{"advance": 5}
{"expect": {"screens.0": "Home", "screens.-1": "Popup", "shell.popup": "Your saved progress could not be opened. It is left as it was, and this game saves nothing over it."}}
{"tap": {"object": "PopupOkButton"}}
{"advance": 1}
{"expect": {"screens.-1": "Home"}}
{"tap": {"object": "ArcadeButton"}}
{"advance": 2}
{"deal": [1, 1, 1]}
{"drag": {"slot": 0, "cell": [4, 4]}}
{"advance": 2}
{"expect": {"screens.0": "GameBlock", "score": 1}}
)");
    auto run =
        RunGameWithin(60, {"--headless", "--script", (dir / "play.jsonl").string(), "--user-data", user.string(), "--seed", "7"});
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 3000);
    // The dot at the end leaves out prefs.json itself and catches any file named after it, set
    // aside or temporary.
    EXPECT_TRUE(Named(user, "prefs.json.").empty());
    // A file that had been replaced by a new one would most likely have another mode, so the mode
    // is checked before it is given back for reading.
    EXPECT_EQ(fs::status(user / "prefs.json").permissions(), fs::perms::none);
    ::chmod((user / "prefs.json").c_str(), 0644);
    EXPECT_EQ(ReadFile(user / "prefs.json"), text);
}

// A saved Arcade game at the top of the score range continues, takes a move and keeps its score.
TEST(DamagedFolder, AnArcadeScoreAtTheTopOfTheRangeStillPlays) {
    // The saved score is 48 below the largest 32-bit int, and two single blocks bring it to
    // 2147483601, still 46 below. Floats of this size lie 128 apart, so a score that passed
    // through one would lose these steps of 1.
    TempDir dir;
    // The save goes in as the store's profile, which is what puts ContinueButton on Home for the
    // script to tap.
    WriteFile(dir / "user" / "prefs.json", Store(ArcadeSave(2147483599)));
    WriteFile(dir / "play.jsonl", R"({"tutorial": "seen"}
{"ads": {"mobile": {"fill": false}, "video": {"fill": false}}}
{"open": "Main"}
{"advance": 20}
{"expect": {"screens.0": "Home"}}
{"tap": {"object": "ContinueButton"}}
{"advance": 20}
{"expect": {"screens.0": "GameBlock", "score": 2147483599}}
{"deal": [1, 1, 1]}
{"drag": {"slot": 0, "cell": [4, 4]}}
{"advance": 1}
{"expect": {"score": 2147483600}}
{"drag": {"slot": 1, "cell": [5, 5]}}
{"advance": 1}
{"expect": {"score": 2147483601}}
)");
    auto run = RunGame({"--headless", "--script", (dir / "play.jsonl").string(), "--user-data", (dir / "user").string(), "--seed", "7"});
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
}

}  // namespace
}  // namespace bf::test
