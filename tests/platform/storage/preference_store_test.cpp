#include "platform/storage/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

#include "platform/storage/json_mapper.h"
#include "tests/platform/storage/storage_test_util.h"
#include "tests/support/file_modes.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

using storage_test::ErrorLines;
using storage_test::ReadAll;
using storage_test::ScratchDir;
using storage_test::WriteAll;

TEST(PreferenceStoreTest, RoundTripKeepsTypesAndInsertionOrder) {
    ScratchDir dir;
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir / "nested/folder"));  // made when missing
        store.SetString("USER_DATA", R"({"version":"5","gems":[1,2]})");
        store.SetInt("OPEN_COUNT", 3);
        store.SetFloat("BGM_VOLUME", 1.0f);
        store.SetFloat("SFX_VOLUME", 0.1f);
        store.SetString("PP_KEY_LANGUAGE", "Tiếng Việt");
        store.SetInt("OPEN_COUNT", -4);  // replacing keeps the place
        store.SetInt("GONE", 1);
        store.DeleteKey("GONE");
        store.SetFloat("NAN", std::numeric_limits<float>::quiet_NaN());  // refused
        store.Save();
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_EQ(ReadAll(dir / "nested/folder/prefs.json"),
              R"({"USER_DATA":"{\"version\":\"5\",\"gems\":[1,2]}","OPEN_COUNT":-4,"BGM_VOLUME":1.0,)"
              R"("SFX_VOLUME":0.10000000149011612,"PP_KEY_LANGUAGE":"Tiếng Việt"})");

    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir / "nested/folder"));
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"USER_DATA", "OPEN_COUNT", "BGM_VOLUME", "SFX_VOLUME", "PP_KEY_LANGUAGE"}));
    EXPECT_EQ(store.GetString("USER_DATA"), R"({"version":"5","gems":[1,2]})");
    EXPECT_EQ(store.GetInt("OPEN_COUNT"), -4);
    EXPECT_EQ(store.GetFloat("BGM_VOLUME"), 1.0f);
    EXPECT_EQ(store.GetFloat("SFX_VOLUME"), 0.1f);
    EXPECT_EQ(store.GetString("PP_KEY_LANGUAGE"), "Tiếng Việt");
    // Absent or of another type: the default.
    EXPECT_EQ(store.GetInt("MISSING", 7), 7);
    EXPECT_EQ(store.GetInt("BGM_VOLUME", 7), 7);
    EXPECT_EQ(store.GetString("OPEN_COUNT", "d"), "d");
    EXPECT_EQ(store.GetFloat("OPEN_COUNT", 2.0f), -4.0f);
    EXPECT_FALSE(store.HasKey("NAN"));
    EXPECT_TRUE(store.HasKey("USER_DATA"));
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("USER_DATA"));
}

TEST(PreferenceStoreTest, LatestSaveWinsAndFlushWaitsForIt) {
    ScratchDir dir;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.Path()));
    for (int i = 0; i < 200; ++i) {
        store.SetInt("N", i);
        store.Save();
    }
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadAll(dir / "prefs.json"), R"({"N":199})");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"prefs.json"});  // no temporary left behind
}

// The writer joins saves close together; the last of a burst still reaches the disk on its
// own, with no Flush to wake it.
TEST(PreferenceStoreTest, TheLastSaveOfABurstIsWrittenWithoutAFlush) {
    ScratchDir dir;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.Path()));
    for (int i = 0; i < 50; ++i) {
        store.SetInt("N", i);
        store.Save();
        if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a write under way
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ReadAll(dir / "prefs.json") != R"({"N":49})" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadAll(dir / "prefs.json"), R"({"N":49})");
}

