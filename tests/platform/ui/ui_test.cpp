#include <gtest/gtest.h>

#include "platform/input/input_system.h"
#include "platform/physics/physics2d.h"
#include "platform/pool/object_pool.h"
#include "platform/render/display.h"
#include "platform/screens/screen_manager.h"
#include "platform/tween/tween.h"
#include "platform/ui/locate.h"
#include "platform/ui/text_effects.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace bf {
namespace {

// A 450 x 800 screen: the screen canvas is 1080 x 1920 units at 450 / 1080 pixels per unit.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Display::SetVirtualSize(450, 800);
        canvas = CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // Some tests switch to 360 x 780; without this the next user of the display would start from
    // that size.
    void TearDown() override { Display::SetVirtualSize(450, 800); }

    // Sizes and positions are in canvas units. The size is a delta on top of the span between the
    // anchors: with equal anchors it is the whole size, with stretched anchors {0, 0} fills the
    // span and a negative value leaves a margin.
    GameObject* Element(const char* name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
                        Vector2 pos = {}, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* o = CreateGameObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->sizeDelta = size;
        rt->anchoredPosition = pos;
        rt->pivot = pivot;
        return o;
    }

    // The button covers 300 x 150 units, which is 125 x 62.5 pixels on the 450-wide screen. The
    // counter is held by address, so it has to outlive the last tap the button can receive.
    Button* MakeButton(const char* name, GameObject* parent, Vector2 pos, int* clicks) {
        GameObject* o = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 150}, pos);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->onClick.Subscribe(this, [clicks] { ++*clicks; });
        return b;
    }

    // Uses EXPECT because ASSERT macros need a function returning void. After a failure the test
    // goes on with a default rectangle.
    static Rect RectOf(GameObject* o) {
        Rect r;
        EXPECT_TRUE(ScreenRectOf(*o, r));
        return r;
    }

    void Frame() { runtime.Step(1 / 60.f); }
    // Takes pixels from the top-left, so {225, 400} is the middle of the screen. Press and release
    // fall in separate frames, which lets widgets go through their pressed state as they do under
    // a real finger.
    void Tap(Vector2 screen) {
        Pointer::Inject({PointerAction::Press, screen});
        Frame();
        Pointer::Inject({PointerAction::Release, screen});
        Frame();
    }

    Runtime runtime;
    GameObject* canvas = nullptr;
};

// The anchors, pivot, size and position are inputs with y up; the last rectangle is the expected
// result in pixels with y down.
struct AnchorCase {
    int screenW, screenH;
    Vector2 anchorMin, anchorMax, pivot, size, pos;
    Rect screen;
};

class CanvasAnchors : public UiTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(CanvasAnchors, ScreenRectangle) {
    const AnchorCase& c = GetParam();
    // The canvas was made at 450 x 800 in the set-up, so the 360-wide cases also check that it
    // follows a later resize. No frame runs before the rectangle is read, so the result can't
    // depend on a layout pass.
    Display::SetVirtualSize(c.screenW, c.screenH);
    GameObject* o = Element("e", canvas, c.anchorMin, c.anchorMax, c.size, c.pos, c.pivot);
    const Rect r = RectOf(o);
    EXPECT_NEAR(r.x, c.screen.x, 0.05f);
    EXPECT_NEAR(r.y, c.screen.y, 0.05f);
    EXPECT_NEAR(r.width, c.screen.width, 0.05f);
    EXPECT_NEAR(r.height, c.screen.height, 0.05f);
}

// Pixels per canvas unit, valid only while the screen is 450 wide; at 360 wide the factor is 1/3.
constexpr float s = 450.f / 1080.f;
// In the corner case the pivot sits at (1080 - 20, 1920 - 40) = (1060, 1880) units, so the left
// edge is at 1060 - 200 = 860 and the top edge is 1920 - 1880 = 40 units down.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasAnchors,
    ::testing::Values(
        // Centred, 540 units wide: half the screen width.
        AnchorCase{450, 800, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {540, 192}, {0, 0}, {112.5f, 360, 225, 80}},
        // Top-right corner, pivot in the corner, pulled in by (20, 40).
        AnchorCase{450, 800, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -40}, {860 * s, 40 * s, 200 * s, 100 * s}},
        // Stretched over the bottom half with 50 units of margin each side.
        AnchorCase{450, 800, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {-100, 0}, {0, 0}, {50 * s, 400, 980 * s, 400}},
        // A 9:19.5 phone keeps the width (1080 units) and gains height (2340 units).
        AnchorCase{360, 780, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {300, 300}, {0, -60}, {130, 20, 100, 100}},
        AnchorCase{360, 780, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 360, 780}}));

