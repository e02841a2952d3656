// Settings → Move my progress, as a player uses it: the code of this device, another device's
// code typed in, its preview, and the replacement; a damaged code refused with nothing changed.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/display.h"
#include "platform/runtime/script_registry.h"
#include "platform/screens/screen_manager.h"
#include "platform/services/analytics_platform.h"
#include "platform/storage/preference_store.h"
#include "profile/portable_save.h"
#include "profile/user.h"
#include "screens/move_progress_controller.h"
#include "screens/setting_controller.h"
#include "services/analytics/analytics_manager.h"
#include "tests/screens/shell_fixture.h"
#include "tests/support/test_support.h"

namespace bf::test {
namespace {

// Reaches the screen as a player does, through Settings opened as a dialog over Home. Each test
// therefore begins with MoveProgress on top and Home at the bottom of the stack.
class MoveProgressTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The flag is static, so TearDown clears it again; left on, it would carry over into later
        // tests of the same process.
        AnalyticsManager::ServiceReady = true;
        Run(R"({"tutorial": "seen"})");
        Run(R"({"open": "Home"})");
        Advance(1);
        ScreenManager::Add("Setting", SettingController::SceneData("", true));
        Advance(1);
        Click("SettingMoveProgressButton");
        Advance(1);
    }
    void TearDown() override {
        AnalyticsManager::ServiceReady = false;
        ShellTest::TearDown();
    }
    Json Dump() const { return ScriptRegistry::Dump()["moveProgress"]; }
    // Goes through the real input field and the check button. Building the command with dump()
    // escapes the code, so quotes or backslashes in it cannot break the JSON.
    void TypeCode(const std::string& code) {
        Run(R"({"tap": {"object": "MoveProgressInput"}})");
        Run(Json{{"type", code}}.dump());
        Click("MoveProgressCheckButton");
        Advance(0.5);
    }
    // Counts logged events by name. With a value given, at least one parameter must equal it,
    // whatever its key; without one, the name is enough. A record adds at most one, even if two of
    // its parameters match.
    int Events(const std::string& name, const std::string& value = "") const {
        int n = 0;
        for (const auto& record : AnalyticsPlatform::Instance().Recent()) {
            if (record.value("kind", "") != "event" || record.value("name", "") != name) continue;
            bool found = value.empty();
            for (const auto& [key, v] : record["parameters"].items()) found = found || v == value;
            n += found;
        }
        return n;
    }
};

TEST_F(MoveProgressTest, AnotherDevicesCodeIsPreviewedThenReplacesTheProgress) {
    EXPECT_EQ(Screens().back(), "MoveProgress");
    EXPECT_EQ(Dump()["code"], PortableSave::Export(User::data()));
    // Nothing on this screen has been clicked yet: showing the code already counts as an export.
    EXPECT_EQ(Events("Setting_MoveProgress_Exported", "code"), 1);

    UserData other;
    other.gems_owned = 777;
    other.highscore_arcade = 4321;
    other.SetGameLevelID(12);
    other.GetItem(11).owned_amount = 4;
    other.GetItem(101).owned_amount = 1;
    // The raw stored text is kept to prove that the preview leaves the profile alone, and to
    // recognise the old progress in the set-aside file at the end.
    const std::string before = PlayerPrefs::GetString(User::kPrefKey);
    // Typed as a person would: small letters, spaces for the dashes.
    std::string typed = PortableSave::Export(other);
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : typed) c = c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    TypeCode(typed);

    EXPECT_TRUE(Dump()["previewOpen"]);
    EXPECT_EQ(Dump()["preview"], (Json{{"diamonds", 777}, {"bestArcade", 4321}, {"stage", 12}, {"boosters", 4}, {"skins", 1}}));
    EXPECT_EQ(PlayerPrefs::GetString(User::kPrefKey), before);  // nothing replaced yet

    // The back key closes the preview first, and nothing changes.
    ScreenManager::TopController()->OnKeyBack();
    EXPECT_FALSE(Dump()["previewOpen"]);
    EXPECT_EQ(PlayerPrefs::GetString(User::kPrefKey), before);

    // The code is not typed again: closing the preview has left it in the field, ready for another
    // check.
    Click("MoveProgressCheckButton");
    Advance(0.5);
    Click("MoveProgressReplaceButton");
    Advance(2);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Home"});
    EXPECT_EQ(User::data().gems_owned, 777);
    EXPECT_EQ(User::data().game_level, 12);
    EXPECT_EQ(Events("Setting_MoveProgress_Imported"), 1);
    // The replaced progress must survive in a file beside the preferences, with exactly the old
    // text. Only the start of its name is known here, so the folder is searched.
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(PlayerPrefs::Store().FilePath().parent_path()))
        kept = kept || (entry.path().filename().string().starts_with("USER_DATA.set-aside-") && ReadFile(entry.path()) == before);
    EXPECT_TRUE(kept);
}

