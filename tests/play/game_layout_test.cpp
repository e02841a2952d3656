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
#include "profile/player_preferences.h"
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

// Left-handed, the arrangement is the mirror image: beside the board the column goes to its
// left, and the slots and boosters run from the right.
TEST(GameLayoutTest, LeftHandedIsTheMirrorImage) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(Name(s));
        const float scale = std::min(s.width / 1080.f, s.height / 1920.f);
        const Vector2 canvas{s.width / scale, s.height / scale};
        const GameLayout right = GameLayout::For(canvas), left = GameLayout::For(canvas, true);
        EXPECT_TRUE(left.mirrored);
        auto mirror = [&](Rect r) { return Rect{canvas.x - r.x - r.width, r.y, r.width, r.height}; };
        for (auto part : {&GameLayout::header, &GameLayout::board, &GameLayout::boosterBar, &GameLayout::holdTray}) {
            const Rect a = mirror(right.*part), b = left.*part;
            EXPECT_NEAR(a.x, b.x, 1e-2f);
            EXPECT_NEAR(a.y, b.y, 1e-2f);
        }
        EXPECT_EQ(left.board.x > left.holdTray.x, s.sideBySide);
        EXPECT_GT(left.holdSlots[0].x, left.holdSlots[2].x);
        EXPECT_LT(right.holdSlots[0].x, right.holdSlots[2].x);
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
// The same with the hand's switches: left-handed, with larger held pieces.
TEST_F(GameLayoutScreenTest, HeldPiecesAreWholeClearOfTheBannerAndPlayable) {
    RegisterGameScreens();
    for (const bool leftHanded : {false, true})
        for (const Shape& s : kShapes) {
            SCOPED_TRACE(Name(s) + (leftHanded ? " left-handed, larger pieces" : ""));
            Preferences::Change([&](PlayerPreferences& p) { p.left_handed = p.larger_pieces = leftHanded; });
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
            std::vector<Rect> pieces;
            for (auto& held : controller->pieceGenerator->holdingPieces) {
                BlockPiece* piece = held.Get();
                ASSERT_NE(piece, nullptr);
                const float cell = 0.72f * piece->transform().localScale.x / 2;
                float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
                for (auto& block : piece->Blocks()) {
                    const Vector3 at = block->transform().Position();
                    const Vector3 p0 = camera->WorldToScreenPoint({at.x - cell, at.y + cell, 0});
                    const Vector3 p1 = camera->WorldToScreenPoint({at.x + cell, at.y - cell, 0});
                    const Rect r{p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
                    EXPECT_TRUE(Inside(r, {0, 0, float(s.width), bannerTop})) << "piece " << piece->pieceData->piece_id;
                    EXPECT_FALSE(Overlap(r, board));
                    EXPECT_FALSE(Overlap(r, header));
                    x0 = std::min(x0, r.x), y0 = std::min(y0, r.y), x1 = std::max(x1, r.x + r.width),
                    y1 = std::max(y1, r.y + r.height);
                }
                const Rect bounds{x0, y0, x1 - x0, y1 - y0};
                for (const Rect& other : pieces) EXPECT_FALSE(Overlap(bounds, other)) << "piece " << piece->pieceData->piece_id;
                pieces.push_back(bounds);
            }
            // Larger pieces are larger; left-handed, slot 0 is on the right.
            EXPECT_EQ(controller->pieceGenerator->holdingPieces[1]->transform().localScale.x > 0.5f, leftHanded);
            EXPECT_EQ(pieces[0].x > pieces[2].x, leftHanded);
            const float bomb = runtime.FindActiveObject("BoosterBomb")->transform.Position().x;
            EXPECT_EQ(bomb > runtime.FindActiveObject("BoosterThunder")->transform.Position().x, leftHanded);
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
