// The rating dialog, the app-link opener and the feedback dialog.
#include <gtest/gtest.h>

#include "base/const.h"
#include "platform/screens/screen_manager.h"
#include "screens/app_version_text.h"
#include "screens/open_url_script.h"
#include "tests/screens/shell_fixture.h"

namespace bf::test {
namespace {

class DialogsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Run(R"({"open": "Empty"})");
        Advance(0.1);
    }
    void Rate(int stars) {
        ScreenManager::Add("RatePopup");
        Advance(1);
        if (stars > 0) Click("RateStar" + std::to_string(stars));
        Advance(0.1);
        Click("RateButton");
    }
    int FilledStars() {
        int n = 0;
        for (int i = 1; i <= 5; ++i) n += runtime.FindActiveObject("RateStarFill" + std::to_string(i)) != nullptr;
        return n;
    }
};

TEST_F(DialogsTest, StarsFillUpToTheChosenOne) {
    ScreenManager::Add("RatePopup");
    Advance(1);
    EXPECT_EQ(FilledStars(), 0);
    Click("RateStar4");
    Advance(0.1);
    EXPECT_EQ(FilledStars(), 4);
    Click("RateStar1");
    Advance(0.1);
    EXPECT_EQ(FilledStars(), 1);
}

TEST_F(DialogsTest, FewerThanFiveStarsAskForFeedbackOnceTheRatingHasGone) {
    Rate(3);
    Advance(0.1);
    EXPECT_EQ(Screens(), (std::vector<std::string>{"Empty", "RatePopup"}));  // still hiding
    Advance(1);
    EXPECT_EQ(Screens(), (std::vector<std::string>{"Empty", "Feedback"}));
    EXPECT_TRUE(Requests("openUrl").empty());
}

TEST_F(DialogsTest, FiveStarsOpenTheStoreAndNoFeedback) {
    Rate(5);
    Advance(2);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Empty"});
    // The app link first; the store app did not take the focus, so the web page follows,
    // although the dialog closed during the wait.
    EXPECT_EQ(Requests("openUrl"), (std::vector<std::string>{Const::PLAY_STORE_APP_URL(), Const::PLAY_STORE_URL()}));
}

TEST_F(DialogsTest, NoStarsAsksToChooseAndStays) {
    Rate(0);
    Advance(1);
    EXPECT_EQ(Screens(), (std::vector<std::string>{"Empty", "RatePopup", "Popup"}));
    Click("PopupOkButton");
    Advance(1);
    EXPECT_EQ(Screens(), (std::vector<std::string>{"Empty", "RatePopup"}));
}

TEST_F(DialogsTest, AnAppLinkThatTakesTheFocusOpensNoWebPage) {
    GameObject* obj = CreateGameObject("Link");
    auto* link = obj->AddComponent<OpenUrlScript>();
    link->appUrl = "market://details?id=x";
    link->url = "https://example.org/x";
    link->OpenUrl();
    EXPECT_TRUE(link->clicked());
    ShellOs::ApplicationFocus(false);  // the store app came up
    Advance(0.5);
    ShellOs::ApplicationFocus(true);   // and the player came back
    ShellOs::ApplicationFocus(false);
    Advance(1);
    EXPECT_EQ(Requests("openUrl"), std::vector<std::string>{"market://details?id=x"});
    EXPECT_FALSE(link->clicked());
    EXPECT_FALSE(link->leftApp());

    // Idle again: the next attempt opens nothing, so it falls back.
    link->OpenUrl();
    Advance(1.1);
    EXPECT_EQ(Requests("openUrl").back(), "https://example.org/x");
}

TEST_F(DialogsTest, FeedbackSendsWhatWasTypedAndCloses) {
    ScreenManager::Add("Feedback");
    Advance(1);
    Run(R"({"tap": {"object": "FeedbackInput"}})");
    Run(R"({"type": "More levels + dark mode?"})");
    Click("FeedbackSendButton");
    Advance(1);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Empty"});
    ASSERT_EQ(Requests("openUrl").size(), 1u);
    EXPECT_EQ(Requests("openUrl")[0], "mailto:" + Const::FEEDBACK_MAIL() +
                                          "?subject=Brightfold%20feedback&body=More%20levels%20%2B%20dark%20mode%3F");
}

TEST_F(DialogsTest, VersionLabel) { EXPECT_EQ(AppVersionText::Text(), "Version: 1.0.0 (4)"); }

}  // namespace
}  // namespace bf::test
