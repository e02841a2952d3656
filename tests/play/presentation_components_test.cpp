/*
 * Runs small visual components on a bare Runtime and checks the state they leave behind. Each test
 * creates its Runtime before any object, then moves time on by stepping frames by hand. The pool
 * tests spawn from prefabs built in a lambda and look just before and just after the expected
 * moment to see whether the object is still active. The slider and colour tests also call a
 * handler or raise an event directly.
 */
#include <gtest/gtest.h>

#include "platform/pool/object_pool.h"
#include "play/color_link.h"
#include "ui/presentation_helpers.h"

namespace bf {
namespace {

// Rounds to the nearest frame, because a product such as 1.4 × 60 may fall just under 84 in
// floating point and would lose a frame if cut off.
void Frames(Runtime& runtime, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) runtime.Step(1.f / 60.f);
}

TEST(ParticleDespawnOnFinish, ReturnsToThePoolOneDurationAfterEachActivation) {
    Runtime runtime;
    Prefab fx{"Sparkle", [](GameObject& root) {
                  root.AddComponent<ParticleSystem>()->duration = 1.5f;
                  root.AddComponent<ParticleDespawnOnFinish>();
              }};
    GameObject* first = Pool::Spawn(fx, {});
    // The first round uses the copy already spawned and the second must get the same one back.
    // Each round checks at 84 frames (1.4 s) and at 96 (1.6 s), either side of the 1.5 s duration.
    for (int use = 0; use < 2; ++use) {
        GameObject* obj = use == 0 ? first : Pool::Spawn(fx, {});
        EXPECT_EQ(obj, first) << "reused from the pool";
        EXPECT_TRUE(obj->GetComponent<ParticleSystem>()->IsPlaying());
        Frames(runtime, 1.4f);
        EXPECT_TRUE(obj->ActiveInHierarchy()) << "use " << use;
        Frames(runtime, 0.2f);
        EXPECT_FALSE(obj->ActiveInHierarchy()) << "use " << use;
        EXPECT_EQ(runtime.Service<ObjectPool>().FreeCount("Sparkle"), 1u);
        Frames(runtime, 0.7f);  // idle in the pool between uses
    }
}

TEST(ParticleDespawnOnFinish, ACopyGivenBackEarlyDropsItsOldCountdown) {
    Runtime runtime;
    Prefab fx{"Sparkle", [](GameObject& root) {
                  root.AddComponent<ParticleSystem>()->duration = 1.5f;
                  root.AddComponent<ParticleDespawnOnFinish>();
              }};
    GameObject* obj = Pool::Spawn(fx, {});
    Frames(runtime, 1.0f);
    Pool::Despawn(obj);
    EXPECT_EQ(Pool::Spawn(fx, {}), obj);
    // The second use is now 1.0 s old, while the first countdown would have run out 0.5 s into it.
    // At 1.6 s the new countdown has ended too.
    Frames(runtime, 1.0f);  // the first countdown would have ended here
    EXPECT_TRUE(obj->ActiveInHierarchy());
    Frames(runtime, 0.6f);
    EXPECT_FALSE(obj->ActiveInHierarchy());
}

TEST(DespawnSelf, GivesItsObjectBackAfterWaitTime) {
    Runtime runtime;
    Prefab fx{"Popup", [](GameObject& root) { root.AddComponent<DespawnSelf>(); }};
    GameObject* obj = Pool::Spawn(fx, {});
    // No wait time is set, so 2.9 s and 3.1 s bracket the component's default.
    Frames(runtime, 2.9f);
    EXPECT_TRUE(obj->ActiveInHierarchy());
    Frames(runtime, 0.2f);
    EXPECT_FALSE(obj->ActiveInHierarchy());
}

TEST(TapToggleSlider, TruncatedValueNonZeroGoesToZeroElseToOne) {
    Runtime runtime;
    GameObject* obj = CreateGameObject("Slider");
    obj->AddComponent<RectTransform>();
    auto* slider = obj->AddComponent<Slider>();
    auto* toggle = obj->AddComponent<TapToggleSlider>();
    toggle->m_Slider = slider;
    // The value is cut to a whole number before the test, so 0.99 counts as 0 and goes to 1; only
    // a full 1 goes back to 0.
    const struct { float from, to; } cases[] = {{1, 0}, {0, 1}, {0.3f, 1}, {0.5f, 1}, {0.99f, 1}};
    for (auto c : cases) {
        slider->SetValueWithoutNotify(c.from);
        toggle->OnTap();
        EXPECT_EQ(slider->value, c.to) << "from " << c.from;
    }
}

TEST(ColorLink, TextCopiesAllFourChannelsEveryFrameAndOnSetupScore) {
    Runtime runtime;
    GameObject* root = CreateGameObject("Score");
    // Kept inactive while the links are set, so that the copy made on activation already finds its
    // source and target.
    root->SetActive(false);
    root->AddComponent<RectTransform>();
    auto* score = root->AddComponent<PuzzleScoreText>();
    auto* source = CreateGameObject("Source", root)->AddComponent<Label>();
    auto* target = CreateGameObject("Target", root)->AddComponent<Label>();
    auto* link = root->AddComponent<ColorLink>();
    link->textSource = source;
    link->text = target;
    link->scoreText = score;
    source->color = {0.2f, 0.4f, 0.6f, 0.5f};
    root->SetActive(true);
    EXPECT_EQ(target->color, source->color) << "on becoming active";

    source->color = {0.9f, 0.1f, 0.3f, 0.25f};
    runtime.Step(1.f / 60.f);
    EXPECT_EQ(target->color, source->color) << "every frame, alpha included";

    // Disabling the link stops the copy made each frame, so only the score event can carry the
    // next colour across. It also shows that the link goes on listening while disabled.
    link->SetEnabled(false);
    source->color = {0, 1, 0, 0.75f};
    score->onSetupScore.Invoke(30);
    EXPECT_EQ(target->color, source->color) << "on every score set-up";
}

TEST(AutoRotate, SpinsClockwiseAtTenDegreesPerSecondByDefault) {
    Runtime runtime;
    GameObject* obj = CreateGameObject("Spinner");
    obj->AddComponent<AutoRotate>();
    Frames(runtime, 1.0f);
    // 60 frames at 10/60 of a degree each; clockwise is negative.
    EXPECT_NEAR(obj->transform.localRotation, -10.f, 0.01f);
}

}  // namespace
}  // namespace bf
