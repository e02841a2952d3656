/*
 * Reads and edits the settings record inside the loaded profile; a change is made in place, saved,
 * pushed to the motion and haptics switches and only then announced, so a listener already finds
 * the new state everywhere.
 */
#include "profile/player_preferences.h"

#include "platform/render/motion.h"
#include "platform/services/haptics.h"
#include "platform/services/os.h"
#include "profile/user.h"

namespace bf {

const PlayerPreferences& Preferences::Get() { return User::data().preferences; }

bool Preferences::ReducedMotion() { return Get().reduced_motion.value_or(Os::DeviceAsksReducedMotion()); }

bool Preferences::Vibration() { return Get().vibration.value_or(!Os::DeviceAsksReducedMotion()); }

void Preferences::Change(const std::function<void(PlayerPreferences&)>& change) {
    change(User::data().preferences);
    User::Save();
    Apply();
    if (!onChanged.Empty()) onChanged.Invoke();
}

void Preferences::Apply() {
    Motion::SetReduced(ReducedMotion());
    Haptics::SetEnabled(Vibration());
}

}  // namespace bf
