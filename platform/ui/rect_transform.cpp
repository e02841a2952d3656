/*
 * Computes UI rectangles from anchors and writes the result into Transforms. Sizes come down from
 * the parent: Size() climbs the chain on demand, while SyncWithin is handed the parent's size and
 * returns its own for the children, so parents must be synced before them. Sync remembers the last
 * anchored position, local position and reference point to tell which side was changed since. The
 * screen queries use the Transform, so they show the state of the latest sync.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/render/display.h"
#include "platform/ui/canvas.h"

namespace bf {
namespace {
bool IsRootCanvasObject(const GameObject& obj) {
    const Canvas* c = obj.GetComponent<Canvas>();
    return c && c->IsRoot();
}
}  // namespace

RectTransform* RectTransform::ParentRect() const {
    GameObject* parent = gameObject->Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    // The walk goes on past the first hit, so the topmost canvas wins over nested ones.
    for (GameObject* o = gameObject; o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

Vector2 RectTransform::Size() const {
    if (IsRootCanvasObject(*gameObject)) {
        const Canvas* c = gameObject->GetComponent<Canvas>();
        if (c->renderMode == CanvasRenderMode::ScreenSpace) {
            const Vector2 screen = Display::PixelSize();
            const float s = c->ScaleFactor();
            // A screen of zero size gives a scale of 0; dividing by 1 instead avoids infinite
            // sizes.
            return screen / (s > 0 ? s : 1);
        }
        return sizeDelta;
    }
    const RectTransform* parent = ParentRect();
    return parent ? SizeWithin(parent->Size()) : sizeDelta;
}

Vector2 RectTransform::SizeWithin(Vector2 ps) const {
    // With anchors 0 to 1 in a 1080 wide parent and sizeDelta.x = -40, the width is 1080 * 1 - 40
    // = 1040.
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Rect RectTransform::LocalRect() const {
    const Vector2 s = Size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::SetSize(Vector2 size) {
    const Vector2 current = Size();
    // Only the difference is added, so the anchored share of the size stays out of it: going from
    // 1040 to 500 turns a sizeDelta of -40 into -580, and 1080 - 580 = 500.
    sizeDelta = sizeDelta + (size - current);
}

Vector2 RectTransform::AnchorReference(const RectTransform& parent, Vector2 parentSize) const {
    const Rect p{-parent.pivot.x * parentSize.x, -parent.pivot.y * parentSize.y, parentSize.x, parentSize.y};
    const Vector2 a0{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    const Vector2 a1{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    // The pivot picks a point between the two anchors. In a 400 wide parent with a central pivot,
    // anchors 0 and 1 lie at -200 and 200, so pivot.x = 0.5 gives 0.
    return {a0.x + (a1.x - a0.x) * pivot.x, a0.y + (a1.y - a0.y) * pivot.y};
}

void RectTransform::Sync() {
    const RectTransform* parent = ParentRect();
    SyncWithin(parent, parent ? parent->Size() : Vector2{});
}

Vector2 RectTransform::SyncWithin(const RectTransform* parent, Vector2 parentSize) {
    if (IsRootCanvasObject(*gameObject)) {
        gameObject->GetComponent<Canvas>()->FitToScreen();
        return Size();
    }
    if (!parent) return sizeDelta;
    Vector3& local = transform().localPosition;
    const Vector2 ref = AnchorReference(*parent, parentSize);
    // A changed anchoredPosition wins over a moved Transform. Subtracting the old reference keeps
    // the tween's offset when the parent resized too: a move to 50 under reference 0 gives 50, and
    // a new reference of 100 puts the element at 150.
    if (m_Synced && anchoredPosition == m_LastAnchored && local.xy() != m_LastLocal.xy()) {
        // Moved through its Transform (a tween): the anchored position follows.
        anchoredPosition = local.xy() - m_LastReference;
    } else if (!m_Synced && anchoredPosition == Vector2{} && local.xy() != Vector2{}) {
        // Placed through its Transform before its first layout (a fresh copy from the pool put
        // at a point): it stays there, as a copy that was laid out before does.
        anchoredPosition = local.xy() - ref;
    }
    local.x = ref.x + anchoredPosition.x;
    local.y = ref.y + anchoredPosition.y;
    m_Synced = true;
    // Recorded after the write above, so the next sync does not take this layout's own change for
    // an outside move.
    m_LastAnchored = anchoredPosition;
    m_LastLocal = local;
    m_LastReference = ref;
    return SizeWithin(parentSize);
}

Affine2D RectTransform::LocalToScreen() const {
    const Canvas* canvas = RootCanvas();
    if (!canvas) return {};
    return canvas->WorldToScreen() * Affine2D::FromTransform(transform());
}

bool RectTransform::ScreenRect(Rect& out) const {
    if (!RootCanvas()) return false;
    const Affine2D m = LocalToScreen();
    const Rect r = LocalRect();
    const Vector2 pts[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x + r.width, r.y + r.height}),
                            m.Apply({r.x, r.y + r.height})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    // Rotation and the y flip can make any corner the extreme one, so all four are compared.
    for (auto& p : pts) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
    const Affine2D m = LocalToScreen();
    if (!m.Invertible()) return false;
    local = m.Inverse().Apply(screen);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 p;
    // The canvas check is needed because LocalToScreen answers identity without one, which would
    // invert without complaint.
    if (!RootCanvas() || !ScreenToLocal(screen, p)) return false;
    return LocalRect().Contains(p);
}

}  // namespace bf