TEST_F(UiTest, TransformTweensAndAnchoredPositionStayInStep) {
    GameObject* o = Element("e", canvas, {0, 0}, {0, 0}, {100, 100}, {200, 300});
    auto* rt = o->GetComponent<RectTransform>();
    Frame();
    // UI world positions are screen pixels from the bottom-left.
    EXPECT_NEAR(o->transform.Position().x, 200 * s, 1e-3f);
    EXPECT_NEAR(o->transform.Position().y, 300 * s, 1e-3f);
    Tweens::LocalMove(o->transform, o->transform.localPosition + Vector3{100, 0, 0}, 0);
    // Two frames leave room both for the tween to write the transform and for the layout to carry
    // that move back into the anchored position, 200 + 100 = 300.
    Frame();
    Frame();
    EXPECT_NEAR(rt->anchoredPosition.x, 300, 1e-3f);
    // Now the other direction: the anchored position is written and the transform has to follow,
    // without the earlier tween pulling it back.
    rt->anchoredPosition = {50, 60};
    Frame();
    Rect r = RectOf(o);
    EXPECT_NEAR(r.Center().x, 50 * s, 1e-3f);
    EXPECT_NEAR(r.Center().y, 800 - 60 * s, 1e-3f);
    // The element keeps its anchored place when the screen changes shape.
    Display::SetVirtualSize(360, 780);
    Frame();
    r = RectOf(o);
    // At 360 wide a unit is 1/3 pixel, so 60 units above the bottom is 20 pixels, or 760 from the
    // top.
    EXPECT_NEAR(r.Center().y, 780 - 60 / 3.f, 1e-3f);
}

TEST_F(UiTest, APooledUiCopyLandsWhereItIsPutWhetherFreshOrReused) {
    GameObject* layer = Element("Layer", canvas, {0, 0}, {1, 1}, {0, 0});
    const Prefab text{"FloatText", [](GameObject& root) { root.AddComponent<RectTransform>()->sizeDelta = {200, 100}; }};
    const Vector3 first{100, 500, 0}, second{320, 140, 0};  // screen pixels from the bottom-left
    Frame();  // the layer is laid out, as the game's float layer is
    GameObject* a = Pool::Spawn(text, first, 0, layer);    // fresh
    // The first copy is still in use, so the pool can't hand it out again and has to build
    // another.
    GameObject* b = Pool::Spawn(text, second, 0, layer);   // fresh, while the first still shows
    Frame();
    EXPECT_NEAR(a->transform.Position().x, first.x, 1e-3f);
    EXPECT_NEAR(a->transform.Position().y, first.y, 1e-3f);
    EXPECT_NEAR(b->transform.Position().x, second.x, 1e-3f);
    EXPECT_NEAR(b->transform.Position().y, second.y, 1e-3f);
    Pool::Despawn(a);
    // The same object comes back still carrying the layout of its first place; the checks below
    // fail if that old place wins over the new position.
    GameObject* c = Pool::Spawn(text, second, 0, layer);  // reused
    EXPECT_EQ(c, a);
    Frame();
    EXPECT_NEAR(c->transform.Position().x, second.x, 1e-3f);
    EXPECT_NEAR(c->transform.Position().y, second.y, 1e-3f);
}

