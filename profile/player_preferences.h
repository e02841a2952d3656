// The player's own settings that live in the profile ("preferences" of "USER_DATA"): how the game
// is laid out for one hand, how large the held pieces are drawn, how much moves and shakes, and
// whether it speaks. Each is a switch in Settings' "ACCESSIBILITY" section; none changes a rule.
#pragma once

#include <functional>
#include <optional>

#include "platform/runtime/callback_list.h"
#include "platform/storage/json_mapper.h"

namespace bf {

struct PlayerPreferences {
    bool left_handed = false;            // the hold tray and the booster bar mirrored
    bool larger_pieces = false;          // held pieces drawn up to their slot's size
    std::optional<bool> reduced_motion;  // none: as the device asks (prefers-reduced-motion)
    bool spoken_board = false;           // each drop is said aloud
    std::optional<bool> vibration;       // none: on, unless the device asks for reduced motion
};
BF_JSON_RECORD(PlayerPreferences, left_handed, larger_pieces, reduced_motion, spoken_board, vibration)

// Reads and changes the preferences of the profile in memory; a change is saved at once and the
// platform's switches (less motion, the buzz) and every listener follow it.
class Preferences {
public:
    static const PlayerPreferences& Get();
    // Less motion: the player's choice, or, until they make one, what the device asks for.
    static bool ReducedMotion();
    // A buzz on a placement and a clear: the player's choice, or on unless the device asks for
    // less motion.
    static bool Vibration();

    // Changes the preferences, saves the profile and tells the listeners.
    static void Change(const std::function<void(PlayerPreferences&)>& change);
    // Sets the platform's switches from the profile (after it was loaded or replaced).
    static void Apply();

    static inline CallbackList<void()> onChanged;
};

}  // namespace bf
