// Reacts to the app gaining and losing focus: reports an opening from a daily reminder, and
// keeps the unfinished-game reminder three hours after the latest departure from an unfinished
// game. One object for the process (it survives screen changes).
#pragma once

#include <functional>
#include <optional>

#include "platform/services/local_notifications.h"

namespace bf {

class NotifyOnAppFocus {
public:
    static inline const std::string unfinishedText = "Complete your challenge to receive x2 diamond";

    static NotifyOnAppFocus& instance();
    // Drops the hooks (tests).
    static void Reset();

    // Whether the current saved game is completed; nothing when there is no current game. The
    // shell fills it (the profile is above this layer).
    std::function<std::optional<bool>()> currentGameCompleted;

    // Made once: runs CheckOpen.
    void Start();
    bool Started() const { return m_Started; }
    void OnApplicationFocus(bool hasFocus);
    // The notification the app was opened from, or none; logs the opening from a daily reminder
    // and clears it from the tray.
    std::optional<LocalNotification> CheckOpen();
    static void CancelGameReminder();

private:
    bool m_Started = false;
};

}  // namespace bf