TEST_F(MoveProgressTest, ADamagedCodeIsRefusedWithItsReasonAndChangesNothing) {
    const std::string before = PlayerPrefs::GetString(User::kPrefKey);
    std::string code = PortableSave::Export(User::data());
    // Changes one character to another letter that codes may contain, so the refusal comes from
    // the checksum and not the alphabet. If Z already stands there, Y is used, otherwise the code
    // would stay intact.
    code[6] = code[6] == 'Z' ? 'Y' : 'Z';
    struct Case {
        std::string typed, reason, message;
    } cases[] = {
        {code, "checksum", MoveProgressController::RefusalText(PortableSave::Refusal::Checksum)},
        {code.substr(0, code.size() - 3), "length", MoveProgressController::RefusalText(PortableSave::Refusal::Length)},
        {"hello world!", "alphabet", MoveProgressController::RefusalText(PortableSave::Refusal::Alphabet)},
        {PortableSave::Frame(PortableSave::kFormatVersion + 1, {1, 1, 2}), "newer_version",
         MoveProgressController::RefusalText(PortableSave::Refusal::NewerVersion)},
    };
    for (const auto& c : cases) {
        Run(R"({"importProgress": )" + Json(c.typed).dump() + "}");
        Advance(0.5);
        EXPECT_EQ(Dump()["message"], c.message) << c.typed;
        EXPECT_FALSE(Dump()["previewOpen"]) << c.typed;
        // Refusals from earlier cases stay in the log, so the count is taken per reason; by name
        // alone it would grow with each case.
        EXPECT_EQ(Events("Setting_MoveProgress_Refused", c.reason), 1) << c.reason;
    }
    EXPECT_EQ(PlayerPrefs::GetString(User::kPrefKey), before);
    EXPECT_EQ(Screens().back(), "MoveProgress");
}

// On the desktop a progress file dropped on the window opens as OPEN FILE opens one.
TEST_F(MoveProgressTest, AFileDroppedOnTheWindowIsPreviewed) {
    UserData other;
    other.gems_owned = 55;
    const std::filesystem::path file = PlayerPrefs::Store().FilePath().parent_path() / "from-the-other-phone.txt";
    // The line break at the end, as a text file often has, must not make the code invalid.
    WriteFile(file, PortableSave::Export(other) + "\n");
    // The missing file goes first, while no preview is open, and its refusal is checked without
    // advancing time, so it has to come within the call itself.
    Display::OnFileDropped().Invoke((file.parent_path() / "missing.txt").string());
    EXPECT_FALSE(Dump()["previewOpen"]);
    EXPECT_EQ(Events("Setting_MoveProgress_Refused", "no_file"), 1);
    Display::OnFileDropped().Invoke(file.string());
    Advance(0.5);
    EXPECT_TRUE(Dump()["previewOpen"]);
    EXPECT_EQ(Dump()["preview"]["diamonds"], 55);
}

}  // namespace
}  // namespace bf::test