// A button growing in (its own scale animating) takes a tap anywhere in its place as soon as it
// shows; at no scale at all it is not there to tap.
TEST_F(UiTest, AButtonPoppingInIsHitOverItsWholePlace) {
    int clicks = 0;
    Button* b = MakeButton("Play", canvas, {0, 0}, &clicks);
    const float s = 450.f / 1080.f;
    // In pixels this is about {283, 425}. At a fifth of the size the button would reach only 30 x
    // 15 units from its centre, well short of 140 x 60.
    const Vector2 nearEnd{225 + 140 * s, 400 + 60 * s};  // inside 300 x 150, far outside a fifth of it
    b->transform().localScale = {0, 0, 1};
    Tap(nearEnd);
    Tap({225, 400});
    EXPECT_EQ(clicks, 0);
    b->transform().localScale = {0.2f, 0.2f, 1};
    Tap(nearEnd);
    EXPECT_EQ(clicks, 1);
    // Its children are drawn, and hit, at the scale they are drawn at.
    GameObject* badge = Element("Badge", b->gameObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 150});
    badge->AddComponent<Image>()->raycastTarget = true;
    // The badge lies over the button but inherits its 0.2 scale, so it covers only 30 x 15 units
    // around the centre. The point misses it and falls to the button, whose own scale is ignored.
    EXPECT_EQ(UiSystem::Current().Raycast(nearEnd).target, b->gameObject);
}

TEST_F(UiTest, ButtonsClickOnTapAndRespectInteractable) {
    int clicks = 0;
    Button* b = MakeButton("Play", canvas, {0, 0}, &clicks);
    const Vector2 centre{225, 400};
    Pointer::Inject({PointerAction::Press, centre});
    Frame();
    EXPECT_TRUE(b->IsPressed());
    EXPECT_LT(b->Visual().scale, 1);
    Pointer::Inject({PointerAction::Release, centre});
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->IsPressed());
    // Released outside: no click.
    Pointer::Inject({PointerAction::Press, centre});
    Frame();
    Pointer::Inject({PointerAction::Release, {10, 10}});
    Frame();
    EXPECT_EQ(clicks, 1);
    // The click count is not read until the group's case below, so that one check covers both taps
    // on a disabled button.
    b->interactable = false;
    Tap(centre);
    EXPECT_EQ(b->Visual().grayscale, 1);
    b->interactable = true;
    // The button's own flag is on again, so only the group on its ancestor can be what stops the
    // next tap.
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    group->interactable = true;
    Tap(centre);
    EXPECT_EQ(clicks, 2);
}

// Counts the presses that get past the UI to a collider in the world.
struct WorldRecorder : Component, IPointerHandler {
    int downs = 0;
    void OnPointerDown(const PointerEventData&) override { ++downs; }
};

TEST_F(UiTest, UiTakesThePointerBeforeTheWorld) {
    GameObject* cam = CreateGameObject("Main Camera");
    cam->transform.localPosition = {0, 0, -10};
    cam->AddComponent<Camera>()->orthographicSize = 4;
    GameObject* world = CreateGameObject("Big");
    // The camera shows 8 world units from top to bottom and 4.5 across, so this box lies under
    // every point of the screen and any press the UI leaves alone must reach the recorder.
    world->AddComponent<BoxCollider2D>()->size = {100, 100};
    auto* rec = world->AddComponent<WorldRecorder>();
    int clicks = 0;
    MakeButton("Play", canvas, {0, 0}, &clicks);
    // A label without a ray-cast target lets the pointer through.
    GameObject* note = Element("Note", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 200}, {0, 600});
    note->AddComponent<Label>()->text = "hello";

    Tap({225, 400});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(rec->downs, 0);
    // 600 units up is 250 pixels, so this hits y = 150, the middle of the note and clear of the
    // button.
    Tap({225, 400 - 600 * s});
    EXPECT_EQ(rec->downs, 1);
    // An image that blocks ray casts in a group that does not: the world gets it.
    GameObject* panel = Element("Panel", canvas, {0, 0}, {1, 1}, {0, 0});
    panel->AddComponent<Image>();
    // The corner is clear of the button and the note, so only the full-screen panel can hold this
    // press back.
    Tap({20, 20});
    EXPECT_EQ(rec->downs, 1);
    panel->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap({20, 20});
    EXPECT_EQ(rec->downs, 2);
}

