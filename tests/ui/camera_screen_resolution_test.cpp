/*
 * Checks how an orthographic camera is sized and moved for screens of different shapes, and how it
 * shakes. The fit keeps a half-width of 3.6 in view, which is a size of 6.4 at 9:16, unless it is
 * set to scale for thinner screens only; Frame replaces that with a fixed point and size. The
 * display size is set through static calls and outlasts a test's Runtime, so the tests put it back
 * to 450 by 800 when they end.
 */
#include <gtest/gtest.h>

#include "platform/render/display.h"
#include "ui/camera_screen_resolution.h"

namespace bf {
namespace {

// One screen shape with two settings of the fit, and the size and camera height they should give.
// For 360 by 780 the size is 3.6 / (360 / 780) = 7.8, and with adapt at 1 the camera goes from its
// starting height of 1 to 1 + (6.4 - 7.8) = -0.4.
struct FitCase {
    int width, height;
    bool onlyThinner;
    int adapt;
    float size;
    float cameraY;
};

class CameraFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(CameraFit, SizeAndPosition) {
    const FitCase& c = GetParam();
    Runtime runtime;
    Display::SetVirtualSize(c.width, c.height);
    GameObject* camObj = CreateGameObject("Main Camera");
    camObj->transform.localPosition = {0, 1, -10};
    Camera* cam = camObj->AddComponent<Camera>();
    // The object is inactive while the settings are written, so they are in place before the fit
    // becomes active.
    camObj->SetActive(false);
    auto* fit = camObj->AddComponent<CameraScreenResolution>();
    fit->onlyScaleThinnerScreen = c.onlyThinner;
    fit->adaptPosition = c.adapt;
    camObj->SetActive(true);
    runtime.Step(1 / 60.f);
    EXPECT_NEAR(fit->defaultWidth, 3.6f, 1e-5f);
    EXPECT_NEAR(cam->orthographicSize, c.size, 1e-3f);
    EXPECT_NEAR(camObj->transform.Position().y, c.cameraY, 1e-3f);
    EXPECT_EQ(camObj->transform.Position().z, -10);
    Display::SetVirtualSize(450, 800);
}

// A screen's layout frames the camera: the framing holds on every shape, and a shake moves the
// camera about the framed point and brings it back.
TEST(CameraFrame, HoldsOnEveryShapeAndShakesAboutIt) {
    Runtime runtime;
    GameObject* camObj = CreateGameObject("Main Camera");
    camObj->transform.localPosition = {0, 0, -10};
    Camera* cam = camObj->AddComponent<Camera>();
    auto* fit = camObj->AddComponent<CameraScreenResolution>();
    for (auto [w, h] : {std::pair{450, 800}, {1280, 720}, {768, 1024}}) {
        Display::SetVirtualSize(w, h);
        fit->Frame({1.5f, -2}, 5);
        runtime.Step(1 / 60.f);
        EXPECT_NEAR(cam->orthographicSize, 5, 1e-5f);
        EXPECT_NEAR(camObj->transform.Position().x, 1.5f, 1e-5f);
        EXPECT_NEAR(camObj->transform.Position().y, -2, 1e-5f);
        EXPECT_EQ(camObj->transform.Position().z, -10);
    }
    fit->ShakeCam({1, 0, 0});
    runtime.Step(0.1f);
    EXPECT_GT(std::abs(camObj->transform.Position().x - 1.5f), 1e-3f);
    // Twenty steps of 0.1 add two seconds, enough for the shake to end. The camera must come back
    // to the framed x of 1.5, not to the 0 it was created at.
    for (int i = 0; i < 20; ++i) runtime.Step(0.1f);
    EXPECT_NEAR(camObj->transform.Position().x, 1.5f, 1e-5f);
    EXPECT_NEAR(cam->orthographicSize, 5, 1e-5f);
    Display::SetVirtualSize(450, 800);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraFit,
                         ::testing::Values(FitCase{450, 800, false, 1, 6.4f, 1},      // 9:16 stays put
                                           FitCase{450, 800, false, -1, 6.4f, 1},
                                           FitCase{600, 800, false, 0, 4.8f, 1},      // 3:4 shows less height
                                           FitCase{600, 800, true, 0, 6.4f, 1},       // unless only thinner screens scale
                                           FitCase{360, 780, false, 1, 7.8f, -0.4f},  // 9:19.5 moves down 1.4
                                           FitCase{360, 780, false, 0, 7.8f, 1}));

// Starts each test on a screen thinner than 9:16, so that the fit has something to correct.
class CameraFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Display::SetVirtualSize(360, 780);
        camObj = CreateGameObject("Main Camera");
        camObj->transform.localPosition = {0, 0, -10};
        cam = camObj->AddComponent<Camera>();
        fit = camObj->AddComponent<CameraScreenResolution>();
    }
    void TearDown() override { Display::SetVirtualSize(450, 800); }

