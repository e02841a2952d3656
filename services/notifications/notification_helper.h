// The game's face on the local-notification service: one channel, registered before the first
// notification; scheduling that replaces a notification of the same id; cancelling.
#pragma once

#include <chrono>
#include <string>

#include "platform/services/local_notifications.h"

namespace bf {

class NotificationHelper {
public:
    static inline const std::string channelIdDefault = "general_channel";
    static inline const std::string smallIcon = "small_icon";

    // Registers the channel once per process.
    static void Initialize();
    static void RegisterChannel(const std::string& id, const std::string& name, NotificationImportance importance,
                                const std::string& description);
    // A negative id hands the notification to the service with an id of its choosing.
    static void ScheduleNotification(const std::string& title, const std::string& text, SystemTime fireTime, int notificationID,
                                     const std::string& channel);
    static void ScheduleRepeatNotification(const std::string& title, const std::string& text, SystemTime fireTime,
                                           std::chrono::seconds repeatInterval, int notificationID, const std::string& channel);
    static NotificationStatus GetStatus(int id);
    // Sends, updates, or clears the tray and updates, by the status of that id.
    static void CheckAndSend(const LocalNotification& notification, const std::string& channel, int notificationID);
    static void Cancel(int notificationID);
    static void CancelDisplayed(int notificationID);

    static inline bool isInit = false;
};

}  // namespace bf
