/*
 * Exercises the show and hide animations on small objects built in code, stepping a Runtime by
 * fixed frames instead of waiting for real time. Most tests build an element with Element, call
 * Show or Hide on one animation or on the MgObject that gathers them, then compare values before
 * and after Frames. The boolean given to Show and Hide asks for an immediate change, and the tests
 * pin down which animations apply it at once and which need one more tween update.
 */
#include <gtest/gtest.h>

#include "platform/render/display.h"
#include "ui/mg_anim.h"
#include "ui/toggle_active_object.h"

namespace bf {
namespace {

class MgAnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        Display::SetVirtualSize(450, 800);
        canvas = CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // An element built inactive and then activated, as a prefab is.
    template <class Setup>
    GameObject* Element(Setup setup) {
        GameObject* o = CreateGameObject("Element", canvas);
        // Inactive while setup runs, so fields such as hideOnAwake are filled in before activation
        // wakes the components.
        o->SetActive(false);
        o->AddComponent<RectTransform>();
        setup(*o);
        o->SetActive(true);
        return o;
    }

    // At 60 steps a second, 40 frames are about 0.67 seconds, enough to finish a default 0.5
    // second animation, while 10 frames are about 0.17 seconds and stop partway through.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step(1.f / 60.f);
    }

    // A member, so it already exists when SetUp creates the canvas, and each test gets a new one.
    Runtime runtime;
    GameObject* canvas = nullptr;
};

TEST_F(MgAnimTest, ObjectWithoutAnimationsDoesNothing) {
    GameObject* o = Element([](GameObject& g) { g.AddComponent<MgObject>(); });
    auto* mg = o->GetComponent<MgObject>();
    EXPECT_EQ(mg->GetAnimBase(), nullptr);
    // With no animation to run, neither call may start a tween, whether immediate or not.
    mg->Show(false);
    mg->Hide(true);
    EXPECT_EQ(Tweens::Service().ActiveCount(), 0u);
}

TEST_F(MgAnimTest, ObjectRunsEveryAnimationInOrder) {
    GameObject* o = Element([](GameObject& g) {
        g.AddComponent<MgAnimFade>();
        g.AddComponent<MgAnimScale>();
        g.AddComponent<MgObject>();
    });
    auto* mg = o->GetComponent<MgObject>();
    ASSERT_EQ(mg->m_AnimList.size(), 2u);
    // The fade was added first, so it is the one returned as the base animation.
    EXPECT_EQ(mg->GetAnimBase(), o->GetComponent<MgAnimFade>());
    mg->Hide(true);
    // No frame has been stepped: an immediate hide or show of a fade or a scale takes effect
    // within the call.
    EXPECT_EQ(o->GetComponent<CanvasGroup>()->alpha, 0);
    mg->Show(true);
    EXPECT_EQ(o->GetComponent<CanvasGroup>()->alpha, 1);
    EXPECT_EQ(o->transform.localScale, Vector3::One());
}

TEST_F(MgAnimTest, AnimTimeAndCreationState) {
    GameObject* o = Element([](GameObject& g) {
        g.AddComponent<MgAnimScale>();
        auto* fade = g.AddComponent<MgAnimFade>();
        fade->hideOnAwake = true;
        fade->isCustomAnim = false;
        fade->customAnimTime = 2;
    });
    // A scale animation starts hidden even without hideOnAwake.
    EXPECT_EQ(o->transform.localScale, (Vector3{0, 0, 0}));
    auto* fade = o->GetComponent<MgAnimFade>();
    // The setup adds no CanvasGroup, so the fade has to provide one for itself.
    EXPECT_EQ(fade->m_OpacityGroup->alpha, 0);
    // The custom time of 2 is ignored while isCustomAnim is false, leaving the default of 0.5.
    EXPECT_FLOAT_EQ(fade->AnimTime(), 0.5f);
    fade->isCustomAnim = true;
    EXPECT_FLOAT_EQ(fade->AnimTime(), 2);
}

