// The rating dialog, the app-link opener and the feedback dialog.
#include <gtest/gtest.h>

#include "base/const.h"
#include "platform/screens/screen_manager.h"
#include "platform/ui/canvas.h"
#include "screens/feedback_controller.h"
#include "screens/open_url_script.h"
#include "tests/screens/shell_fixture.h"

namespace bf::test {
namespace {

// Plays the dialogs as a player would, over a single Empty screen. A case adds a dialog, clicks
// objects by name and moves time forward, then reads the result from the list of screens, the
// active objects and the recorded openUrl requests. The time steps are part of each test: showing,
// hiding, the wait after an app link and the thanks message all need time to pass, so a check made
// too early sees the state before.
class DialogsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Run(R"({"open": "Empty"})");
        Advance(0.1);
    }
    // Opens the rating dialog, gives it a second to appear and presses the button. With 0 stars it
    // presses without choosing.
    void Rate(int stars) {
        ScreenManager::Add("RatePopup");
        Advance(1);
        if (stars > 0) Click("RateStar" + std::to_string(stars));
        Advance(0.1);
        Click("RateButton");
    }
    int FilledStars() {
        int n = 0;
        // An inactive fill is not found and adds nothing.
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
    // Going from four stars to one must also empty the stars above the new choice, not just fill
    // those below it.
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
    // Two seconds cover both the closing of the dialog and the wait before the web page is tried.
    Advance(2);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Empty"});
    // The app link first; the store app did not take the focus, so the web page follows,
    // although the dialog closed during the wait.
    EXPECT_EQ(Requests("openUrl"), (std::vector<std::string>{Const::PLAY_STORE_APP_URL(), Const::PLAY_STORE_URL()}));
}

TEST_F(DialogsTest, NoStarsAsksToChooseAndStays) {
    Rate(0);
    Advance(1);
    // The message lies on top of the rating dialog, which must remain so that the player can still
    // choose after pressing OK.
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
    // Focus returns and is lost again before the wait ends. Having left once is enough, so no web
    // page may open whatever the focus is when the wait runs out.
    ShellOs::ApplicationFocus(false);
    Advance(1);
    EXPECT_EQ(Requests("openUrl"), std::vector<std::string>{"market://details?id=x"});
    EXPECT_FALSE(link->clicked());
    EXPECT_FALSE(link->leftApp());

    // Idle again: the next attempt opens nothing, so it falls back.
    link->OpenUrl();
    // Just over a second passes without a loss of focus, so the web address is opened. This also
    // shows that the first attempt left no state behind.
    Advance(1.1);
    EXPECT_EQ(Requests("openUrl").back(), "https://example.org/x");
}

TEST_F(DialogsTest, FeedbackSendsWhatWasTypedThanksAndCloses) {
    ScreenManager::Add("Feedback");
    Advance(1);
    Run(R"({"tap": {"object": "FeedbackInput"}})");
    Run(R"({"type": "More levels + dark mode?"})");
    Click("FeedbackSendButton");
    Advance(0.3);
    // Send answers at once: the form gives way to the thanks, which stay a moment.
    EXPECT_TRUE(runtime.FindActiveObject("FeedbackThanks"));
    EXPECT_FALSE(runtime.FindActiveObject("FeedbackSendButton"));
    EXPECT_EQ(Screens(), (std::vector<std::string>{"Empty", "Feedback"}));
    Advance(FeedbackController::kThanksSeconds + 0.5);  // then it closes by itself
    EXPECT_EQ(Screens(), std::vector<std::string>{"Empty"});
    ASSERT_EQ(Requests("openUrl").size(), 1u);
    // The typed text must be escaped to survive inside the address: spaces become %20, the plus
    // %2B and the question mark %3F. A bare plus could be read as a space.
    EXPECT_EQ(Requests("openUrl")[0], "mailto:" + Const::FEEDBACK_MAIL() +
                                          "?subject=Brightfold%20feedback&body=More%20levels%20%2B%20dark%20mode%3F");
}

TEST_F(DialogsTest, FeedbackThatCannotBeMailedSaysSoAndKeepsTheText) {
    // Makes each attempt to open an address fail, as on a device with no mail app.
    ShellOs::Get().openUrl = [](const std::string&) { return false; };
    ScreenManager::Add("Feedback");
    Advance(1);
    Run(R"({"tap": {"object": "FeedbackInput"}})");
    Run(R"({"type": "Please add sound packs"})");
    Click("FeedbackSendButton");
    // Waits longer than the thanks would stay, so a dialog that closed by itself would be gone by
    // now.
    Advance(FeedbackController::kThanksSeconds + 0.5);
    auto* dialog = dynamic_cast<FeedbackController*>(ScreenManager::TopController());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->inputField->text, "Please add sound packs");
    EXPECT_NE(dialog->message->text.find(Const::FEEDBACK_MAIL()), std::string::npos);
    EXPECT_FALSE(runtime.FindActiveObject("FeedbackThanks"));
    ShellOs::Get().openUrl = nullptr;
}

// A long message wraps at the field's readable size and keeps its last line in view.
TEST_F(DialogsTest, ALongFeedbackWrapsAndScrollsInsideTheField) {
    ScreenManager::Add("Feedback");
    Advance(1);
    Run(R"({"tap": {"object": "FeedbackInput"}})");
    auto* dialog = dynamic_cast<FeedbackController*>(ScreenManager::TopController());
    ASSERT_NE(dialog, nullptr);
    Label* text = dialog->inputField->textLabel.Get();
    Run(R"({"type": "Short."})");
    Advance(0.1);
    EXPECT_EQ(text->verticalAlignment, TextVAlign::Top);
    std::string longText;
    // Twelve sentences of 47 characters make 564, far more than a few lines can hold.
    for (int i = 0; i < 12; ++i) longText += "The music is lovely and the pieces feel great. ";
    // Built as JSON rather than pasted into a string, so the text is quoted correctly whatever it
    // contains.
    Run(Json{{"type", longText}}.dump());
    Advance(0.1);
    const TextLayout& layout = text->Layout();
    EXPECT_EQ(layout.fontSize, text->fontSize);  // not shrunk
    EXPECT_GT(layout.lineCount, 5);
    EXPECT_LE(layout.size.x, text->rectTransform()->Size().x + 1);  // wrapped inside the field
    // The alignment changes with the length: a short text starts at the top, while one taller than
    // the field is held at the bottom so that the last line typed shows.
    EXPECT_EQ(text->verticalAlignment, TextVAlign::Bottom);         // the end in view
    // The mask on the parent cuts off the lines that run out of the field.
    EXPECT_NE(text->gameObject->Parent()->GetComponent<RectMask>(), nullptr);
}

}  // namespace
}  // namespace bf::test
