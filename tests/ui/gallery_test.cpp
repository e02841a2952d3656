/*
 * Drives the Gallery screen through JSON commands passed to Run, then reads the widgets' own
 * fields to see what the input did. The fixture opens a display and the screen and runs half a
 * second first, so each test begins with its own newly opened gallery.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/display.h"
#include "platform/ui/locate.h"
#include "platform/ui/widgets.h"
#include "platform/render/effects.h"
#include "tests/support/game_fixture.h"

namespace bf {
namespace {

class GalleryTest : public test::GameScreenTest {
protected:
    void SetUp() override {
        test::GameScreenTest::SetUp();
        // A failed assertion in SetUp makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(Display::Open({true, 450, 800}));
        Run(R"({"open": "Gallery"})");
        Run(R"({"advance": 0.5})");
    }
    void TearDown() override {
        Display::Close();
        test::GameScreenTest::TearDown();
    }
    template <typename T>
    T* Find(const char* name) {
        // Null means either that no such object was found or that it has no T, so tests check the
        // pointer before using it.
        GameObject* o = runtime.FindActiveObject(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

TEST_F(GalleryTest, TapsReachTheLiveWidgetsOnly) {
    Label* count = Find<Label>("GalleryTapCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text, "× 0");
    Run(R"({"tap": {"object": "GalleryButton"}})");
    EXPECT_EQ(count->text, "× 1");
    Run(R"({"tap": {"object": "GalleryDisabledButton"}})");
    EXPECT_EQ(count->text, "× 1");

    Toggle* toggle = Find<Toggle>("GalleryToggle");
    Label* state = Find<Label>("GalleryToggleText");
    ASSERT_TRUE(toggle && state);
    Run(R"({"tap": {"object": "GalleryToggle"}})");
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(state->text, "OFF");
}

TEST_F(GalleryTest, DraggingTheKnobRightRaisesTheSlider) {
    Slider* slider = Find<Slider>("GallerySlider");
    Label* value = Find<Label>("GallerySliderValue");
    GameObject* knob = runtime.FindActiveObject("GallerySliderKnob");
    ASSERT_TRUE(slider && value && knob);
    Rect r;
    ASSERT_TRUE(ScreenRectOf(*knob, r));
    const float before = slider->value;
    // Taken before the press, so the move and the release both aim 60 to the right of where the
    // knob started, wherever it has moved since.
    const Vector2 c = r.Center();
    Run(R"({"press": {"object": "GallerySliderKnob"}})");
    Run(R"({"advance": 0.05})");
    Run(R"({"move": {"screen": [)" + std::to_string(c.x + 60) + ", " + std::to_string(c.y) + "]}}");
    Run(R"({"advance": 0.05})");
    Run(R"({"release": {"screen": [)" + std::to_string(c.x + 60) + ", " + std::to_string(c.y) + "]}}");
    Run(R"({"advance": 0.05})");
    EXPECT_GT(slider->value, before + 0.1f);
    // The label shows a rounded percentage: a slider at 0.734 must read 73.
    EXPECT_EQ(value->text, std::to_string(static_cast<int>(std::lround(slider->value * 100))));
}

TEST_F(GalleryTest, TheBurstReplays) {
    ParticleSystem* sparks = Find<ParticleSystem>("GallerySparks");
    ASSERT_NE(sparks, nullptr);
    // SetUp has already run 0.5 seconds, so this looks inside the first burst; the later check
    // falls at 2.6 seconds.
    EXPECT_GT(sparks->ParticleCount(), 0u);
    // Past the first burst's longest life, and into the second.
    Run(R"({"advance": 2.1})");
    EXPECT_GT(sparks->ParticleCount(), 0u);
}

TEST_F(GalleryTest, ScreenshotIsWritten) {
    const auto file = dir / "gallery.png";
    Run(R"({"advance": 0.5})");
    Run(R"({"screenshot": ")" + file.string() + "\"}");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

}  // namespace
}  // namespace bf