TEST_F(UiTest, DialogsAreModal) {
    int baseClicks = 0, dialogClicks = 0;
    ScreenManager::RegisterScene("UiBase", [&](GameObject& root) {
        GameObject* c = CreateGameObject("BaseCanvas", &root);
        c->AddComponent<Canvas>();
        MakeButton("BaseButton", c, {0, 0}, &baseClicks);
        struct S : ScreenController {
            std::string SceneName() const override { return "UiBase"; }
        };
        return root.AddComponent<S>();
    });
    ScreenManager::RegisterScene("UiDialog", [&](GameObject& root) {
        GameObject* c = CreateGameObject("DialogCanvas", &root);
        c->AddComponent<Canvas>();
        // Placed 600 units below the centre, so the dialog has nothing of its own over the base
        // button.
        MakeButton("DialogButton", c, {0, -600}, &dialogClicks);
        struct S : ScreenController {
            std::string SceneName() const override { return "UiDialog"; }
        };
        return root.AddComponent<S>();
    });
    // Leaves the screens' own canvases as the only ones that can take a tap.
    DestroyImmediate(canvas);
    ScreenManager::Load("UiBase");
    // Each change of screens is flushed before the frame, so the next tap meets the new stack and
    // not a pending request.
    ScreenManager::Instance().Flush();
    Frame();
    Tap({225, 400});
    EXPECT_EQ(baseClicks, 1);
    ScreenManager::Add("UiDialog");
    ScreenManager::Instance().Flush();
    Frame();
    // No dialog graphic covers this point, yet the base button must stay silent: the dialog blocks
    // the whole screen below it, not just its own area.
    Tap({225, 400});
    EXPECT_EQ(baseClicks, 1);
    Tap({225, 400 + 600 * s});
    EXPECT_EQ(dialogClicks, 1);
    EXPECT_EQ(UiSystem::Current().TopDialogSlot(), 1);
    ScreenManager::Close();
    ScreenManager::Instance().Flush();
    Frame();
    Tap({225, 400});
    EXPECT_EQ(baseClicks, 2);
}

TEST_F(UiTest, ScrollViewTakesDragsFromButtonsAndClips) {
    GameObject* view = Element("View", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 600});
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollView>();
    GameObject* content = Element("Content", view, {0, 1}, {1, 1}, {0, 1800}, {0, 0}, {0.5f, 1});
    scroll->content = content->GetComponent<RectTransform>();
    int clicks = 0, hiddenClicks = 0;
    // Positions count from the content's centre, 900 units below the view's top edge.
    MakeButton("Item", content, {0, 600}, &clicks);           // the middle of the view
    MakeButton("Below", content, {0, -100}, &hiddenClicks);   // 400 units below the view
    Frame();
    const Vector2 item{225, 400};
    Tap(item);
    EXPECT_EQ(clicks, 1);

    // A tap where the hidden button is drawn outside the view does not reach it.
    Tap({225, 800 - 260 * s});
    EXPECT_EQ(hiddenClicks, 0);

    // Drag up from the button: the list scrolls and the click is cancelled.
    Pointer::Inject({PointerAction::Press, item});
    Frame();
    for (int i = 1; i <= 5; ++i) {
        Pointer::Inject({PointerAction::Move, {item.x, item.y - i * 20.f}});
        Frame();
    }
    EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.y, 100 / s, 1.f);
    Pointer::Inject({PointerAction::Release, {item.x, item.y - 100}});
    Frame();
    EXPECT_EQ(clicks, 1);
    // Let go, it glides on a little.
    EXPECT_GT(content->GetComponent<RectTransform>()->anchoredPosition.y, 100 / s + 1);

    // The wheel scrolls too, and the ends hold.
    scroll->SetNormalizedPosition({0, 1});
    EXPECT_NEAR(scroll->NormalizedPosition().y, 1, 1e-3f);
    Pointer::Inject({PointerAction::Move, {225, 400}});
    Pointer::InjectWheel({0, -10});
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.y, 1200, 0.5f);
    Pointer::InjectWheel({0, 100});
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.y, 0, 0.5f);
}

