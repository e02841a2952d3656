// The generic popup: its buttons, captions and title, callbacks that run once after it has
// gone, the back key that leaves it open, and data that is not a popup record.
#include <gtest/gtest.h>

#include "platform/screens/screen_manager.h"
#include "screens/popup_controller.h"
#include "screens/popup_data.h"
#include "tests/screens/shell_fixture.h"

namespace bf::test {
namespace {

// Shows popups over an empty screen, taps their buttons and checks what is on screen and which
// callbacks ran. Recording builds a popup whose callbacks write to `calls`, noting whether the
// popup was still on the screen stack at that moment. Time moves only through Advance, so a check
// placed between a click and the next Advance sees the popup before its hide has progressed.
class PopupTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Run(R"({"open": "Empty"})");
        Advance(0.1);
    }
    // Records each callback with whether the popup was still on the stack when it ran.
    PopupData Recording(PopupType type) {
        // The callbacks run long after this function has returned, so they copy this lambda, which
        // itself holds only the fixture pointer.
        auto onStack = [this] {
            auto s = Screens();
            return std::find(s.begin(), s.end(), "Popup") != s.end();
        };
        return PopupData(
            type, "Sure?", [this, onStack] { calls.push_back(onStack() ? "ok while shown" : "ok"); },
            [this, onStack] { calls.push_back(onStack() ? "cancel while shown" : "cancel"); });
    }
    // Null when the screen on top has another kind of controller.
    PopupController* Top() { return dynamic_cast<PopupController*>(ScreenManager::TopController()); }
    std::string Text(const std::string& object) {
        GameObject* obj = runtime.FindActiveObject(object);
        // The marker tells a missing object or label apart from a label with empty text.
        return obj && obj->GetComponent<Label>() ? obj->GetComponent<Label>()->text : "<none>";
    }
    std::vector<std::string> calls;
};

TEST_F(PopupTest, EachButtonRunsItsCallbackOnceAfterThePopupHasGone) {
    struct Case {
        PopupType type;
        const char* button;
        const char* expected;
    };
    for (const Case c : {Case{PopupType::OK, "PopupOkButton", "ok"}, Case{PopupType::YES_NO, "PopupYesButton", "ok"},
                         Case{PopupType::YES_NO, "PopupNoButton", "cancel"}}) {
        SCOPED_TRACE(c.button);
        // Rows share the fixture, so an earlier row's entry would otherwise fail the check that
        // nothing has run yet.
        calls.clear();
        ScreenManager::Add("Popup", Recording(c.type));
        Advance(1);
        ASSERT_NE(Top(), nullptr);
        Click(c.button);
        // No time passes between the two clicks, so the button is still active and Click finds it;
        // the second must not queue another callback.
        Click(c.button);  // a second tap while it hides changes nothing
        EXPECT_TRUE(calls.empty());  // nothing before the hide has finished
        Advance(1);
        // Comparing the whole list proves three things at once: the right callback, a single run,
        // and no "while shown" suffix.
        EXPECT_EQ(calls, std::vector<std::string>{c.expected});
        EXPECT_EQ(Screens(), std::vector<std::string>{"Empty"});
    }
}

TEST_F(PopupTest, BackKeyLeavesThePopupOpen) {
    ScreenManager::Add("Popup", Recording(PopupType::YES_NO));
    Advance(1);
    ScreenManager::Instance().HandleBackKey();
    Advance(1);
    // The popup must refuse the key without passing it down, and without treating it as a "no":
    // the cancel callback still waits for its button.
    EXPECT_EQ(Screens(), (std::vector<std::string>{"Empty", "Popup"}));
    EXPECT_TRUE(calls.empty());
    Click("PopupNoButton");
    Advance(1);
    EXPECT_EQ(calls, std::vector<std::string>{"cancel"});
}

TEST_F(PopupTest, ShowsTitleMessageAndCaptions) {
    PopupData watch = Recording(PopupType::YES_NO);
    // Only the confirming caption is replaced, so the other button must keep its default, NO.
    watch.SetOkText("Watch");
    ScreenManager::Add("Popup", watch);
    Advance(1);
    EXPECT_EQ(Text("PopupPanelTitle"), "NOTICE");
    EXPECT_EQ(Text("PopupMessage"), "Sure?");
    EXPECT_EQ(Text("PopupYesButtonText"), "Watch");
    EXPECT_EQ(Text("PopupNoButtonText"), "NO");
    EXPECT_EQ(runtime.FindActiveObject("PopupOkButton"), nullptr);
    // This popup has to go before the next one opens, or its Yes and No buttons would still be
    // found by name.
    Click("PopupYesButton");
    Advance(1);

    // A script's popup, and an OK popup: one button.
    Run(R"({"add": "Popup", "data": {"type": "OK", "title": "OOPS", "text": "No video right now.", "okText": "Fine"}})");
    Advance(1);
    EXPECT_EQ(Text("PopupPanelTitle"), "OOPS");
    EXPECT_EQ(Text("PopupOkButtonText"), "Fine");
    EXPECT_EQ(runtime.FindActiveObject("PopupYesButton"), nullptr);
    EXPECT_EQ(runtime.FindActiveObject("PopupNoButton"), nullptr);
}

// The bad records are an unknown type number, a text that is not a string, and no data at all.
// Each must leave the stack as it was, with no popup stuck on top.
TEST_F(PopupTest, DataThatIsNotAPopupRecordClosesItWithAnError) {
    for (const char* line : {R"({"add": "Popup", "data": {"type": 7, "text": "?"}})", R"({"add": "Popup", "data": {"text": 5}})",
                             R"({"add": "Popup"})"}) {
        Run(line);
        Advance(1);
        EXPECT_EQ(Screens(), std::vector<std::string>{"Empty"}) << line;
    }
    // Data passed from C++ can be of another type altogether, which a script's JSON cannot show.
    ScreenManager::Add("Popup", std::string("not a popup"));
    Advance(1);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Empty"});
}

}  // namespace
}  // namespace bf::test
