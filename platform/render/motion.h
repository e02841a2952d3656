// How much the presentation may move. With reduced motion (the player's switch, or the browser's
// prefers-reduced-motion until they choose) effects keep to short, small bursts, nothing flashes
// across the screen, the camera does not shake and sweeps are quick. No rule reads it: cooldowns,
// bombs and turns count the same.
#pragma once

namespace bf {

class Motion {
public:
    static bool Reduced() { return s_Reduced; }
    static void SetReduced(bool reduced) { s_Reduced = reduced; }

    // What a burst may be with reduced motion: this many particles at most, this long at most.
    static constexpr int kReducedBurst = 6;
    static constexpr float kReducedLife = 0.3f;

private:
    static inline bool s_Reduced = false;
};

}  // namespace bf
