// The player is told on screen, once each time, when progress cannot be saved.
#include "screens/storage_notices.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/storage/preference_store.h"
#include "profile/user.h"
#include "screens/popup_controller.h"
#include "tests/screens/shell_fixture.h"
#include "tests/support/test_support.h"

namespace bf::test {
namespace {

class StorageNoticesTest : public ShellTest {
protected:
    int Popups() const {
        const auto screens = Screens();
        return static_cast<int>(std::count(screens.begin(), screens.end(), "Popup"));
    }
    // A turn's save, and a moment for the writer and the screens.
    void Turn() {
        User::Save();
        PlayerPrefs::Flush();
        Advance(0.5);
    }
    // Nothing can be renamed over a folder with something in it, root or not: every save fails.
    void BreakTheDisk() {
        std::filesystem::remove(dir / "prefs.json");
        WriteFile(dir / "prefs.json" / "block", "");
    }
    void MendTheDisk() { std::filesystem::remove_all(dir / "prefs.json"); }
};

TEST_F(StorageNoticesTest, FailingSavesAreToldOncePerRunOfFailuresOverWhateverIsOnScreen) {
    Run(R"({"open": "Main"})");
    Advance(5);
    ASSERT_EQ(Screens(), std::vector<std::string>{"Home"});
    PlayerPrefs::Flush();

    BreakTheDisk();
    Turn();
    ASSERT_EQ(Screens(), (std::vector<std::string>{"Home", "Popup"}));
    const auto* popup = dynamic_cast<const PopupController*>(ScreenManager::TopController());
    ASSERT_TRUE(popup && popup->Data());
    EXPECT_EQ(popup->Data()->text, StorageNotices::kSaveFailingText);
    Click("PopupOkButton");
    Advance(1);
    for (int i = 0; i < 5; ++i) Turn();  // the game plays on; every save still tries
    EXPECT_EQ(Popups(), 0);
    EXPECT_TRUE(PlayerPrefs::Store().SavesFailing());

    MendTheDisk();
    Turn();
    EXPECT_FALSE(PlayerPrefs::Store().SavesFailing());
    EXPECT_EQ(Popups(), 0);
    BreakTheDisk();
    Turn();
    EXPECT_EQ(Popups(), 1);  // a new run of failures, told again
    MendTheDisk();
}

// A failure while the start screen still shows waits for Home; one mended by then is not told.
TEST_F(StorageNoticesTest, ANoticeWaitsForTheFirstScreenPastTheStart) {
    for (const bool mended : {false, true}) {
        SCOPED_TRACE(mended ? "mended before Home" : "still failing at Home");
        Run(R"({"open": "Main"})");
        Advance(0.05);
        BreakTheDisk();
        Turn();
        EXPECT_EQ(Screens(), std::vector<std::string>{"Main"});
        if (mended) MendTheDisk();
        Advance(5);
        const std::vector<std::string> expected =
            mended ? std::vector<std::string>{"Home"} : std::vector<std::string>{"Home", "Popup"};
        EXPECT_EQ(Screens(), expected);
        MendTheDisk();
        Turn();
    }
}

}  // namespace
}  // namespace bf::test