// As the shop's lists are made: nothing but the items draws in the view.
TEST_F(UiTest, AScrollViewIsAPhonesListBetweenItsItemsToo) {
    GameObject* view = Element("View", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 600});
    auto* scroll = view->AddComponent<ScrollView>();
    GameObject* content = Element("Content", view, {0, 1}, {1, 1}, {0, 1800}, {0, 0}, {0.5f, 1});
    scroll->content = content->GetComponent<RectTransform>();
    auto* list = content->GetComponent<RectTransform>();
    int clicks = 0;
    MakeButton("Item", content, {0, 600}, &clicks);  // the middle of the view, 300 units wide
    Frame();
    const Vector2 gap{225 + 220 * s, 400};  // beside the item, inside the view
    auto settle = [&] {
        for (int i = 0; i < 90; ++i) Frame();
    };

    // The wheel between items glides the list a step down.
    Pointer::Inject({PointerAction::Move, gap});
    Pointer::InjectWheel({0, -1});
    Frame();
    EXPECT_GT(list->anchoredPosition.y, 1);                              // on its way at once
    EXPECT_LT(list->anchoredPosition.y, scroll->scrollSensitivity - 1);  // not a jump
    settle();
    EXPECT_NEAR(list->anchoredPosition.y, scroll->scrollSensitivity, 0.5f);

    // A drag that starts there moves it too.
    const float before = list->anchoredPosition.y;
    Pointer::Inject({PointerAction::Press, gap});
    Frame();
    for (int i = 1; i <= 5; ++i) {
        Pointer::Inject({PointerAction::Move, {gap.x, gap.y - i * 20.f}});
        Frame();
    }
    EXPECT_NEAR(list->anchoredPosition.y, before + 100 / s, 1.f);
    Pointer::Inject({PointerAction::Release, {gap.x, gap.y - 100}});
    Frame();
    settle();

    // A finger on the item while the list glides stops it and taps nothing.
    scroll->SetNormalizedPosition({0, 0});
    scroll->velocity = {0, 3000};
    Frame();
    Tap({225, 400});
    const float caught = list->anchoredPosition.y;
    settle();
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(list->anchoredPosition.y, caught, 0.5f);

    // At rest a tap is a tap.
    scroll->SetNormalizedPosition({0, 0});
    settle();
    Tap({225, 400});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SliderFollowsThePointerAndToggleFlips) {
    GameObject* track = Element("Slider", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 60});
    track->AddComponent<Image>();
    auto* slider = track->AddComponent<Slider>();
    // Both x anchors start at 0 with no size, so the fill has no width until the slider moves its
    // right anchor to the value.
    GameObject* fill = Element("Fill", track, {0, 0}, {0, 1}, {0, 0});
    slider->fillRect = fill->GetComponent<RectTransform>();
    std::vector<float> values;
    slider->onValueChanged.Subscribe(this, [&](float v) { values.push_back(v); });
    // The track runs from 140 to 940 units.
    Pointer::Inject({PointerAction::Press, {740 * s, 400}});
    Frame();
    EXPECT_NEAR(slider->value, 0.75f, 1e-3f);
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->anchorMax.x, 0.75f, 1e-3f);
    // Left of the track's start, so the value is clamped to 0 rather than going negative.
    Pointer::Inject({PointerAction::Move, {0, 400}});
    Frame();
    Pointer::Inject({PointerAction::Release, {0, 400}});
    Frame();
    EXPECT_EQ(slider->value, 0);
    // One call for 0.75 and one for 0; the release at the same point must not report again.
    EXPECT_EQ(values.size(), 2u);
    slider->SetValue(3);
    EXPECT_EQ(slider->value, 1);

    GameObject* t = Element("Toggle", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 500});
    t->AddComponent<Image>();
    GameObject* check = Element("Check", t, {0, 0}, {1, 1}, {0, 0});
    auto* toggle = t->AddComponent<Toggle>();
    toggle->onGraphic = check;
    std::vector<bool> states;
    toggle->onValueChanged.Subscribe(this, [&](bool v) { states.push_back(v); });
    // Nothing has been tapped yet; this frame lets the toggle hide the check mark to match its off
    // state.
    Frame();
    EXPECT_FALSE(check->ActiveSelf());
    Tap({225, 400 - 500 * s});
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(check->ActiveSelf());
    EXPECT_EQ(states, std::vector<bool>{true});
}

