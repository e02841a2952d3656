// The presentation layer's commands for the headless script runner:
//   {"press"|"move"|"release": {"world": [x, y]} | {"screen": [x, y]} | {"object": NAME}}
//                            a mouse's event; with "touch": true beside the target, a finger's
//   {"tap": target}          press, one frame, release, one frame; an object a player could not
//                            tap there (off the screen, covered) is an error
//   {"screenshot": FILE}     draws a frame offscreen and saves it as PNG
//   {"type": TEXT}           types into the focused text field
//   {"resize": [w, h]}       resizes the window (screen shape)
// and the dump section "pointer" ({"position": [x, y], "down": bool, "touch": bool}).
#pragma once

#include <optional>
#include <string>

#include "platform/render/display.h"
#include "platform/runtime/math.h"
#include "platform/runtime/script_registry.h"

namespace bf {

void RegisterPresentationScriptCommands();

struct PointerTarget {
    Vector2 position;  // screen pixels
    PointerDevice device = PointerDevice::Mouse;
};

// A pointer target of a command as a screen point and device, or an error message in `error`.
std::optional<PointerTarget> ResolvePointerTarget(const Json& target, std::string& error);

}  // namespace bf
