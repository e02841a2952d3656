/*
 * Builds the developer overlay and the error dialog inside a fresh Runtime and steps that by hand,
 * so elapsed time is exact. The time scale and the developer switch are global state: a test that
 * changes one puts it back, since a value left behind would reach later tests.
 */
#include "debug/debug_info_script.h"

#include <gtest/gtest.h>

#include "ui/debug_switch_active.h"

namespace bf {
namespace {

TEST(DebugInfoScriptTest, FastForwardRunsOneThreeFiveSevenThenOne) {
    Runtime runtime;
    DebugInfoScript info;
    std::vector<float> scales;
    for (int i = 0; i < 5; ++i) {
        // The scale starts at 1 and each call moves one place along 1, 3, 5, 7, so the fourth call
        // wraps from 7 back to 1.
        info.ToggleFastForward(true);
        scales.push_back(Time::TimeScale());
    }
    EXPECT_EQ(scales, (std::vector<float>{3, 5, 7, 1, 3}));
    Time::SetTimeScale(1);
}

TEST(DebugInfoScriptTest, TheFrameRateIsFramesOverRealTimeRenewedEveryHalfSecond) {
    Runtime runtime;
    DebugSwitchActive::developerControls = true;
    DebugInfoScript* info = BuildDeveloperControls();
    DebugSwitchActive::developerControls = false;
    info->ToggleFPS(true);
    Time::SetTimeScale(7);  // game time runs faster; the rate is of real frames
    // Six steps of 0.1 s pass the half-second renewal once. Counted in game time at scale 7, the
    // same frames would give about 1.4 instead of 10.
    for (int i = 0; i < 6; ++i) runtime.Step(0.1f);
    EXPECT_FLOAT_EQ(info->m_lastFramerate, 10.0f);
    EXPECT_EQ(info->fps->text, "FPS: 10.0, Monster spawned: 0");
    info->ToggleFPS(false);
    runtime.Step(0.1f);
    EXPECT_EQ(info->fps->text, "");
    Time::SetTimeScale(1);
}

TEST(DebugInfoScriptTest, TheMenuOpensFromItsCornerButtonAndTheOverlayHidesWithoutDev) {
    Runtime runtime;
    DebugInfoScript* hidden = BuildDeveloperControls();
    EXPECT_FALSE(hidden->gameObject->ActiveSelf());
    Destroy(hidden->gameObject);
    runtime.Step(0.1f);

    DebugSwitchActive::developerControls = true;
    DebugInfoScript* info = BuildDeveloperControls();
    DebugSwitchActive::developerControls = false;
    EXPECT_TRUE(info->gameObject->Persistent());
    EXPECT_FALSE(info->debugMenu->ActiveSelf());
    info->ToggleMenu(true);
    EXPECT_TRUE(info->debugMenu->ActiveSelf());
}

TEST(ErrorDialogTest, ShowsTheFirstLinesCutToWidthAndClosesItself) {
    Runtime runtime;
    ErrorDialog* dialog = ShowErrorDialog("-0-error:Board\n" + std::string(80, 'x'));
    runtime.Step(0.1f);
    EXPECT_TRUE(dialog->gameObject->Persistent());
    // The 80-character line becomes 53 characters plus three dots, 56 in all; the shorter first
    // line stays whole.
    EXPECT_EQ(dialog->errorText->text, "-0-error:Board\n" + std::string(53, 'x') + "...");
    Ref<GameObject> object = dialog->gameObject;
    dialog->Close();
    runtime.Step(0.1f);
    EXPECT_FALSE(object);
}

}  // namespace
}  // namespace bf