TEST(PreferenceStoreTest, UnreadableStoreIsSetAsideAndTheStoreStartsEmpty) {
    const std::string cases[] = {
        R"({"USER_DATA":"{\"gems\":)",  // cut short
        "",
        "\x00\x01garbage",
        R"(["not","an","object"])",
        R"({"A":1,"B":true})",
        R"({"A":{"nested":1}})",
        R"({"A":4294967296})",
    };
    for (const auto& text : cases) {
        ScratchDir dir;
        WriteAll(dir / "prefs.json", text);
        ErrorLines errors;
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.Path()));
        EXPECT_TRUE(store.Keys().empty()) << text;
        const auto aside = store.SetAsidePath();
        ASSERT_FALSE(aside.empty()) << text;
        EXPECT_EQ(aside.parent_path(), dir.Path());
        EXPECT_TRUE(aside.filename().string().starts_with("prefs.json.corrupt-")) << aside;
        EXPECT_EQ(ReadAll(aside), text);  // kept byte for byte
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));
        ASSERT_EQ(errors.Lines().size(), 1u) << text;
        EXPECT_NE(errors.All().find((dir / "prefs.json").string()), std::string::npos) << errors.All();
        EXPECT_NE(errors.All().find(aside.string()), std::string::npos) << errors.All();

        // The fresh store saves normally and a second corruption does not overwrite the first.
        store.SetInt("A", 1);
        store.Save();
        ASSERT_TRUE(store.Flush());
        store.Open(dir / "elsewhere");  // lets go of the folder
        WriteAll(dir / "prefs.json", "{{{");
        PreferenceStore again;
        again.Open(dir.Path());
        EXPECT_NE(again.SetAsidePath(), aside);
        EXPECT_EQ(ReadAll(aside), text);
    }
}

// Not a file to read at all: each is set aside as it is (renamed, never opened for copying) and
// the store starts; none hangs the start or throws.
TEST(PreferenceStoreTest, StoreThatIsNoReadableFileIsSetAsideAndTheStoreStarts) {
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> cases[] = {
        {"a folder", [](const auto& p) { std::filesystem::create_directories(p / "inside"); }},
        {"a pipe", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"an endless device", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        // A regular file whose every read fails (EIO), like a bad sector.
        {"an I/O error", [](const auto& p) { std::filesystem::create_symlink("/proc/self/mem", p); }},
    };
    for (const auto& [kind, make] : cases) {
        SCOPED_TRACE(kind);
        ScratchDir dir;
        make(dir / "prefs.json");
        const auto type = std::filesystem::symlink_status(dir / "prefs.json").type();
        ErrorLines errors;
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.Path()));
        EXPECT_TRUE(store.Keys().empty());
        ASSERT_FALSE(store.SetAsidePath().empty()) << errors.All();
        EXPECT_EQ(std::filesystem::symlink_status(store.SetAsidePath()).type(), type);
        ASSERT_EQ(errors.Lines().size(), 1u) << errors.All();
        store.SetInt("A", 1);
        store.Save();
        ASSERT_TRUE(store.Flush()) << errors.All();
        EXPECT_EQ(ReadAll(dir / "prefs.json"), R"({"A":1})");
    }
}

TEST(PreferenceStoreTest, StaleTemporariesAreNeverReadAndNothingLeftInTheWayStopsASave) {
    ScratchDir dir;
    WriteAll(dir / "prefs.json", R"({"A":1})");
    WriteAll(dir / "prefs.json.tmp", R"({"A":2,"B":)");
    WriteAll(dir / "prefs.json.tmp-77-3", R"({"A":3)");
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.Path()));
    EXPECT_EQ(store.GetInt("A"), 1);
    EXPECT_TRUE(store.SetAsidePath().empty());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"prefs.json"});

    // A folder where an older version put its temporary does not fail every save.
    WriteAll(dir / "prefs.json.tmp/block", "");
    store.SetInt("A", 4);
    store.Save();
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadAll(dir / "prefs.json"), R"({"A":4})");
}

TEST(PreferenceStoreTest, WriteFailureIsReportedAndTheStoreKeepsItsValues) {
    ScratchDir dir;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.Path()));
    store.SetInt("A", 1);
    // A folder with something in it under the store's name cannot be renamed over, even by root.
    WriteAll(dir / "prefs.json/block", "");
    ErrorLines errors;
    store.Save();
    EXPECT_FALSE(store.Flush());
    EXPECT_NE(errors.All().find("Preferences not saved: cannot rename"), std::string::npos) << errors.All();
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"prefs.json"});  // the temporary is gone
    std::filesystem::remove_all(dir / "prefs.json");
    store.Save();
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(ReadAll(dir / "prefs.json"), R"({"A":1})");
}

