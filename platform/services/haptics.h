// A short buzz the player feels on a placement and a clear. One header, two bodies: on the desktop
// SDL's rumble on every game controller that has one (haptics_native.cpp); in a phone's browser
// the Vibration API, and the Gamepad API's rumble on a pad that has it (haptics_web.cpp). The
// player's switch turns it off; a headless run (and every test) records the pulses instead.
#pragma once

#include <vector>

namespace bf {

class Haptics {
public:
    enum class Kind { Placement, Clear };
    struct Pulse {
        float strength;  // 0..1
        int milliseconds;
    };
    // What each kind feels like: a light tap for a placement, a firmer buzz for a clear.
    static constexpr Pulse kPlacement{0.35f, 40}, kClear{0.8f, 120};

    // The window's game buzzes; a headless run records (the default).
    static void Start(bool recording) { s_Recording = recording; }
    // The player's switch (the profile's preferences).
    static void SetEnabled(bool enabled) { s_Enabled = enabled; }
    static bool Enabled() { return s_Enabled; }

    // Nothing while the switch is off.
    static void Play(Kind kind);

    // What was played, oldest first.
    static const std::vector<Kind>& History() { return s_History; }
    static void ClearHistory() { s_History.clear(); }

private:
    // The device's body.
    static void PlayOnDevice(Pulse pulse);

    static inline bool s_Recording = true, s_Enabled = true;
    static inline std::vector<Kind> s_History;
};

}  // namespace bf
