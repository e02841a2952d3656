// UI layout: an element's rectangle from anchors (fractions of the parent rectangle), a pivot,
// a size delta and an anchored position (the pivot's offset from the anchor reference point),
// in canvas units with y up. The element's Transform carries the result: its localPosition is
// kept in step with `anchoredPosition` (whichever was changed last wins), so transform tweens
// move UI elements too, and its scale and rotation apply about the pivot.
#pragma once

#include "platform/physics/affine2d.h"
#include "platform/runtime/runtime.h"

namespace bf {

class Canvas;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition;

    // Anchors and offsets in one call, for layout code.
    RectTransform& Anchor(Vector2 min, Vector2 max) { anchorMin = min, anchorMax = max; return *this; }
    RectTransform& Stretch() { return Anchor({0, 0}, {1, 1}), sizeDelta = {0, 0}, *this; }

    // Size in canvas units (parent size times the anchor span, plus sizeDelta).
    Vector2 Size() const;
    // The rectangle in the element's own space: the pivot at the origin.
    Rect LocalRect() const;
    void SetSize(Vector2 size);  // sizeDelta for the wanted size under the current anchors

    // The element's local space to screen pixels (y down), or identity when not on a canvas.
    Affine2D LocalToScreen() const;
    // Screen-pixel bounds of the rectangle; false when the element is not on a canvas.
    bool ScreenRect(Rect& out) const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // A screen point in the element's local space; false when the map cannot be inverted.
    bool ScreenToLocal(Vector2 screen, Vector2& local) const;

    RectTransform* ParentRect() const;
    Canvas* RootCanvas() const;

    // Brings the Transform and `anchoredPosition` in step; the UI system calls it top-down
    // every frame, before input and before drawing. A move of the Transform alone (a tween, or
    // a placement before the first layout) is kept: the anchored position follows it.
    void Sync();
    // Sync for a pass over a tree that knows the parent (its RectTransform, or null) and the
    // parent's size; answers this element's size for its children.
    Vector2 SyncWithin(const RectTransform* parent, Vector2 parentSize);

private:
    Vector2 SizeWithin(Vector2 parentSize) const;
    Vector2 AnchorReference(const RectTransform& parent, Vector2 parentSize) const;
    bool m_Synced = false;
    Vector2 m_LastAnchored;
    Vector3 m_LastLocal;
    Vector2 m_LastReference;
};

}  // namespace bf
