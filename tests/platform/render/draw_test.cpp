#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/display.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text.h"
#include "platform/storage/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

const char* kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#ff0000"/></svg>)";
const char* kWhite =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50"><rect width="50" height="50" fill="#ffffff"/></svg>)";

// An offscreen display of 400 x 400 pixels over a content folder of two pictures; the camera
// shows 4 x 4 world units, so one unit is 100 pixels and the origin is the centre.
class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(dir / "Sprites/square.svg", kSquare);
        test::WriteFile(dir / "Sprites/white.svg", kWhite);
        Resources::SetRoot(dir.Path());
        ASSERT_TRUE(Display::Open({true, 400, 400}));
        GameObject* camObj = CreateGameObject("Main Camera");
        camObj->transform.localPosition = {0, 0, -10};
        cam = camObj->AddComponent<Camera>();
        cam->orthographicSize = 2;
        cam->backgroundColor = Color::Black();
    }
    void TearDown() override {
        Display::Close();
        Resources::SetRoot({});
    }

    SpriteRenderer* Sprite(const char* path, Vector2 pos, const char* layer = "Default", int order = 0) {
        GameObject* o = CreateGameObject(path);
        o->transform.localPosition = {pos.x, pos.y, 0};
        return AddSpriteRenderer(o, bf::Sprite(path), layer, order);
    }

    Pixels Frame() {
        RenderSystem::Current().Render(false);
        Pixels px;
        EXPECT_TRUE(Display::ReadPixels(px));
        return px;
    }

    static void ExpectColor(const Pixels& px, int x, int y, Color want, float tolerance = 0.03f) {
        const Color got = px.At(x, y);
        EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
    }

    test::TempDir dir;
    Runtime runtime;
    Camera* cam = nullptr;
};

TEST_F(DrawTest, SpritesTintGreyscaleAndOrder) {
    Sprite("Sprites/square.svg", {-1, 1});                     // red, 100 px square at (100, 100)
    Sprite("Sprites/white.svg", {1, 1})->color = Color::Hex(0x0000ff);
    Sprite("Sprites/square.svg", {-1, -1})->grayscale = 1;
    // Overlapping: the higher layer wins over a higher order in a lower layer.
    Sprite("Sprites/white.svg", {1, -1}, "Piece", 0)->color = Color::Hex(0x00ff00);
    Sprite("Sprites/square.svg", {1, -1}, "Board", 100);
    SpriteRenderer* hidden = Sprite("Sprites/white.svg", {0, 0});
    hidden->visible = false;

    const Pixels px = Frame();
    ASSERT_EQ(px.width, 400);
    ExpectColor(px, 100, 100, {1, 0, 0});
    ExpectColor(px, 300, 100, {0, 0, 1});
    const float grey = 0.299f;
    ExpectColor(px, 100, 300, {grey, grey, grey});
    ExpectColor(px, 300, 300, {0, 1, 0});
    ExpectColor(px, 200, 200, {0, 0, 0});
    // The red square covers 100 x 100 pixels: in at 52 from its left edge, out at 48 past it.
    ExpectColor(px, 52, 100, {1, 0, 0});
    ExpectColor(px, 48, 100, {0, 0, 0});
    // The white picture is 50 px, so half a unit.
    ExpectColor(px, 276, 100, {0, 0, 1});
    ExpectColor(px, 230, 100, {0, 0, 0});

    const std::string file = (dir / "frame.png").string();
    EXPECT_TRUE(Display::Screenshot(file));
    EXPECT_GT(test::ReadFile(file).size(), 100u);
    if (const char* keep = std::getenv("BF_KEEP_SCREENSHOT")) std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
}

