// Canvases: the roots of UI trees. A screen canvas scales its reference resolution (portrait
// 1080 x 1920) so that the whole of it fits the screen: it matches the width on shapes taller
// than the reference and the height on wider ones, and the root rectangle grows on the other
// axis. Every screen, dialog and overlay uses this one rule, so a layout made for the reference
// is whole on every shape. A world canvas lives in world units, drawn through the main camera
// after the world's sprites. Opacity groups fade and lock a subtree.
#pragma once

#include "platform/render/camera.h"
#include "platform/render/renderer2d.h"
#include "platform/ui/rect_transform.h"

namespace bf {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

class Canvas : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    Vector2 referenceResolution{1080, 1920};
    int sortingOrder = 0;          // among the canvases of one screen
    // World canvases receive the pointer only through an event camera.
    Ref<Camera> eventCamera;

    // Screen pixels per canvas unit (screen canvases); 1 for world canvases.
    float ScaleFactor() const;
    // Screen pixels per canvas unit as drawn (world canvases: through the camera).
    float PixelsPerUnit() const;
    // The map from the canvas's world space (screen canvases: pixels y up) to the screen.
    Affine2D WorldToScreen() const;
    bool IsRoot() const;
    unsigned long Submission() const { return m_Submission; }

    // Screen pixels (y down) to the canvas's UI world space and back.
    Vector2 ScreenToCanvasWorld(Vector2 screen) const;
    Vector2 CanvasWorldToScreen(Vector2 world) const;

    // Fits the root rectangle and transform to the screen (screen canvases).
    void FitToScreen();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    unsigned long m_Submission = 0;
};

class CanvasGroup : public Component, public IColorTarget {
public:
    float alpha = 1;
    Color GetColor() const override { return {1, 1, 1, alpha}; }
    void SetColor(Color c) override { alpha = c.a; }
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Clips the drawing and the pointer of its children to its rectangle.
class RectMask : public Component {};

}  // namespace bf
