// Where things are on screen: for scripts pressing on named objects, and for tests.
#pragma once

#include <optional>
#include <string>

#include "platform/runtime/runtime.h"

namespace bf {

// The screen rectangle (pixels, y down) of a UI element; false for objects not on a canvas.
bool ScreenRectOf(const GameObject& obj, Rect& out);

// The screen point at the middle of an object: a UI element's rectangle centre; for a world
// object the centre of its sprites' or colliders' bounds (moved onto one of its colliders when
// the centre falls in a gap, as in an L-shaped piece), else its position; through the main
// camera. Nothing for a world object when there is no camera.
std::optional<Vector2> ScreenCenterOf(const GameObject& obj);

// Why a player could not tap the object at the screen point, or "" when a press there is the
// object's: the point is off the screen, under a dialog's dim or the loading overlay, or another
// element (the banner, a panel drawn over it) would take the press. A press that reaches the
// object, a part of it, or the element holding it is the object's; one that nothing takes is too.
std::string TapObstacle(const GameObject& obj, Vector2 screen);

}  // namespace bf
