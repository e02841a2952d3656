/*
 * Drives the game through the commands a script would use and checks both what they return and
 * what they do to the scene. A command answers with an error text, and an empty string means
 * success. The fixture registers the commands and builds a camera and a canvas with one button,
 * whose clicks are counted to show whether a tap arrived. The last test sets up its own screens
 * and looks at drawn pixels instead. The command registry is static, so it is cleared before and
 * after each test.
 */
#include <gtest/gtest.h>

#include "platform/render/display.h"
#include "platform/screens/screen_manager.h"
#include "platform/storage/resources.h"
#include "platform/ui/script_commands.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

class ScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptRegistry::Clear();
        RegisterPresentationScriptCommands();
        Display::SetVirtualSize(450, 800);
        // The camera looks at the world origin, so world (0, 0) falls on the middle of the screen,
        // where the button is. The release by world position relies on this.
        GameObject* cam = CreateGameObject("Main Camera");
        cam->transform.localPosition = {0, 0, -10};
        cam->AddComponent<Camera>()->orthographicSize = 4;
        GameObject* canvas = CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* b = CreateGameObject("Play", canvas);
        b->AddComponent<RectTransform>()->sizeDelta = {300, 150};
        b->AddComponent<Image>();
        b->AddComponent<Button>()->onClick.Subscribe(this, [this] { ++clicks; });
    }
    void TearDown() override { ScriptRegistry::Clear(); }

    // An unknown command yields a text too, so a missing registration fails the comparison with a
    // readable message instead of calling through null.
    std::string Run(const std::string& name, const Json& arg) {
        const ScriptCommand* c = ScriptRegistry::FindCommand(name);
        return c ? (*c)(arg) : "missing command " + name;
    }

    Runtime runtime;
    int clicks = 0;
};

TEST_F(ScriptCommandsTest, TapAnObjectByName) {
    EXPECT_EQ(Run("tap", Json{{"object", "Play"}}), "");
    EXPECT_EQ(clicks, 1);
    // (225, 400) is the centre of the 450 x 800 screen. Press and release are sent apart, with a
    // frame between them, so the dump can be read while the pointer is down; the click is counted
    // only after the release.
    EXPECT_EQ(Run("press", Json{{"screen", {225, 400}}}), "");
    runtime.Step(1 / 60.f);
    Json dump = ScriptRegistry::Dump();
    EXPECT_EQ(dump["pointer"]["down"], true);
    EXPECT_EQ(dump["pointer"]["position"], Json::array({225.0, 400.0}));
    EXPECT_EQ(dump["pointer"]["touch"], false);
    EXPECT_EQ(Run("release", Json{{"world", {0, 0}}}), "");
    runtime.Step(1 / 60.f);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Run("tap", Json{{"object", "Play"}, {"touch", true}}), "");
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(ScriptRegistry::Dump()["pointer"]["touch"], true);
}

