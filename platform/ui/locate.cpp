/*
 * Finds where an object is on screen and whether a tap there would reach it. ScreenCenterOf tries
 * the UI rectangle first and falls back to world bounds seen through the main camera. TapObstacle
 * takes such a point and asks the input system where a press would land, then compares the taker
 * with the object through the parent chain.
 */
#include "platform/ui/locate.h"

#include <algorithm>

#include "platform/physics/collider2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/input/input_system.h"
#include "platform/render/display.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace bf {
namespace {

bool SameOrWithin(const GameObject* a, const GameObject* b) {
    for (const GameObject* o = a; o; o = o->Parent())
        if (o == b) return true;
    return false;
}

std::string PointText(Vector2 p) { return "(" + std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)) + ")"; }

}  // namespace

std::string TapObstacle(const GameObject& obj, Vector2 p) {
    const std::string& name = obj.name;
    const Vector2 screen = Display::PixelSize();
    if (p.x < 0 || p.y < 0 || p.x >= screen.x || p.y >= screen.y)
        return "the centre of '" + name + "' " + PointText(p) + " is off the " + std::to_string(static_cast<int>(screen.x)) + " x " +
               std::to_string(static_cast<int>(screen.y)) + " screen";
    const PressLanding landing = InputSystem::Current().LandingAt(p);
    if (landing.blocked) return "'" + name + "' at " + PointText(p) + " is under a dialog or the loading overlay, which takes the tap";
    // Kinship counts both ways: a button's label is fine when the button takes the press, and so
    // is a panel when one of its children does. Either the handler or the element may match, and
    // null ones are skipped.
    for (const GameObject* taker : {landing.handler, landing.element})
        if (taker && (SameOrWithin(taker, &obj) || SameOrWithin(&obj, taker))) return "";
    const GameObject* taker = landing.handler ? landing.handler : landing.element;
    if (!taker) return "";  // nothing takes it: the tap does nothing, as it would for a player
    return "'" + name + "' at " + PointText(p) + " is covered by '" + taker->name + "', which would take the tap";
}

namespace {

// The empty start matters: the first rectangle is taken whole, so the origin does not leak into
// the bounds. Adding {20, 5, 10, 10} to {0, 0, 10, 10} gives {0, 0, 30, 15}.
void Grow(std::optional<Rect>& acc, Rect r) {
    if (!acc) {
        acc = r;
        return;
    }
    const float x0 = std::min(acc->x, r.x), y0 = std::min(acc->y, r.y);
    const float x1 = std::max(acc->x + acc->width, r.x + r.width), y1 = std::max(acc->y + acc->height, r.y + r.height);
    acc = Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool ScreenRectOf(const GameObject& obj, Rect& out) {
    const RectTransform* rt = obj.GetComponent<RectTransform>();
    if (!rt || !rt->RootCanvas()) return false;
    // Anchors or parents may have changed since the last layout pass, so the tree is synced before
    // its transforms are read.
    UiSystem::Current().SyncTreeOf(obj);
    return rt->ScreenRect(out);
}

std::optional<Vector2> ScreenCenterOf(const GameObject& obj) {
    if (Rect r; ScreenRectOf(obj, r)) return r.Center();
    const Camera* cam = Camera::main;
    if (!cam) return std::nullopt;
    std::vector<Collider2D*> colliders;
    obj.GetComponentsInChildren(colliders);
    // Disabled colliders must go before the overlap test below, or the point could be moved onto
    // one of them.
    std::erase_if(colliders, [](Collider2D* c) { return !c->IsActiveAndEnabled(); });
    std::optional<Rect> bounds;
    if (auto* sr = obj.GetComponent<SpriteRenderer>(); sr && sr->IsActiveAndEnabled())
        if (auto b = sr->WorldBounds()) Grow(bounds, *b);
    // The object's own sprite comes first, then its own collider; the children's bounds are merged
    // only when neither gave any, so a child that sticks out does not shift the centre.
    if (!bounds)
        if (auto* c = obj.GetComponent<Collider2D>(); c && c->IsActiveAndEnabled()) Grow(bounds, c->WorldBounds());
    if (!bounds) {
        std::vector<SpriteRenderer*> renderers;
        obj.GetComponentsInChildren(renderers);
        for (auto* r : renderers)
            if (auto b = r->WorldBounds()) Grow(bounds, *b);
        for (auto* c : colliders) Grow(bounds, c->WorldBounds());
    }
    Vector2 world = bounds ? bounds->Center() : obj.transform.Position().xy();
    // If no active collider contains the centre, the first one's centre is used instead; without
    // colliders the point stays where it is.
    if (!colliders.empty() &&
        std::none_of(colliders.begin(), colliders.end(), [&](Collider2D* c) { return c->OverlapPoint(world); }))
        world = colliders.front()->WorldCenter();
    const Vector3 s = cam->WorldToScreenPoint({world.x, world.y, 0});
    return Vector2{s.x, s.y};
}

}  // namespace bf
