#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/display.h"
#include "platform/render/draw2d.h"
#include "platform/render/renderer2d.h"
#include "platform/render/text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace bf {
namespace {

// Small footer and caption texts at phone pixel sizes: 32 canvas units is 13 px on a 450 wide
// screen and 11 px on a 360 wide one, where a pixel of rounding is a large part of a space.
const char* const kPhrases[] = {"A Brightfold house ad on the mobile network", "Neon Nights: glow up your board",
                                "WORLD · CAMERA · SORTING"};

TEST(TextLayout, RunsOnALineFollowEachOtherWithoutOverlapAtAnyScale) {
    if (!Text::FontsAvailable()) GTEST_SKIP() << "no fonts installed";
    TextSettings st;
    st.fontSize = 32;
    st.style = FontStyle::Regular;
    for (float ppu : {300 / 1080.f, 360 / 1080.f, 0.41f, 450 / 1080.f, 0.43f, 720 / 1080.f, 1.f})
        for (const char* phrase : kPhrases)
            for (const std::string& text : {std::string(phrase), std::string("<color=#ffcc00>") + phrase + "</color> x"}) {
                const TextLayout l = Text::Layout(text, st, {940, 60}, ppu);
                for (size_t i = 1; i < l.items.size(); ++i)
                    EXPECT_GE(l.items[i].box.x, l.items[i - 1].box.x + l.items[i - 1].box.width - 1e-3f)
                        << text << " at " << ppu << ": item " << i << " starts inside the one before";
            }
}

// A folder's path has no spaces: a line breaks after one of its slashes rather than running
// past its box, and only where the path does not fit.
TEST(TextLayout, APathLongerThanItsLineBreaksAfterASlash) {
    if (!Text::FontsAvailable()) GTEST_SKIP() << "no fonts installed";
    TextSettings st;
    st.fontSize = 34;
    st.style = FontStyle::Regular;
    const std::string text = "Put the file in /home/someone/projects/build/package/debian/generated/source/home, then try again.";
    const TextLayout l = Text::Layout(text, st, {780, 400}, 1);
    EXPECT_LE(l.size.x, 780 + 1e-3f);
    EXPECT_GE(l.lineCount, 2);
    const TextLayout wide = Text::Layout("12/30", st, {780, 400}, 1);
    EXPECT_EQ(wide.lineCount, 1);
}

// Every pixel size a pop-in passes through opens a font; the ones no frame asks for any more
// are closed, and a size asked for again is opened again and measures the same.
TEST(TextLayout, FontSizesUnusedForAWhileAreClosedAndReopenedWhenAsked) {
    ASSERT_TRUE(Display::Open({true, 450, 800}));
    if (!Text::FontsAvailable()) {
        Display::Close();
        GTEST_SKIP() << "no fonts installed";
    }
    TextSettings st;
    st.fontSize = 40;
    std::vector<float> widths;
    for (float ppu : {0.5f, 0.75f, 1.f}) widths.push_back(Text::Measure("Cross Thunder", st, ppu).x);
    EXPECT_GE(Text::OpenFonts(), 3u);
    for (int frame = 0; frame < 200; ++frame) Draw2D::EndFrame();
    EXPECT_EQ(Text::OpenFonts(), 0u);
    EXPECT_FLOAT_EQ(Text::Measure("Cross Thunder", st, 0.75f).x, widths[1]);
    EXPECT_GE(Text::OpenFonts(), 1u);
    Display::Close();
}

TextSettings Footer() {
    TextSettings st;
    st.fontSize = 32;
    st.style = FontStyle::Regular;
    st.autoSize = true;
    st.minFontSize = 19;
    return st;
}

class SmallTextOnScreen : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { ASSERT_TRUE(Display::Open({true, GetParam(), GetParam() * 16 / 9})); }
    void TearDown() override { Display::Close(); }

    // Columns holding ink in the middle band of the screen: [first, last].
    std::pair<int, int> InkColumns() {
        Pixels px;
        EXPECT_TRUE(Display::ReadPixels(px));
        int first = px.width, last = -1;
        for (int y = px.height / 2 - 12; y <= px.height / 2 + 12; ++y)
            for (int x = 0; x < px.width; ++x)
                if (px.At(x, y).r > 0.3f) first = std::min(first, x), last = std::max(last, x);
        return {first, last};
    }

    Runtime runtime;
};

// A label on a screen canvas is measured at the pixel size it is drawn at: measured at any
// other, each of its glyph runs is drawn wider or narrower than the room it was given.
TEST_P(SmallTextOnScreen, ALabelIsMeasuredAtThePixelSizeItIsDrawnAt) {
    if (!Text::FontsAvailable()) GTEST_SKIP() << "no fonts installed";
    GameObject* canvasObj = CreateGameObject("Canvas");
    auto* canvas = canvasObj->AddComponent<Canvas>();
    GameObject* labelObj = CreateGameObject("Footer", canvasObj);
    labelObj->AddComponent<RectTransform>()->sizeDelta = {940, 60};
    auto* label = labelObj->AddComponent<Label>();
    const TextSettings st = Footer();
    label->fontSize = st.fontSize;
    label->fontStyle = st.style;
    label->autoSize = st.autoSize;
    label->minFontSize = st.minFontSize;
    for (const char* phrase : kPhrases) {
        label->text = phrase;
        RenderSystem::Current().Render(false);
        const float drawn = canvas->PixelsPerUnit();
        for (const TextItem& item : label->Layout().items) {
            TextSettings one = st;
            one.fontSize = item.fontSize;
            EXPECT_NEAR(Text::Measure(item.text, one, drawn).x, item.box.width, 1e-2f) << "'" << item.text << "' at " << GetParam();
        }
    }
}

// Drawn at another scale than it was measured at (a pop-in, a layout kept across a tiny
// change of scale), the text still spans exactly the room the layout gave it.
TEST_P(SmallTextOnScreen, DrawnTextFillsItsMeasuredWidthAtAnyScale) {
    if (!Text::FontsAvailable()) GTEST_SKIP() << "no fonts installed";
    const float drawScale = GetParam() / 1080.f;
    for (float measuredAt : {drawScale * 1.02f, drawScale * 0.97f, drawScale * 0.8f})
        for (const char* phrase : kPhrases) {
            const TextLayout layout = Text::Layout(phrase, Footer(), {940, 60}, measuredAt);
            Draw2D::FillScreen(Color::Black());
            const Affine2D toScreen{drawScale, 0, 0, -drawScale, GetParam() * 0.5f, GetParam() * 8 / 9.f};
            Text::Draw(layout, toScreen, Rect{-470, -30, 940, 60}, Footer(), Color::White());
            const auto [first, last] = InkColumns();
            EXPECT_NEAR(last + 1 - first, layout.size.x * drawScale, 2.5f) << phrase << " measured at " << measuredAt;
        }
}

INSTANTIATE_TEST_SUITE_P(PhoneWidths, SmallTextOnScreen, ::testing::Values(360, 450));

}  // namespace
}  // namespace bf
