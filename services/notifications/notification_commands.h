// The notification service in the headless script runner.
#pragma once

namespace bf {

// Runner command {"notifications": {"advance": SECONDS, "open": ID, "list": true}}, each key
// optional, applied in that order: "advance" moves the service's clock on and delivers what has
// come due; "open" opens the app from notification ID, as its desktop action or the launch option
// --from-notification would, and the app regains the focus; "list" prints the schedule and the
// tray. Dump section "notifications": the service's time, the channels, the schedule and the tray
// by id, each with its fire time and the seconds from now ("inSeconds").
void RegisterNotificationScriptCommands();

// Opens the app from a notification: marks it as the one opened from and, when the focus watcher
// runs, lets it check at once.
void OpenFromNotification(int id);

}  // namespace bf