// A full disk fails every save the same way: told once (one line, one call), every save still
// tried, the recovery noted, and a later outage told again.
TEST(PreferenceStoreTest, ARunOfFailedSavesIsToldOnceAndEverySaveStillTries) {
    ScratchDir dir;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.Path()));
    std::vector<std::string> told;
    store.onSaveFailing = [&](const std::string& why) { told.push_back(why); };
    store.SetInt("A", 1);
    WriteAll(dir / "prefs.json/block", "");  // nothing can be renamed over it
    ErrorLines errors;
    for (int turn = 0; turn < 5; ++turn) {
        store.Save();
        store.Flush();
        EXPECT_TRUE(store.SavesFailing());
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].starts_with("Preferences not saved: cannot rename")) << told[0];
    EXPECT_EQ(errors.Lines().size(), 1u) << errors.All();

    std::filesystem::remove_all(dir / "prefs.json");
    store.SetInt("A", 2);
    store.Save();
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.SavesFailing());
    EXPECT_EQ(ReadAll(dir / "prefs.json"), R"({"A":2})");

    WriteAll(dir / "prefs.json.bak/x", "");
    std::filesystem::rename(dir / "prefs.json", dir / "prefs.json.old");
    std::filesystem::rename(dir / "prefs.json.bak", dir / "prefs.json");
    store.Save();
    store.Flush();
    EXPECT_EQ(told.size(), 2u);
}

// A store this process may not read is no damage: it stays where it is, as it is, and nothing is
// saved over it, however often the game saves.
TEST(PreferenceStoreTest, AStoreThisProcessMayNotReadIsLeftUntouchedAndNothingIsSavedOverIt) {
    BF_SKIP_IN_BROWSER_BUILD("file modes are the desktop's");
    ScratchDir dir;
    const std::string text = R"({"USER_DATA":"{\"gems_owned\":500}"})";
    WriteAll(dir / "prefs.json", text);
    ::chmod((dir / "prefs.json").c_str(), 0);
    ErrorLines errors;
    {
        test::FileModesBind modes;
        if (!modes.Holds()) GTEST_SKIP() << "root's file overrides cannot be dropped here";
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.Path()));
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_TRUE(store.SetAsidePath().empty());
        EXPECT_EQ(store.SavesRefused(), (dir / "prefs.json").string() + " cannot be opened (Permission denied)");
        for (int turn = 0; turn < 3; ++turn) {
            store.SetInt("OPEN_COUNT", turn);
            store.Save();
            EXPECT_TRUE(store.Flush());
        }
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"prefs.json"});
    ::chmod((dir / "prefs.json").c_str(), 0644);
    EXPECT_EQ(ReadAll(dir / "prefs.json"), text);
    ASSERT_EQ(errors.Lines().size(), 2u) << errors.All();  // what was found, and once that nothing is saved
    EXPECT_NE(errors.Lines()[0].find("it is left untouched"), std::string::npos) << errors.All();
    EXPECT_NE(errors.Lines()[1].find("nothing will be saved while the game runs"), std::string::npos) << errors.All();
}

