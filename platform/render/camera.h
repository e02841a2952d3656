// The orthographic 2D camera. It looks along +z at its transform's x and y; `orthographicSize`
// is half the visible height in world units, and the aspect follows the display every frame.
// Screen points are output pixels, origin top-left, y down; a screen point's z is the depth
// in front of the camera.
#pragma once

#include "platform/physics/layers.h"
#include "platform/runtime/runtime.h"

namespace bf {

class Camera : public Component {
public:
    // The first enabled camera with `isMain`, or null.
    static inline Camera* main = nullptr;

    float orthographicSize = 5;
    Color backgroundColor = Color::Hex(0x1b2140);
    bool isMain = true;
    // Layers whose colliders receive pointer events through this camera.
    int eventMask = Layers::kDefaultMask;

    float Aspect() const;             // screen width / height
    Vector2 ScreenSize() const;       // output pixels
    float PixelsPerUnit() const;      // screen pixels per world unit
    Rect WorldView() const;           // visible world rectangle (x, y = bottom-left)

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;  // viewport 0..1, origin bottom-left

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace bf