TEST_F(UiTest, TextInputTakesTypedTextUntilATapElsewhere) {
    GameObject* field = Element("Name", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 100});
    field->AddComponent<Image>();
    auto* input = field->AddComponent<TextInput>();
    GameObject* label = Element("Text", field, {0, 0}, {1, 1}, {0, 0});
    input->textLabel = label->AddComponent<Label>();
    input->characterLimit = 5;
    std::string ended;
    input->onEndEdit.Subscribe(this, [&](const std::string& s) { ended = s; });
    Tap({225, 400});
    ASSERT_TRUE(input->IsFocused());
    EXPECT_EQ(TextInput::Focused(), input);
    // The tab is dropped without using up a place, and the limit counts characters, not bytes: "ả"
    // takes several bytes but counts once. That leaves "BảoAn", and the backspace then removes the
    // "n".
    input->Insert("Bảo\tAn Nguyen");
    input->Backspace();
    EXPECT_EQ(input->text, "BảoA");
    // Nothing lies at this point, so the tap takes the focus away, which ends the edit and reports
    // the text.
    Tap({20, 20});
    EXPECT_FALSE(input->IsFocused());
    EXPECT_EQ(ended, "BảoA");
    EXPECT_EQ(label->GetComponent<Label>()->text, "BảoA");
}

TEST_F(UiTest, TypewriterRevealsCharactersOverTime) {
    GameObject* o = Element("Line", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 200});
    auto* label = o->AddComponent<RichLabel>();
    auto* tw = o->AddComponent<Typewriter>();
    int done = 0;
    tw->onComplete.Subscribe(this, [&] { ++done; });
    // Tags take no time of their own, while the picture counts as one character. At 0.1 s each,
    // two are visible after 0.25 s, and all five are due by 0.5 s, before the second step ends at
    // 0.55 s.
    tw->Print("<color=red>Hi</color> <sprite=\"diamond\" index=0>!", 0.1f);
    EXPECT_EQ(label->CharacterCount(), 5);  // H, i, space, picture, !
    Time::SetTimeScale(0);  // real time keeps it going
    runtime.Step(0.25f);
    EXPECT_EQ(label->maxVisibleCharacters, 2);
    runtime.Step(0.3f);
    EXPECT_EQ(done, 1);
    // With the text complete the limit is lifted: -1 stands for no limit, not for a count.
    EXPECT_EQ(label->maxVisibleCharacters, -1);
    // The scale is static state, so leaving it at 0 would freeze scaled time for the tests that
    // follow.
    Time::SetTimeScale(1);
}

TEST_F(UiTest, ScreenCenterOfWorldObjectsLandsOnTheirColliders) {
    GameObject* cam = CreateGameObject("Main Camera");
    cam->transform.localPosition = {0, 0, -10};
    cam->AddComponent<Camera>()->orthographicSize = 4;
    // An L of three unit blocks: the centre of its bounds is in the gap.
    GameObject* piece = CreateGameObject("L");
    for (Vector2 p : {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 0}}) {
        GameObject* b = CreateGameObject("b", piece);
        b->transform.localPosition = {p.x, p.y, 0};
        b->AddComponent<BoxCollider2D>()->size = {1, 1};
    }
    // Moved after its blocks are in place and with no frame run, so the centre must come from the
    // current transforms.
    piece->transform.localPosition = {1, 1, 0};
    auto centre = ScreenCenterOf(*piece);
    ASSERT_TRUE(centre);
    // Takes the answer back into the world through the same camera, so the check is that a block
    // really lies under the point.
    const Vector3 world = Camera::main->ScreenToWorldPoint({centre->x, centre->y, 0});
    EXPECT_TRUE(Physics2D::OverlapPoint(world.xy()));
    GameObject* plain = CreateGameObject("Plain");
    plain->transform.localPosition = {-1, 2, 0};
    // Without a collider the object's own position is used. The screen shows 100 pixels per world
    // unit, so (-1, 2) gives 225 - 100 = 125 and 400 - 200 = 200.
    EXPECT_EQ(*ScreenCenterOf(*plain), (Vector2{125, 200}));
}

}  // namespace
}  // namespace bf