// A tap on a named object is a player's tap: it fails, and clicks nothing, when the object's
// centre is off the screen or something else would take the press there; its caption is its own.
TEST_F(ScriptCommandsTest, TapFailsWhereAPlayerCouldNotTap) {
    GameObject* play = runtime.FindActiveObject("Play");
    GameObject* caption = CreateGameObject("PlayCaption", play);
    caption->AddComponent<RectTransform>()->sizeDelta = {200, 80};
    caption->AddComponent<Label>()->text = "PLAY";
    // The caption is a child of the button, and a tap aimed at it counts as a click on Play.
    EXPECT_EQ(Run("tap", Json{{"object", "PlayCaption"}}), "");
    EXPECT_EQ(clicks, 1);

    GameObject* canvas = play->Parent();
    GameObject* cover = CreateGameObject("Banner", canvas);
    // The canvas is 1080 units across, 2.4 to a pixel here, so the banner spans the full width and
    // about 167 pixels of height around the centre, hiding the button.
    cover->AddComponent<RectTransform>()->sizeDelta = {1080, 400};
    cover->AddComponent<Image>();
    EXPECT_EQ(Run("tap", Json{{"object", "Play"}}), "tap: 'Play' at (225, 400) is covered by 'Banner', which would take the tap");
    // Out of the way again, so the next failure can come only from the button's position.
    cover->SetActive(false);

    play->GetComponent<RectTransform>()->anchoredPosition = {0, 1200};
    const std::string off = Run("tap", Json{{"object", "Play"}});
    // 1200 units up is 500 pixels at 2.4 units each, and screen y grows downwards: 400 - 500 =
    // -100.
    EXPECT_NE(off.find("the centre of 'Play' (225, -100) is off the 450 x 800 screen"), std::string::npos) << off;
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptCommandsTest, BadArgumentsAreErrors) {
    struct Case {
        const char* command;
        Json arg;
        const char* message;
    };
    // Each message is only a part of the expected error. Besides wrong types, the cases cover
    // naming two targets at once, which is refused rather than resolved by picking one, and a size
    // of 0, which is refused although the argument is a pair of numbers.
    const Case cases[] = {
        {"tap", Json{{"object", "Nobody"}}, "no active object named 'Nobody'"},
        {"press", Json{{"screen", {1}}}, "screen expects [x, y]"},
        {"move", Json{{"world", "here"}}, "world expects [x, y]"},
        {"release", Json{{"somewhere", 1}}, "unknown target 'somewhere'"},
        {"tap", Json::array({1, 2}), "expects one of"},
        {"tap", Json{{"screen", {1, 2}}, {"world", {1, 2}}}, "expects one of"},
        {"press", Json{{"screen", {1, 2}}, {"touch", "yes"}}, "touch expects true or false"},
        {"screenshot", Json(3), "screenshot expects a file name"},
        {"type", Json("abc"), "no text field has the focus"},
        {"resize", Json::array({0, 10}), "resize expects [width, height]"},
    };
    for (const Case& c : cases) {
        const std::string error = Run(c.command, c.arg);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.command << " " << c.arg.dump() << " -> " << error;
    }
    // None of the refused commands may have reached the button on the way.
    EXPECT_EQ(clicks, 0);
}

TEST(ScreenshotCommand, DialogDimsTheScreenBelow) {
    ScriptRegistry::Clear();
    RegisterPresentationScriptCommands();
    test::TempDir dir;
    Runtime runtime;
    ASSERT_TRUE(Display::Open({true, 90, 160}));
    // A white full screen, and a dialog with a small red panel in its middle.
    ScreenManager::RegisterScene("DimBase", [](GameObject& root) {
        GameObject* c = CreateGameObject("C", &root);
        c->AddComponent<Canvas>();
        GameObject* bg = CreateGameObject("Bg", c);
        bg->AddComponent<RectTransform>()->Stretch();
        bg->AddComponent<Image>();
        struct S : ScreenController {
            std::string SceneName() const override { return "DimBase"; }
        };
        return root.AddComponent<S>();
    });
    ScreenManager::RegisterScene("DimDialog", [](GameObject& root) {
        GameObject* c = CreateGameObject("C", &root);
        c->AddComponent<Canvas>();
        GameObject* panel = CreateGameObject("Panel", c);
        // Half the canvas width, so about 45 of the 90 pixels: the panel covers the sample at (45,
        // 80) and stays well clear of the one at (2, 2).
        panel->AddComponent<RectTransform>()->sizeDelta = {540, 540};
        panel->AddComponent<Image>()->color = Color::Hex(0xff0000);
        struct S : ScreenController {
            std::string SceneName() const override { return "DimDialog"; }
        };
        return root.AddComponent<S>();
    });
    ScreenManager::Load("DimBase");
    ScreenManager::Add("DimDialog");
    ScreenManager::Instance().Flush();
    runtime.Step(1 / 60.f);
    const std::string file = (dir / "dim.png").string();
    ASSERT_EQ((*ScriptRegistry::FindCommand("screenshot"))(Json(file)), "");
    Pixels px;
    ASSERT_TRUE(Display::ReadPixels(px));
    const Color corner = px.At(2, 2), middle = px.At(45, 80);
    EXPECT_NEAR(corner.r, 0.4f, 0.02f);  // white under black at 0.6
    EXPECT_NEAR(middle.r, 1, 0.02f);
    // Green tells the panel from the screen below: dimmed white would give about 0.4 here, and
    // pure red gives 0. With red still at 1, the dimming lies under the dialog and not over it.
    EXPECT_NEAR(middle.g, 0, 0.02f);
    EXPECT_FALSE(test::ReadFile(file).empty());
    // The display and the registry are both static and would otherwise carry over into later
    // tests.
    Display::Close();
    ScriptRegistry::Clear();
}

}  // namespace
}  // namespace bf