// Two stores on one folder would drop each other's saves: the second reads but never writes.
TEST(PreferenceStoreTest, OneStorePerFolder) {
    BF_SKIP_IN_BROWSER_BUILD("needs file locks (a page has none; emscripten's flock does nothing)");
    ScratchDir dir;
    PreferenceStore first;
    ASSERT_TRUE(first.Open(dir.Path()));
    first.SetInt("A", 1);
    first.Save();
    ASSERT_TRUE(first.Flush());
    EXPECT_FALSE(first.InUseElsewhere());

    ErrorLines errors;
    PreferenceStore second;
    ASSERT_TRUE(second.Open(dir.Path()));
    EXPECT_TRUE(second.InUseElsewhere());
    EXPECT_EQ(second.GetInt("A"), 1);
    EXPECT_NE(errors.All().find("is in use by another running game"), std::string::npos) << errors.All();
    second.SetInt("A", 2);
    second.Save();
    EXPECT_EQ(ReadAll(dir / "prefs.json"), R"({"A":1})");

    // Nor does it move a damaged store away from under the owner.
    WriteAll(dir / "prefs.json", "{{{");
    PreferenceStore third;
    third.Open(dir.Path());
    EXPECT_TRUE(third.SetAsidePath().empty());
    EXPECT_EQ(ReadAll(dir / "prefs.json"), "{{{");

    first.Open(dir / "elsewhere");  // lets go
    PreferenceStore fourth;
    fourth.Open(dir.Path());
    EXPECT_FALSE(fourth.InUseElsewhere());
    EXPECT_FALSE(fourth.SetAsidePath().empty());
}

// A browser tab hands the game to another (FolderLock::TakeOver): what it saved is written before
// it lets the folder go, and nothing it does afterwards reaches the file.
TEST(PreferenceStoreTest, AStoreHandedOverWritesEverythingThenNothingAndLetsTheFolderGo) {
    BF_SKIP_IN_BROWSER_BUILD("needs file locks (a page has none; emscripten's flock does nothing)");
    ScratchDir dir;
    PreferenceStore first;
    ASSERT_TRUE(first.Open(dir.Path()));
    first.SetInt("A", 1);
    first.Save();
    first.HandOver();
    EXPECT_EQ(ReadAll(dir / "prefs.json"), R"({"A":1})");
    EXPECT_TRUE(first.InUseElsewhere());

    PreferenceStore second;
    ASSERT_TRUE(second.Open(dir.Path()));
    EXPECT_FALSE(second.InUseElsewhere());
    EXPECT_EQ(second.GetInt("A"), 1);
    first.SetInt("A", 2);
    first.Save();
    ASSERT_TRUE(first.Flush());
    second.SetInt("B", 3);
    second.Save();
    ASSERT_TRUE(second.Flush());
    EXPECT_EQ(ReadAll(dir / "prefs.json"), R"({"A":1,"B":3})");
}

// A junk value would be rewritten by every save: it is dropped at the read, the file kept aside
// byte for byte, and the rest of the store read as it was.
TEST(PreferenceStoreTest, ValuesOverTheBoundsAreDroppedAndTheFileKeptAside) {
    ScratchDir dir;
    const std::string junk(PreferenceStore::kMaxValueBytes + 1, 'j');
    const std::string longKey(PreferenceStore::kMaxKeyBytes + 1, 'k');
    const std::string text = R"({"USER_DATA":"{}","JUNK":")" + junk + R"(",")" + longKey + R"(":1,"OPEN_COUNT":3})";
    WriteAll(dir / "prefs.json", text);
    ErrorLines errors;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.Path()));
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"USER_DATA", "OPEN_COUNT"}));
    ASSERT_FALSE(store.SetAsidePath().empty());
    EXPECT_EQ(ReadAll(store.SetAsidePath()), text);
    EXPECT_EQ(ReadAll(dir / "prefs.json"), text);  // still there until the next save replaces it
    ASSERT_EQ(errors.Lines().size(), 1u) << errors.All();
    EXPECT_NE(errors.All().find("dropped 2 entries"), std::string::npos) << errors.All();
    EXPECT_LT(errors.All().size(), 600u) << "quotes the keys short";

    store.SetString("JUNK", junk);
    store.SetInt(longKey, 1);
    EXPECT_FALSE(store.HasKey("JUNK"));
    EXPECT_FALSE(store.HasKey(longKey));
    EXPECT_EQ(errors.Lines().size(), 3u);
    store.Save();
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadAll(dir / "prefs.json"), R"({"USER_DATA":"{}","OPEN_COUNT":3})");
}

std::string Filler(int round) { return std::string(24000, static_cast<char>('a' + round % 26)); }