// The software renderer copies upright quads as rectangles: neighbours at fractional positions
// must meet without a seam, and a nine-slice whose borders meet must stretch the row where they
// meet, not a mirrored or empty source.
TEST_F(DrawTest, UprightQuadsMeetWithoutSeamsAndMeetingBordersStretchTheirSeam) {
    test::WriteFile(dir / "Sprites/bands.svg",
                    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">)"
                    R"(<rect width="40" height="18" fill="#0000ff"/><rect y="18" width="40" height="4" fill="#00ff00"/>)"
                    R"(<rect y="22" width="40" height="18" fill="#ff0000"/></svg>)");
    for (int i = 0; i < 3; ++i) {
        SpriteRenderer* tile = Sprite("Sprites/white.svg", {-1.2f + i * 0.5065f, 1.013f});
        tile->color = Color::Hex(0x00ff00);
        tile->transform().localScale = Vector3::One() * 1.013f;  // 50.65 pixels wide, edge to edge
    }
    SpriteRenderer* band = Sprite("Sprites/bands.svg", {0.5f, -1});
    band->sprite.border = {10, 20, 10, 20};
    band->drawMode = SpriteDrawMode::Sliced;
    band->size = Vector2{1.2f, 1.1f};

    const Pixels px = Frame();
    for (int x = 56; x < 205; ++x) ExpectColor(px, x, 99, {0, 1, 0});
    ExpectColor(px, 250, 300, {0, 1, 0});  // the stretched meeting row, the middle of the slice
    ExpectColor(px, 250, 250, {0, 0, 1});
    ExpectColor(px, 250, 350, {1, 0, 0});
}

// A window is sent a frame only when what it would show changed (or its pixels were lost).
TEST_F(DrawTest, AWindowFrameIsSentOnlyWhenItsPictureChanges) {
    SpriteRenderer* square = Sprite("Sprites/white.svg", {0, 0});
    RenderSystem& render = RenderSystem::Current();
    EXPECT_TRUE(render.Render(true));
    EXPECT_FALSE(render.Render(true));
    square->color = Color::Hex(0x00ff00);
    EXPECT_TRUE(render.Render(true));
    EXPECT_FALSE(render.Render(true));
    square->transform().localPosition.x += 0.01f;
    EXPECT_TRUE(render.Render(true));
    Draw2D::ForgetShownFrame();
    EXPECT_TRUE(render.Render(true));
    EXPECT_TRUE(render.Render(false));  // on demand (a screenshot): always drawn
    EXPECT_EQ(render.FramesDrawn(), 5);
    ExpectColor(Frame(), 201, 200, {0, 1, 0});
}

// A window frame drawn only where it changed has every pixel a whole redraw gives it: moved,
// recoloured, removed and added sprites, a sprite under a stretched nine-slice, a clipped one.
TEST_F(DrawTest, AFrameDrawnOnlyWhereItChangedMatchesAWholeRedraw) {
    test::WriteFile(dir / "Sprites/bands.svg",
                    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">)"
                    R"(<rect width="40" height="18" fill="#0000ff"/><rect y="18" width="40" height="4" fill="#00ff00"/>)"
                    R"(<rect y="22" width="40" height="18" fill="#ff0000" fill-opacity="0.5"/></svg>)");
    SpriteRenderer* panel = Sprite("Sprites/bands.svg", {0.3f, 0.2f}, "Default", 0);
    panel->sprite.border = {10, 20, 10, 20};
    panel->drawMode = SpriteDrawMode::Sliced;
    panel->size = Vector2{2.37f, 1.53f};
    SpriteRenderer* moving = Sprite("Sprites/square.svg", {-1.3f, -1.2f}, "Default", 2);
    moving->transform().localScale = Vector3::One() * 0.37f;
    SpriteRenderer* recoloured = Sprite("Sprites/white.svg", {1.4f, -1.4f}, "Default", 1);
    SpriteRenderer* removed = Sprite("Sprites/white.svg", {-1.5f, 1.5f}, "Default", 1);
    for (int i = 0; i < 6; ++i) Sprite("Sprites/white.svg", {-1.8f + i * 0.6f, -1.8f}, "Default", 1)->color = Color::Hex(0x303040);
    RenderSystem& render = RenderSystem::Current();
    ASSERT_TRUE(render.Render(true));

    moving->transform().localPosition = {0.1f, 0.35f, 0};  // under the panel's stretched middle
    recoloured->color = Color::Hex(0x20c0ff);
    DestroyImmediate(removed->gameObject);
    Sprite("Sprites/square.svg", {1.5f, 1.5f}, "Default", 3)->transform().localScale = Vector3::One() * 0.2f;
    ASSERT_TRUE(render.Render(true));
    EXPECT_GT(Draw2D::RedrawnRegionCount(), 0u);  // drawn in parts
    Pixels parts;
    ASSERT_TRUE(Display::ReadPixels(parts));
    Draw2D::ForgetShownFrame();
    ASSERT_TRUE(render.Render(true));
    EXPECT_EQ(Draw2D::RedrawnRegionCount(), 0u);
    Pixels whole;
    ASSERT_TRUE(Display::ReadPixels(whole));
    ASSERT_EQ(parts.rgba.size(), whole.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < whole.rgba.size(); ++i) differing += parts.rgba[i] != whole.rgba[i];
    EXPECT_EQ(differing, 0u);
}

TEST_F(DrawTest, SortedByLayerOrderThenSubmission) {
    auto* a = Sprite("Sprites/white.svg", {0, 0}, "Default", 5);
    auto* b = Sprite("Sprites/white.svg", {0, 0}, "Board", -3);
    auto* c = Sprite("Sprites/white.svg", {0, 0}, "Default", 5);
    auto* d = Sprite("Sprites/white.svg", {0, 0}, "Background", 50);
    a->gameObject->SetActive(false);
    a->gameObject->SetActive(true);  // enabled again: submitted after c
    EXPECT_EQ(RenderSystem::Current().SortedRenderers(), (std::vector<Renderer2D*>{d, c, a, b}));
}

TEST_F(DrawTest, LabelDrawsTextOnAScreenCanvas) {
    if (!Text::FontsAvailable()) GTEST_SKIP() << "no fonts installed";
    GameObject* canvasObj = CreateGameObject("Canvas");
    // A square reference, so the whole of it fits the square screen at 1080 units to 400 pixels.
    canvasObj->AddComponent<Canvas>()->referenceResolution = {1080, 1080};
    GameObject* labelObj = CreateGameObject("Title", canvasObj);
    auto* rt = labelObj->AddComponent<RectTransform>();
    rt->sizeDelta = {1000, 300};
    auto* label = labelObj->AddComponent<Label>();
    label->text = "BRIGHTFOLD";
    label->fontSize = 120;
    label->color = Color::Hex(0xffff00);

    const Pixels px = Frame();
    if (const char* keep = std::getenv("BF_KEEP_LABEL")) Display::Screenshot(keep);
    // The canvas maps 1080 units onto 400 pixels; the label's box is the middle 370 x 111.
    int yellow = 0, outside = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            const Color c = px.At(x, y);
            const bool lit = c.r > 0.5f && c.g > 0.5f && c.b < 0.3f;
            const bool inBox = x >= 15 && x < 385 && y >= 144 && y < 256;
            if (lit) (inBox ? yellow : outside)++;
        }
    EXPECT_GT(yellow, 1500);
    EXPECT_EQ(outside, 0);
}

// A backdrop keeps its picture's shape: on a wide rectangle a square picture is scaled to the
// width and cropped above and below, not squashed, and nothing is drawn outside the rectangle.
TEST_F(DrawTest, CoverImageKeepsItsShapeAndStaysInItsRectangle) {
    test::WriteFile(dir / "Sprites/target.svg",
                    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#ffffff"/>)"
                    R"(<rect x="25" y="25" width="50" height="50" fill="#ff0000"/></svg>)");
    GameObject* canvasObj = CreateGameObject("Canvas");
    canvasObj->AddComponent<Canvas>()->referenceResolution = {400, 400};  // a unit a pixel
    GameObject* back = CreateGameObject("Backdrop", canvasObj);
    back->AddComponent<RectTransform>()->sizeDelta = {400, 200};
    auto* image = back->AddComponent<Image>();
    image->sprite = bf::Sprite("Sprites/target.svg");
    image->coverAspect = true;
    const Pixels px = Frame();
    ExpectColor(px, 200, 104, Color::Hex(0xff0000));  // the red middle reaches the top edge: no squash
    ExpectColor(px, 200, 296, Color::Hex(0xff0000));
    ExpectColor(px, 50, 200, Color::White());         // white beside it, across the whole width
    ExpectColor(px, 200, 90, Color::Black());         // the crop is not drawn
    ExpectColor(px, 200, 310, Color::Black());
}

TEST_F(DrawTest, MissingPictureDrawsNothingAndLogs) {
    int errors = 0;
    Log::OnLine().Subscribe(this, [&](LogLevel level, const std::string&) { errors += level == LogLevel::Error; });
    Sprite("Sprites/nothing.svg", {0, 0});
    const Pixels px = Frame();
    ExpectColor(px, 200, 200, {0, 0, 0});
    EXPECT_GE(errors, 1);
    Log::OnLine().UnsubscribeAll(this);
}

}  // namespace
}  // namespace bf
