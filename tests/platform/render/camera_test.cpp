/*
 * Checks that a camera's screen and world conversions are inverses over a table of sizes and
 * positions, and that Camera::main follows the active cameras. Each case sets the display's
 * virtual size before the camera is asked, since pixels per unit come from both.
 */
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/display.h"

namespace bf {
namespace {

struct CameraCase {
    int width, height;
    float size;
    Vector3 camera;
    Vector3 screen;
    Vector3 world;
};

class CameraConversion : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraConversion, ScreenAndWorldAgree) {
    const CameraCase& c = GetParam();
    Runtime runtime;
    Display::SetVirtualSize(c.width, c.height);
    GameObject* obj = CreateGameObject("Main Camera");
    obj->transform.localPosition = c.camera;
    Camera* cam = obj->AddComponent<Camera>();
    cam->orthographicSize = c.size;
    ASSERT_EQ(Camera::main, cam);

    // In the last case 200 pixels span 10 units, 20 a unit: x = (75 - 50) / 20 = 1.25 and y = (100
    // - 150) / 20 = -2.5. The z values in the table are not compared.
    const Vector3 w = cam->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f);
    EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    const Vector3 back = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
    EXPECT_NEAR(cam->Aspect(), static_cast<float>(c.width) / c.height, 1e-6f);
    // The virtual size is static, so the 450 x 800 used elsewhere is put back.
    Display::SetVirtualSize(450, 800);
}

// Screen points are pixels from the top-left, y down; the view's half height is the size.
INSTANTIATE_TEST_SUITE_P(Points, CameraConversion,
                         ::testing::Values(CameraCase{450, 800, 6.4f, {0, 0, -10}, {225, 400, 0}, {0, 0, -10}},
                                           CameraCase{450, 800, 6.4f, {0, 0, -10}, {0, 0, 0}, {-3.6f, 6.4f, -10}},
                                           CameraCase{450, 800, 6.4f, {0, 0, -10}, {450, 800, 0}, {3.6f, -6.4f, -10}},
                                           CameraCase{600, 800, 4.8f, {1, -2, -10}, {300, 0, 0}, {1, 2.8f, -10}},
                                           CameraCase{100, 200, 5, {0, 0, -10}, {75, 150, 10}, {1.25f, -2.5f, 0}}));

// The first active camera is main; switching it off passes the role to the second, and destroying
// that leaves null, since the first is still inactive.
TEST(Camera, MainFallsBackToTheNextCamera) {
    Runtime runtime;
    Camera* first = CreateGameObject("a")->AddComponent<Camera>();
    Camera* second = CreateGameObject("b")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main, first);
    first->gameObject->SetActive(false);
    EXPECT_EQ(Camera::main, second);
    DestroyImmediate(second->gameObject);
    EXPECT_EQ(Camera::main, nullptr);
}

}  // namespace
}  // namespace bf
