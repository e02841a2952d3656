/*
 * Maps between world units and output pixels for an orthographic view, and tracks which enabled
 * camera is `main`. Each conversion reads the transform's position and the display size afresh, so
 * nothing needs updating after a resize. Enabling and disabling keep the list and `main` in step.
 */
#include "platform/render/camera.h"

#include <vector>

#include "platform/render/display.h"

namespace bf {
namespace {
// Enabled cameras in enabling order, so `main` falls back to the next one.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

void Camera::OnEnable() {
    EnabledCameras().push_back(this);
    if (!main && isMain) main = this;
}

void Camera::OnDisable() {
    std::erase(EnabledCameras(), this);
    // Only losing the current main starts a search; `this` is already off the list, so it cannot
    // pick itself again.
    if (main == this) {
        main = nullptr;
        for (Camera* c : EnabledCameras())
            if (c->isMain) {
                main = c;
                break;
            }
    }
}

Vector2 Camera::ScreenSize() const { return Display::PixelSize(); }

float Camera::Aspect() const {
    const Vector2 s = ScreenSize();
    return s.x / s.y;
}

float Camera::PixelsPerUnit() const {
    const float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    return ScreenSize().y / (2 * size);
}

Rect Camera::WorldView() const {
    const Vector3 p = transform().Position();
    const float h = orthographicSize, w = h * Aspect();
    return {p.x - w, p.y - h, 2 * w, 2 * h};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector2 size = ScreenSize();
    const Vector3 p = transform().Position();
    // With size 5 on an 800-pixel screen a unit is 80 pixels, so screen y 0 lies 400 / 80 = 5
    // units above the centre.
    const float ppu = PixelsPerUnit();
    return {p.x + (screen.x - size.x * 0.5f) / ppu, p.y - (screen.y - size.y * 0.5f) / ppu, p.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector2 size = ScreenSize();
    const Vector3 p = transform().Position();
    const float ppu = PixelsPerUnit();
    return {size.x * 0.5f + (world.x - p.x) * ppu, size.y * 0.5f - (world.y - p.y) * ppu, world.z - p.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const Vector2 size = ScreenSize();
    return ScreenToWorldPoint({v.x * size.x, (1 - v.y) * size.y, v.z});
}

}  // namespace bf
