// The browser's buzz: the Vibration API on a phone, and the Gamepad API's dual rumble on a pad
// that has a motor (SDL's own rumble does not reach the browser's pads).
#include <emscripten.h>

#include "platform/services/haptics.h"

namespace bf {
namespace {

// clang-format off
EM_JS(void, BrowserBuzz, (double strength, int milliseconds), {
    if (typeof navigator === "undefined") return;
    if (navigator.vibrate) navigator.vibrate(milliseconds);
    if (!navigator.getGamepads) return;
    for (const pad of navigator.getGamepads()) {
        const motor = pad && pad.vibrationActuator;
        if (motor && motor.playEffect)
            motor.playEffect("dual-rumble", { duration: milliseconds, strongMagnitude: strength, weakMagnitude: strength }).catch(() => {});
    }
});
// clang-format on

}  // namespace

void Haptics::PlayOnDevice(Pulse pulse) { BrowserBuzz(pulse.strength, pulse.milliseconds); }

}  // namespace bf
