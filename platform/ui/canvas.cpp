/*
 * Ties a canvas to the UI system and to the screen. Enabling takes a fresh submission number and
 * adds the canvas to UiSystem; disabling removes it. ScaleFactor feeds both PixelsPerUnit and
 * FitToScreen, while WorldToScreen is the one map behind both point conversions, applied forwards
 * or inverted, so the two undo each other.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/display.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_system.h"

namespace bf {

void Canvas::Awake() {
    if (!gameObject->GetComponent<RectTransform>()) gameObject->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    auto& ui = UiSystem::Current();
    m_Submission = ui.NextSubmission();
    ui.Add(*this);
}

void Canvas::OnDisable() { UiSystem::Current().Remove(*this); }

bool Canvas::IsRoot() const {
    for (GameObject* o = gameObject->Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::ScaleFactor() const {
    if (renderMode == CanvasRenderMode::WorldSpace) return 1;
    const Vector2 screen = Display::PixelSize();
    const float rw = referenceResolution.x > 0 ? referenceResolution.x : 1080;
    const float rh = referenceResolution.y > 0 ? referenceResolution.y : 1920;
    // The smaller ratio keeps both reference axes on screen: 1536 x 2048 against 1080 x 1920 gives
    // min(1.42, 1.07) = 1.07, which leaves the root 1440 units wide.
    return std::min(screen.x / rw, screen.y / rh);
}

float Canvas::PixelsPerUnit() const {
    if (renderMode == CanvasRenderMode::ScreenSpace) return ScaleFactor();
    const Camera* cam = Camera::main;
    const Vector3 s = transform().LossyScale();
    return (cam ? cam->PixelsPerUnit() : 1) * std::fabs(s.y);
}

Affine2D Canvas::WorldToScreen() const {
    if (renderMode == CanvasRenderMode::ScreenSpace) return {1, 0, 0, -1, 0, Display::PixelSize().y};
    if (const Camera* cam = Camera::main) return bf::WorldToScreen(*cam);
    return {};
}

Vector2 Canvas::ScreenToCanvasWorld(Vector2 screen) const { return WorldToScreen().Inverse().Apply(screen); }

Vector2 Canvas::CanvasWorldToScreen(Vector2 world) const { return WorldToScreen().Apply(world); }

void Canvas::FitToScreen() {
    if (renderMode != CanvasRenderMode::ScreenSpace || !IsRoot()) return;
    const Vector2 screen = Display::PixelSize();
    const float s = ScaleFactor();
    if (auto* rt = gameObject->GetComponent<RectTransform>()) {
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = screen / s;
    }
    // With a central pivot, scale s and a position at half the screen, the rectangle spans 0 to
    // the screen size in world pixels, the space whose y WorldToScreen flips.
    transform().localRotation = 0;
    transform().localScale = {s, s, 1};
    transform().SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
}

}  // namespace bf
