/*
 * Steps a Runtime by fixed amounts of time and compares animated values with hand-computed ones,
 * so no real clock is involved. The tests cover when a tween reads its start value, how it ends or
 * is killed, and which time it follows.
 */
#include <gtest/gtest.h>

#include "platform/tween/tween.h"

namespace bf {
namespace {

class TweenTest : public ::testing::Test {
protected:
    // Declared before obj, so it already exists when that initialiser creates the object.
    Runtime runtime;
    GameObject* obj = CreateGameObject("t");
};

TEST_F(TweenTest, MovesFromTheValueAtStartToTheTarget) {
    obj->transform.localPosition = {0, 0};
    bool done = false;
    Tweens::Move(obj->transform, {10, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    obj->transform.localPosition = {2, 0};  // moved before the tween's first update
    runtime.Step(0.5f);
    // Halfway from 2 to 10 is 6; a start value taken when the tween was made would give 5.
    EXPECT_FLOAT_EQ(obj->transform.localPosition.x, 6);
    EXPECT_FALSE(done);
    runtime.Step(0.5f);
    EXPECT_FLOAT_EQ(obj->transform.localPosition.x, 10);
    EXPECT_TRUE(done);
}

struct ScalesInUpdate : Component {
    void Update() override {
        // Frame 1 only, so one tween is made; its target shows up after the second step, not the
        // first.
        if (Time::FrameCount() == 1) Tweens::Scale(transform(), {3, 3, 1}, 0);
    }
};

TEST_F(TweenTest, MadeDuringAFrameZeroLengthAppliesAtTheNextUpdate) {
    obj->AddComponent<ScalesInUpdate>();
    runtime.Step(0.016f);
    EXPECT_FLOAT_EQ(obj->transform.localScale.x, 1);
    runtime.Step(0.016f);
    EXPECT_FLOAT_EQ(obj->transform.localScale.x, 3);
}

TEST_F(TweenTest, KillByIdStopsOnlyThoseAndCanComplete) {
    float a = 0, b = 0;
    bool aDone = false;
    Tweens::Float(0, 1, 1, [&](float v) { a = v; }).SetId(69).OnComplete([&] { aDone = true; });
    Tweens::Float(0, 1, 1, [&](float v) { b = v; }).SetId("other").SetEase(Ease::Linear);
    runtime.Step(0.25f);
    EXPECT_TRUE(Tweens::IsTweening(69));
    EXPECT_EQ(Tweens::Kill(69), 1);
    EXPECT_FALSE(Tweens::IsTweening(69));
    runtime.Step(0.25f);
    EXPECT_FALSE(aDone);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(Tweens::Kill("other", true), 1);
    // Killing with true jumps to the end value: b goes from 0.5 to 1.
    EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(TweenTest, DiesWithItsOwnerAndRealTimeIgnoresTheTimeScale) {
    GameObject* other = CreateGameObject("o");
    Tweens::Move(other->transform, {5, 5}, 1);
    float real = 0;
    Tweens::Float(0, 1, 1, [&](float v) { real = v; }).SetUpdate(true).SetEase(Ease::Linear);
    Time::SetTimeScale(0);
    runtime.Step(0.1f);
    DestroyImmediate(other);
    runtime.Step(0.5f);  // must not touch the destroyed transform (ASan)
    // 0.1 + 0.5 seconds count in full although the time scale is 0.
    EXPECT_FLOAT_EQ(real, 0.6f);
    EXPECT_EQ(Tweens::Service().ActiveCount(), 1u);
}

TEST_F(TweenTest, DelayPostponesTheStartValue) {
    obj->transform.localPosition = {0, 0};
    Tweens::Move(obj->transform, {4, 0}, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    runtime.Step(0.1f);
    runtime.Step(0.25f);
    obj->transform.localPosition = {2, 0};
    runtime.Step(0.5f);  // the delay ends 0.15 s into this frame
    // 0.85 s have passed, less the 0.5 s delay leaves 0.35 s. The start is read when the delay
    // ends, so x is 2 + 2 * 0.35 = 2.7.
    EXPECT_FLOAT_EQ(obj->transform.localPosition.x, 2 + (4 - 2) * 0.35f);
}

TEST(Ease, EndsAreFixed) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutBack, Ease::OutBounce,
                   Ease::OutElastic, Ease::InOutSine, Ease::InOutBack}) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5) << static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5) << static_cast<int>(e);
    }
}

}  // namespace
}  // namespace bf
