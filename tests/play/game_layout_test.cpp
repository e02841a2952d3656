// The game-play screen's layout on every screen shape: the parts never overlap, the camera and
// the display agree, and the held pieces are whole, above the banner and can be played.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/services/house_ads.h"
#include "platform/ui/locate.h"
#include "play/end_screens.h"
#include "play/game_layout.h"
#include "play/new_piece_generator.h"
#include "tests/support/game_fixture.h"

namespace bf {
namespace {

struct Shape {
    int width, height;
    bool sideBySide;
};

// Phones (9:16, 9:19.5), a tablet upright (3:4), desktop windows and a phone on its side.
const Shape kShapes[] = {{450, 800, false},  {1080, 2340, false}, {768, 1024, false}, {600, 800, false},
                         {1280, 720, true},  {800, 600, true},    {1080, 1920, false}};

// More than touching (a hundredth of a unit or pixel).
bool Overlap(const Rect& a, const Rect& b) {
    const float e = 0.01f;
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height && b.y + e < a.y + a.height;
}

bool Inside(const Rect& inner, const Rect& outer) {
    const float e = 0.01f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.width <= outer.x + outer.width + e &&
           inner.y + inner.height <= outer.y + outer.height + e;
}

std::string Name(const Shape& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

TEST(GameLayoutTest, PartsStayApartOnScreenAndTheCameraPutsTheBoardOnItsPlace) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(Name(s));
        const float scale = std::min(s.width / 1080.f, s.height / 1920.f);
        const Vector2 canvas{s.width / scale, s.height / scale};
        const GameLayout l = GameLayout::For(canvas);
        EXPECT_EQ(l.sideBySide, s.sideBySide);
        const Rect screen{0, 0, canvas.x, canvas.y};
        const Rect parts[] = {l.header, l.board, l.boosterBar, l.holdTray, l.banner};
        for (size_t i = 0; i < std::size(parts); ++i) {
            EXPECT_TRUE(Inside(parts[i], screen)) << "part " << i;
            for (size_t j = i + 1; j < std::size(parts); ++j) EXPECT_FALSE(Overlap(parts[i], parts[j])) << "parts " << i << " and " << j;
        }
        EXPECT_NEAR(l.banner.height, HouseAdBanner::kCanvasHeight, 1e-3f);
        EXPECT_GT(l.boosterBar.height, 100);
        // The board world sprite, seen through the framed camera, fills the board's canvas place.
        const Rect board = l.ToWorld(l.board, canvas);
        EXPECT_NEAR(board.Center().x, GameLayout::kBoardCentre.x, 1e-3f);
        EXPECT_NEAR(board.Center().y, GameLayout::kBoardCentre.y, 1e-3f);
        EXPECT_NEAR(board.width, GameLayout::kBoardFrame, 1e-3f);
        EXPECT_NEAR(l.orthographicSize * 2, canvas.y / l.unitsPerWorld, 1e-3f);
        // A slot holds the largest piece (a 5 x 5 area at the hold's scale) inside the tray.
        const Rect tray = l.ToWorld(l.holdTray, canvas);
        const float half = 5 * 0.72f * 0.45f / 2;
        for (const Vector3& slot : l.holdSlots) EXPECT_TRUE(Inside({slot.x - half, slot.y - half, 2 * half, 2 * half}, tray));
        // Tall phones keep the board as wide as the 9:16 reference gives it.
        if (!s.sideBySide && canvas.y >= 1920 * 1.1f) {
            EXPECT_GT(l.board.width, 1000);
        }
    }
}

class GameLayoutScreenTest : public test::GameScreenTest {
protected:
    void TearDown() override {
        Display::SetVirtualSize(450, 800);
        GameScreenTest::TearDown();
    }
};

// The tall pieces (bars of five both ways, the 3-tall L) are whole on screen, clear of the
// banner and of the board and the header, on every shape, and each can be played from its slot;
// a change of shape moves the pieces with their slots.
TEST_F(GameLayoutScreenTest, HeldPiecesAreWholeClearOfTheBannerAndPlayable) {
    RegisterGameScreens();
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(Name(s));
        Display::SetVirtualSize(450, 800);
        OpenGame();
        Deal({9, 8, 20});
        Display::SetVirtualSize(s.width, s.height);
        Run(R"({"advance": 0.1})");
        const Camera* camera = Camera::main;
        ASSERT_NE(camera, nullptr);
        const float bannerTop = s.height - HouseAdBanner::kCanvasHeight * std::min(s.width / 1080.f, s.height / 1920.f);
        Rect header, pause;
        ASSERT_TRUE(ScreenRectOf(*runtime.FindActiveObject("Header"), header));
        ASSERT_TRUE(ScreenRectOf(*runtime.FindActiveObject("PauseButton"), pause));
        EXPECT_TRUE(Inside(pause, {0, 0, float(s.width), float(s.height)}));
        const Vector3 b0 = camera->WorldToScreenPoint({GameLayout::kBoardCentre.x - GameLayout::kBoardFrame / 2,
                                                       GameLayout::kBoardCentre.y + GameLayout::kBoardFrame / 2, 0});
        const Vector3 b1 = camera->WorldToScreenPoint({GameLayout::kBoardCentre.x + GameLayout::kBoardFrame / 2,
                                                       GameLayout::kBoardCentre.y - GameLayout::kBoardFrame / 2, 0});
        const Rect board{b0.x, b0.y, b1.x - b0.x, b1.y - b0.y};
        EXPECT_TRUE(Inside(board, {0, 0, float(s.width), bannerTop}));
        EXPECT_FALSE(Overlap(board, header));
        const float cell = 0.72f * 0.45f / 2;
        for (auto& held : controller->pieceGenerator->holdingPieces) {
            BlockPiece* piece = held.Get();
            ASSERT_NE(piece, nullptr);
            for (auto& block : piece->Blocks()) {
                const Vector3 at = block->transform().Position();
                const Vector3 p0 = camera->WorldToScreenPoint({at.x - cell, at.y + cell, 0});
                const Vector3 p1 = camera->WorldToScreenPoint({at.x + cell, at.y - cell, 0});
                const Rect r{p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
                EXPECT_TRUE(Inside(r, {0, 0, float(s.width), bannerTop})) << "piece " << piece->pieceData->piece_id;
                EXPECT_FALSE(Overlap(r, board));
                EXPECT_FALSE(Overlap(r, header));
            }
        }
        // Each lands: a point a block, no line cleared.
        const int before = controller->Score();
        Drag(0, 1, 4);
        Run(R"({"advance": 0.5})");
        Drag(1, 4, 0);
        Run(R"({"advance": 0.5})");
        Drag(2, 7, 6);
        Run(R"({"advance": 1})");
        EXPECT_EQ(controller->Score(), before + 14);
    }
}

}  // namespace
}  // namespace bf
