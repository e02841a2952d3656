// Where things are on screen: for scripts pressing on named objects, and for tests.
#pragma once

#include <optional>

#include "platform/runtime/runtime.h"

namespace bf {

// The screen rectangle (pixels, y down) of a UI element; false for objects not on a canvas.
bool ScreenRectOf(const GameObject& obj, Rect& out);

// The screen point at the middle of an object: a UI element's rectangle centre; for a world
// object the centre of its sprites' or colliders' bounds (moved onto one of its colliders when
// the centre falls in a gap, as in an L-shaped piece), else its position; through the main
// camera. Nothing for a world object when there is no camera.
std::optional<Vector2> ScreenCenterOf(const GameObject& obj);

}  // namespace bf