    Runtime runtime;
    GameObject* camObj = nullptr;
    Camera* cam = nullptr;
    CameraScreenResolution* fit = nullptr;
};

TEST_F(CameraFitTest, RatiosOnATallScreen) {
    EXPECT_NEAR(fit->GetScaleRatio(), 0.5625f / (360.f / 780.f), 1e-4f);  // about 1.219
    EXPECT_NEAR(fit->GetOrthographicSize(), 7.8f, 1e-4f);
    fit->adaptPosition = 1;
    EXPECT_NEAR(fit->GetAdaptDelta(), 6.4f - 7.8f, 1e-4f);
    Display::SetVirtualSize(450, 800);
    EXPECT_NEAR(fit->GetScaleRatio(), 1, 1e-5f);
    EXPECT_NEAR(fit->GetAdaptDelta(), 0, 1e-5f);
}

// The expected offsets follow sin(pi / 2 + 10 pi t) times the time left: at t = 0.2 that is
// sin(2.5 pi) * (0.5 - 0.2) = 0.3 along the current direction.
TEST_F(CameraFitTest, ShakeOscillatesFadesAndStops) {
    runtime.Step(1 / 60.f);
    fit->shakeTime = 0.5f;
    fit->ShakeCam({1, 0, 0});
    EXPECT_EQ(fit->camState, CamState::shaking);
    runtime.Step(0.05f);  // t = 0.05: sin(pi) = 0
    EXPECT_NEAR(camObj->transform.Position().x, 0, 1e-4f);
    runtime.Step(0.05f);  // t = 0.1: sin(1.5 pi) = -1, amplitude 1 * (0.5 - 0.1)
    EXPECT_NEAR(camObj->transform.Position().x, -0.4f, 1e-4f);
    // A second shake only turns the direction; the timer runs on.
    fit->ShakeCam({0, 1, 0});
    runtime.Step(0.1f);  // t = 0.2: sin(2.5 pi) = 1
    EXPECT_NEAR(camObj->transform.Position().y, 0.3f, 1e-4f);
    // With time stopped the timer stays at 0.2, so the 0.3 step after it resumes brings it to the
    // shakeTime of 0.5 and ends the shake.
    Time::SetTimeScale(0);
    runtime.Step(0.3f);
    EXPECT_NEAR(fit->timerShake, 0.2f, 1e-5f);
    Time::SetTimeScale(1);
    runtime.Step(0.3f);
    EXPECT_EQ(fit->camState, CamState::still);
    EXPECT_EQ(fit->timerShake, 0);
    runtime.Step(1 / 60.f);
    EXPECT_EQ(camObj->transform.Position(), (Vector3{0, 0, -10}));
}

// Two steps are run to show that the correction is applied once: the kept object ends at 2 - 1.4 =
// 0.6 with a scale of about 1.219, where a second pass would lower it to -0.8.
TEST_F(CameraFitTest, CompanionsUseTheFiguresOnce) {
    fit->adaptPosition = 1;
    GameObject* kept = CreateGameObject("Kept");
    kept->transform.localPosition = {0, 2, 0};
    kept->AddComponent<KeepScale>()->cameraScreenResolution = fit;
    GameObject* placed = CreateGameObject("Placed");
    placed->transform.localPosition = {0, 0, 5};
    placed->AddComponent<PositionRelativeToScreen>()->relativePosRatio = {0.5f, 1, 0};
    runtime.Step(1 / 60.f);
    runtime.Step(1 / 60.f);
    EXPECT_NEAR(kept->transform.localScale.x, 0.5625f / (360.f / 780.f), 1e-4f);
    EXPECT_NEAR(kept->transform.Position().y, 2 + (6.4f - 7.8f), 1e-4f);
    // The top middle of the screen, keeping its own depth.
    const Vector3 p = placed->transform.Position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, camObj->transform.Position().y + cam->orthographicSize, 1e-3f);
    EXPECT_EQ(p.z, 5);
}

}  // namespace
}  // namespace bf
