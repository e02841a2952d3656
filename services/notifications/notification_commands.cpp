/*
 * Lets scripts drive the notification service and inspect it. A command is checked for its shape
 * and keys, then its parts act on the one LocalNotifications object in a fixed order: clock,
 * opening, listing. The dump reads that same object, so it shows what earlier commands did.
 * Opening leaves a mark in the service, which the focus watcher picks up through CheckOpen.
 */
#include "services/notifications/notification_commands.h"

#include <chrono>
#include <cmath>
#include <iostream>

#include "platform/runtime/script_registry.h"
#include "services/notifications/notify_on_app_focus.h"

namespace bf {
namespace {

Json NotificationJson(const LocalNotification& n, SystemTime now) {
    // "inSeconds" is rounded to the nearest second and turns negative once the fire time has
    // passed: 89.6 s ahead gives 90, 30 s ago gives -30.
    return Json{{"title", n.title},
                {"text", n.text},
                {"channel", n.channel},
                {"smallIcon", n.smallIcon},
                {"fireTime", std::chrono::duration_cast<std::chrono::seconds>(n.fireTime.time_since_epoch()).count()},
                {"inSeconds", std::llround(std::chrono::duration<double>(n.fireTime - now).count())},
                {"repeatSeconds", n.repeatInterval.count()}};
}

Json NotificationsDump() {
    LocalNotifications& service = LocalNotifications::Get();
    // Read once, so that all entries in one dump are measured from the same instant.
    const SystemTime now = service.Now();
    Json channels = Json::array();
    for (const auto& c : service.Channels())
        channels.push_back(
            {{"id", c.id}, {"name", c.name}, {"importance", static_cast<int>(c.importance)}, {"description", c.description}});
    Json scheduled = Json::object();
    for (const auto& n : service.Scheduled()) scheduled[std::to_string(n.id)] = NotificationJson(n, now);
    Json tray = Json::object();
    for (const auto& t : service.Tray()) {
        Json e = NotificationJson(t.notification, now);
        e["desktop"] = DesktopDeliveryName(t.desktop);
        tray[std::to_string(t.notification.id)] = std::move(e);
    }
    return Json{{"now", std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count()},
                {"file", service.FilePath().string()},
                {"setAside", service.SetAsidePath().string()},
                {"channels", channels},
                {"scheduled", scheduled},
                {"tray", tray}};
}

std::string NotificationsCommand(const Json& arg) {
    if (!arg.is_object()) return "notifications expects an object with \"advance\", \"open\" or \"list\"";
    // Unknown keys are refused before anything is applied. Values are checked step by step, so a
    // bad "open" is reported after "advance" has already moved the clock.
    for (auto it = arg.begin(); it != arg.end(); ++it)
        if (it.key() != "advance" && it.key() != "open" && it.key() != "list")
            return "notifications: unknown key \"" + it.key() + "\" (advance, open, list)";
    if (arg.contains("advance")) {
        // Up to ten years: far past any reminder, far from overflowing the clock.
        const auto seconds = ScriptNumber(arg["advance"], 0, 10.0 * 366 * 24 * 3600);
        if (!seconds) return "notifications.advance expects seconds from 0 to ten years";
        // The cast drops the fraction: 1.9 advances by 1 second, 0.5 by none.
        LocalNotifications::Get().Advance(std::chrono::seconds(static_cast<long long>(*seconds)));
        LocalNotifications::Get().Deliver();
    }
    if (arg.contains("open")) {
        const auto id = ScriptInt(arg["open"]);
        if (!id) return "notifications.open expects a notification id (a whole number)";
        OpenFromNotification(*id);
    }
    if (arg.contains("list")) {
        if (!arg["list"].is_boolean()) return "notifications.list expects true";
        if (arg["list"].get<bool>())
            RunNotificationsViewer(LocalNotifications::Get().FilePath().parent_path(), std::cout, std::cerr);
    }
    return "";
}

}  // namespace

void OpenFromNotification(int id) {
    // The mark must be set before CheckOpen, which takes it from the service. If the watcher has
    // not started, the CheckOpen run by its Start finds the mark.
    LocalNotifications::Get().SetOpenedFrom(id);
    if (NotifyOnAppFocus::instance().Started()) NotifyOnAppFocus::instance().CheckOpen();
}

void RegisterNotificationScriptCommands() {
    ScriptRegistry::AddCommand("notifications", NotificationsCommand);
    ScriptRegistry::AddDumpSection("notifications", NotificationsDump);
}

}  // namespace bf