TEST_F(MgAnimTest, MoveJumpsBackToStartBeforeEachShow) {
    GameObject* o = Element([](GameObject& g) {
        auto* move = g.AddComponent<MgAnimMove>();
        move->startPos = {0, -300};
        move->endPos = {0, 100};
    });
    auto* move = o->GetComponent<MgAnimMove>();
    auto* rt = o->GetComponent<RectTransform>();
    move->Show(false);
    EXPECT_EQ(rt->anchoredPosition, (Vector2{0, -300}));
    Frames(40);
    EXPECT_NEAR(rt->anchoredPosition.y, 100, 1e-3f);
    move->Show(false);
    EXPECT_EQ(rt->anchoredPosition, (Vector2{0, -300}));
    // A partial run proves that the second show really slides from the start and does not jump to
    // the end.
    Frames(10);
    EXPECT_GT(rt->anchoredPosition.y, -300);
    EXPECT_LT(rt->anchoredPosition.y, 100);
    // Hide slides from where it is, and an immediate hide lands at the next tween update.
    Frames(40);
    move->Hide(true);
    EXPECT_NEAR(rt->anchoredPosition.y, 100, 1e-3f);
    Frames(1);
    EXPECT_EQ(rt->anchoredPosition, (Vector2{0, -300}));
}

TEST_F(MgAnimTest, UnscaledAnimationsIgnoreTimeScaleAndScaleWaits) {
    GameObject* o = Element([](GameObject& g) {
        auto* move = g.AddComponent<MgAnimMove>();
        move->startPos = {0, 0};
        move->endPos = {200, 0};
        g.AddComponent<MgAnimFade>()->hideOnAwake = true;
        g.AddComponent<MgAnimScale>();
        g.AddComponent<MgObject>();
    });
    Time::SetTimeScale(0);
    o->GetComponent<MgObject>()->Show(false);
    // With time stopped, the move and the fade must still finish, while the scale stays at zero.
    Frames(40);
    EXPECT_NEAR(o->GetComponent<RectTransform>()->anchoredPosition.x, 200, 1e-3f);
    EXPECT_NEAR(o->GetComponent<CanvasGroup>()->alpha, 1, 1e-4f);
    EXPECT_EQ(o->transform.localScale, (Vector3{0, 0, 0}));
    Time::SetTimeScale(1);
    // No second Show is needed: the waiting scale tween runs on once time moves again.
    Frames(40);
    EXPECT_NEAR(o->transform.localScale.x, 1, 1e-4f);
}

TEST_F(MgAnimTest, WorldMovePlacesStartInWorldAndMovesLocally) {
    GameObject* parent = CreateGameObject("Parent");
    parent->transform.localPosition = {10, 0, 0};
    GameObject* o = CreateGameObject("Mover", parent);
    auto* wm = o->AddComponent<MgWorldMove>();
    wm->startPos = {1, 2};
    wm->endPos = {3, 4};
    wm->Show(true);
    // With the parent at x = 10, world (1, 2) is local (-9, 2). The show then ends at local (3,
    // 4), which is world (13, 4), and the hide ends at local (1, 2), which is world (11, 2) and
    // not the world start.
    EXPECT_EQ(o->transform.Position(), (Vector3{1, 2, 0}));
    Frames(1);
    EXPECT_EQ(o->transform.localPosition, (Vector3{3, 4, 0}));
    wm->Hide(true);
    Frames(1);
    EXPECT_EQ(o->transform.localPosition, (Vector3{1, 2, 0}));
}

TEST_F(MgAnimTest, LinkShowsAndHidesLinkedObjects) {
    GameObject* a = Element([](GameObject& g) {
        g.AddComponent<MgAnimFade>();
        g.AddComponent<MgObject>();
    });
    GameObject* b = Element([&](GameObject& g) {
        // This element has no visual animation of its own, so any change of alpha on the other
        // object must come through the link.
        g.AddComponent<MgAnimLink>()->linkedObjects = {a->GetComponent<MgObject>()};
        g.AddComponent<MgObject>();
    });
    b->GetComponent<MgObject>()->Hide(true);
    EXPECT_EQ(a->GetComponent<CanvasGroup>()->alpha, 0);
    b->GetComponent<MgObject>()->Show(false);
    Frames(40);
    EXPECT_NEAR(a->GetComponent<CanvasGroup>()->alpha, 1, 1e-4f);
}

TEST_F(MgAnimTest, ToggleActiveObjectFollowsTheToggle) {
    GameObject* on = CreateGameObject("On");
    GameObject* off = CreateGameObject("Off");
    GameObject* t = Element([&](GameObject& g) {
        // Set before activation, so the two objects must match the toggle from the start, without
        // any change event.
        g.AddComponent<Toggle>()->isOn = true;
        auto* tao = g.AddComponent<ToggleActiveObject>();
        tao->onObject = on;
        tao->offObject = off;
    });
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    t->GetComponent<Toggle>()->SetIsOn(false);
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());

    // Without a toggle on the element it leaves the objects alone.
    Element([&](GameObject& g) { g.AddComponent<ToggleActiveObject>()->onObject = off; });
    EXPECT_TRUE(off->ActiveSelf());
}

}  // namespace
}  // namespace bf