// A ~30 KB store in the shape the game writes: the profile text plus small values.
void FillStore(PreferenceStore& store, int round) {
    std::string profile = "{\"round\":" + std::to_string(round) + ",\"board\":[";
    for (int i = 0; i < 2000; ++i) profile += (i ? "," : "") + std::to_string((i * 7 + round) % 100);
    profile += "]}";
    store.SetString("USER_DATA", profile);
    for (int k = 0; k < 40; ++k) store.SetInt("KEY_" + std::to_string(k), round);
    store.SetFloat("BGM_VOLUME", static_cast<float>(round % 100) / 100.0f);
    store.SetString("TUTORIAL_PROGRESS", Filler(round));
}

// Kills a saving process at random moments; whatever is under the store's name must always be a
// whole store, and every value in it must come from one and the same save.
TEST(PreferenceStoreTest, StoreSurvivesKillsAtAnyMoment) {
    BF_SKIP_IN_BROWSER_BUILD("needs fork() and kill()");
    ScratchDir dir;
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.Path()));
        FillStore(store, 0);
        store.Save();
        ASSERT_TRUE(store.Flush());
        ASSERT_GT(store.Serialize().size(), 29000u);
    }
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    int lastRound = 0;
    int advanced = 0;
    // At least 40 kills, and more on a loaded machine until some landed after a finished save.
    for (int kill = 0; kill < 40 || (advanced < 3 && kill < 400); ++kill) {
        const int start = lastRound + 1;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Child: save as fast as possible until killed.
            {
                PreferenceStore store;
                store.Open(dir.Path());
                for (int round = start;; ++round) {
                    FillStore(store, round);
                    store.Save();
                    if (round % 3 == 0) store.Flush();
                }
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        ErrorLines errors;
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.Path()));
        ASSERT_TRUE(store.SetAsidePath().empty()) << "kill " << kill << ": " << errors.All();
        ASSERT_TRUE(errors.Lines().empty()) << errors.All();
        ASSERT_EQ(store.Keys().size(), 43u);
        Json profile = Json::parse(store.GetString("USER_DATA"));
        const int round = profile["round"].get<int>();
        ASSERT_GE(round, lastRound);
        for (int k = 0; k < 40; ++k) ASSERT_EQ(store.GetInt("KEY_" + std::to_string(k), -1), round);
        ASSERT_EQ(store.GetFloat("BGM_VOLUME"), static_cast<float>(round % 100) / 100.0f);
        ASSERT_EQ(store.GetString("TUTORIAL_PROGRESS"), Filler(round));
        if (round > lastRound) ++advanced;
        lastRound = round;
        for (const auto& name : dir.Names()) ASSERT_TRUE(name == "prefs.json") << name;
    }
    // The kills did land while saves were going on.
    EXPECT_GE(advanced, 3);
}

TEST(PreferenceStoreTest, PlayerPrefsAndUserDataDir) {
    ScratchDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    EXPECT_EQ(UserDataDir(), dir / "xdg/Brightfold");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg/Brightfold"));
    SetUserDataDir(dir / "custom");
    EXPECT_EQ(UserDataDir(), dir / "custom");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "custom"));
    SetUserDataDir({});
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");

    ASSERT_TRUE(PlayerPrefs::Open(dir / "prefs"));
    PlayerPrefs::SetString("LEVEL_AUTHOR_NAME", "An");
    PlayerPrefs::SetFloat("VOICE_VOLUME", 0.5f);
    PlayerPrefs::Save();
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_EQ(ReadAll(dir / "prefs/prefs.json"), R"({"LEVEL_AUTHOR_NAME":"An","VOICE_VOLUME":0.5})");
    EXPECT_EQ(&PlayerPrefs::Store(), &PlayerPrefs::Store());
    ASSERT_TRUE(PlayerPrefs::Open(dir / "other"));  // reopening switches folders
    EXPECT_FALSE(PlayerPrefs::HasKey("LEVEL_AUTHOR_NAME"));
}

}  // namespace
}  // namespace bf
