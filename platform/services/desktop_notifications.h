// Shows delivered notifications on the desktop through the freedesktop notification service
// (libnotify over D-Bus). Clicking one (its default action) opens the game from it.
#pragma once

#include <functional>

#include "platform/services/local_notifications.h"

namespace bf {

class DesktopNotifications {
public:
    // Fills LocalNotifications::show; `onOpen` gets the id of a notification the player clicked.
    static void Connect(std::function<void(int id)> onOpen);
    // Shows one notification: Unavailable when no notification daemon answers.
    static DesktopDelivery Show(const LocalNotification& notification);
    // Hands the clicks the daemon sent to `onOpen`; call once a frame.
    static void Pump();
    static void Disconnect();
};

}  // namespace bf
