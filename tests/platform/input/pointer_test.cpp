/*
 * Feeds presses, moves and releases into the pointer system and checks which object's handlers are
 * called, and in what order. PointerTest injects events directly: they wait until the next runtime
 * step, which finds the target under the press and keeps it until the release. The device test
 * goes the longer way, from SDL's event queue through Display::PumpEvents to the same handlers.
 * Colliders decide what can be hit, and drawn sprites decide which of several overlapping ones
 * wins.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/input/input_system.h"
#include "platform/physics/physics2d.h"
#include "platform/render/display.h"
#include "platform/render/sprite_renderer.h"

namespace bf {
namespace {

// Notes calls in order, so a test can compare a whole gesture with one list.
struct Recorder : Component, IPointerHandler {
    std::vector<std::string> events;
    std::vector<Vector3> dragWorld;
    void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
    void OnDrag(const PointerEventData& d) override {
        events.push_back("drag");
        dragWorld.push_back(d.worldPosition);
    }
    void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { events.push_back("click"); }
};

// A 450 x 800 screen, camera half height 4: 100 pixels per unit, world origin at (225, 400).
class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Display::SetVirtualSize(450, 800);
        GameObject* cam = CreateGameObject("Main Camera");
        cam->transform.localPosition = {0, 0, -10};
        cam->AddComponent<Camera>()->orthographicSize = 4;
    }

    Recorder* Target(const char* name, Vector2 pos, int layer = 0) {
        GameObject* o = CreateGameObject(name);
        o->layer = layer;
        o->transform.localPosition = {pos.x, pos.y, 0};
        o->AddComponent<BoxCollider2D>();
        // The recorder shares the object with its collider; a target may also sit on a parent, as
        // the piece below shows.
        return o->AddComponent<Recorder>();
    }

    // The inverse of the camera's mapping, with y flipped because screen y grows downwards: world
    // (2, 1) becomes pixel (425, 300).
    static Vector2 Screen(Vector2 world) { return {225 + world.x * 100, 400 - world.y * 100}; }
    void Frame() { runtime.Step(1 / 60.f); }
    // Nothing is delivered here. The event is handled in the next Frame, so several sends before
    // one Frame fall into the same step.
    void Send(PointerAction a, Vector2 world) { Pointer::Inject({a, Screen(world)}); }

    Runtime runtime;
};

// The frames of the press, the hold and the move each end with a drag, which makes three; the
// release frame adds just the up. A click needs the release to be over the target as well.
TEST_F(PointerTest, PressDragEveryFrameReleaseAndTap) {
    Recorder* a = Target("a", {0, 0});
    Send(PointerAction::Press, {0.1f, 0.1f});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Frame();  // held without moving still drags
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Send(PointerAction::Move, {2, 1});
    Frame();
    ASSERT_FALSE(a->dragWorld.empty());
    EXPECT_NEAR(a->dragWorld.back().x, 2, 1e-4f);
    EXPECT_NEAR(a->dragWorld.back().y, 1, 1e-4f);
    EXPECT_EQ(Input::mousePosition.x, 425);
    Send(PointerAction::Release, {2, 1});  // released away from it: no tap
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(a->events, (std::vector<std::string>{"down", "drag", "drag", "drag", "up"}));

    a->events.clear();
    Send(PointerAction::Press, {0, 0});
    Send(PointerAction::Release, {0.3f, -0.3f});  // in one frame, still over it
    Frame();
    // A press and a release within one step must both be delivered, and leave no drag between
    // them.
    EXPECT_EQ(a->events, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(PointerTest, TopmostDrawnColliderTakesThePress) {
    Recorder* cell = Target("cell", {0, 0}, Layers::Board);
    auto* cellSprite = cell->gameObject->AddComponent<SpriteRenderer>();
    cellSprite->SetSortingLayer("Board");
    // The cell's order of 50 would beat the block's 0 if orders were compared first; the sorting
    // layer has to outrank it.
    cellSprite->sortingOrder = 50;
    // A piece whose block (a child with the collider) forwards to the piece.
    GameObject* piece = CreateGameObject("piece");
    // The piece has no collider of its own. The hit lands on the child block, and the event goes
    // up to the nearest handler.
    auto* pieceRec = piece->AddComponent<Recorder>();
    GameObject* block = CreateGameObject("block", piece);
    block->layer = Layers::Piece;
    block->AddComponent<BoxCollider2D>();
    block->AddComponent<SpriteRenderer>()->SetSortingLayer("Piece");

    Send(PointerAction::Press, {0, 0});
    Send(PointerAction::Release, {0, 0});
    Frame();
    EXPECT_EQ(pieceRec->events, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(cell->events.empty());

    // A hidden picture under an object does not lift it above what is drawn.
    GameObject* glowing = CreateGameObject("glowing");
    glowing->layer = Layers::Piece;
    auto* glowingRec = glowing->AddComponent<Recorder>();
    glowing->AddComponent<BoxCollider2D>();
    auto* glow = CreateGameObject("glow", glowing)->AddComponent<SpriteRenderer>();
    glow->SetSortingLayer("PieceDrag");
    // The hidden sprite is on a higher sorting layer than the block. If it counted, this object
    // would take the press from the piece.
    glow->visible = false;
    pieceRec->events.clear();
    Send(PointerAction::Press, {0, 0});
    Send(PointerAction::Release, {0, 0});
    Frame();
    EXPECT_EQ(pieceRec->events, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(glowingRec->events.empty());

    // Layers outside the camera's event mask are not seen.
    Camera::main->eventMask = Layers::Mask(Layers::Board);
    // The piece and the glowing object still lie on top but are masked out, so the press falls
    // through to the cell. It is not released, which is why the list ends in a drag.
    Send(PointerAction::Press, {0, 0});
    Frame();
    EXPECT_EQ(cell->events, (std::vector<std::string>{"down", "drag"}));
}

TEST_F(PointerTest, DestroyedTargetEndsQuietly) {
    Recorder* a = Target("a", {0, 0});
    Send(PointerAction::Press, {0, 0});
    Frame();
    // The object goes while it is held, and a dangles from here on. The later frames must not call
    // into it, so the checks ask Pointer alone.
    DestroyImmediate(a->gameObject);
    Frame();
    Send(PointerAction::Release, {0, 0});
    Frame();
    EXPECT_EQ(Pointer::PressTarget(), nullptr);
    EXPECT_FALSE(Pointer::IsDown());
}

TEST_F(PointerTest, PressOnNothingAndInactiveObjects) {
    Recorder* a = Target("a", {0, 0});
    a->gameObject->SetActive(false);
    Send(PointerAction::Press, {0, 0});
    Frame();
    EXPECT_EQ(Pointer::PressTarget(), nullptr);
    // The button counts as down even without a target.
    EXPECT_TRUE(Pointer::IsDown());
    // The target is chosen at the press. An object that appears under a held pointer gets neither
    // the up nor a click.
    a->gameObject->SetActive(true);
    Send(PointerAction::Release, {0, 0});
    Frame();
    EXPECT_TRUE(a->events.empty());
}

// The device reaches the handlers: a finger's press, and a mouse's, come from SDL as they are
// (a finger also arrives as a synthetic mouse, which must not count as the mouse).
TEST(PointerDevices, TouchAndMouseFromTheDisplayReachTheHandlerAsSuch) {
    Runtime runtime;
    ASSERT_TRUE(Display::Open({true, 450, 800}));
    InputSystem::Current();  // listening to the display from now on
    GameObject* cam = CreateGameObject("Main Camera");
    cam->transform.localPosition = {0, 0, -10};
    cam->AddComponent<Camera>()->orthographicSize = 4;
    struct DeviceRecorder : Component, IPointerHandler {
        std::vector<PointerDevice> presses;
        void OnPointerDown(const PointerEventData& d) override { presses.push_back(d.device); }
    };
    GameObject* target = CreateGameObject("target");
    // The view is 4.5 x 8 units, so this box covers the whole screen and each press hits it.
    target->AddComponent<BoxCollider2D>()->size = {8, 8};
    auto* recorder = target->AddComponent<DeviceRecorder>();
    // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered out and a negative
    // value on failure.
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    // Pumping moves SDL's events into the input system; the step after it delivers them to
    // handlers. Both are needed, in this order.
    auto pump = [&] {
        bool quit = false;
        Display::PumpEvents(quit);
        runtime.Step(1 / 60.f);
    };
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL gives finger positions as fractions of the window, so 0.5, 0.5 is the pixel (225, 400)
    // used for the mouse events.
    finger.tfinger.x = 0.5f, finger.tfinger.y = 0.5f, finger.tfinger.fingerId = 7;
    push(finger);
    SDL_Event synthetic{};
    synthetic.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks mouse events it makes from touches with this id, which is how they are told from a
    // real mouse.
    synthetic.button.button = SDL_BUTTON_LEFT, synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.button.x = 225, synthetic.button.y = 400;
    push(synthetic);
    pump();
    // Ends the touch with the same finger id, so the mouse press that follows starts a new press.
    finger.type = SDL_FINGERUP;
    push(finger);
    pump();
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT, mouse.button.which = 0;
    mouse.button.x = 225, mouse.button.y = 400;
    push(mouse);
    pump();
    // Three downs were pushed and two arrive: the synthetic one adds no press of its own.
    EXPECT_EQ(recorder->presses, (std::vector<PointerDevice>{PointerDevice::Touch, PointerDevice::Mouse}));
    DestroyImmediate(target);
    DestroyImmediate(cam);
    Display::Close();
}

}  // namespace
}  // namespace bf
