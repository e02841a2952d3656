/*
 * Keeps one libnotify handle per notification id and brings the daemon's signals back to the game.
 * Connect stores the click callback and installs Show as the delivery hook. Show creates a handle,
 * and Pump runs the GLib main context, from which OnAction and OnClosed are called. They all share
 * one State without a lock, so they belong on one thread.
 */
#include "platform/services/desktop_notifications.h"

#include <libnotify/notify.h>

#include <map>

#include "platform/runtime/log.h"

namespace bf {
namespace {

struct State {
    bool initialised = false;
    std::function<void(int)> onOpen;
    // Kept until the daemon closes them, so their click still reaches us.
    std::map<int, NotifyNotification*> shown;
};

State& Desktop() {
    static State state;
    return state;
}

// Releases our reference and the map entry together; an id that is not there is ignored.
void Forget(int id) {
    auto& shown = Desktop().shown;
    if (auto it = shown.find(id); it != shown.end()) {
        g_object_unref(it->second);
        shown.erase(it);
    }
}

void OnAction(NotifyNotification*, char*, gpointer data) {
    const int id = GPOINTER_TO_INT(data);
    Log::Info("Notifications: the player opened {} from the desktop", id);
    if (Desktop().onOpen) Desktop().onOpen(id);
}

void OnClosed(NotifyNotification* n, gpointer data) {
    const int id = GPOINTER_TO_INT(data);
    // The handle is compared as well as the id, so a late "closed" from a replaced notification
    // cannot drop its successor.
    if (auto it = Desktop().shown.find(id); it != Desktop().shown.end() && it->second == n) Forget(id);
}

}  // namespace

void DesktopNotifications::Connect(std::function<void(int id)> onOpen) {
    Desktop().onOpen = std::move(onOpen);
    LocalNotifications::Get().show = [](const LocalNotification& n) { return Show(n); };
}

DesktopDelivery DesktopNotifications::Show(const LocalNotification& n) {
    State& s = Desktop();
    // A failed start leaves the flag false, so the next notification tries again.
    if (!s.initialised) s.initialised = notify_init("Brightfold");
    if (!s.initialised) return DesktopDelivery::Unavailable;
    Forget(n.id);  // a notification of the same id replaces the old one
    NotifyNotification* shown = notify_notification_new(n.title.c_str(), n.text.c_str(), "dialog-information");
    notify_notification_set_app_name(shown, "Brightfold");
    notify_notification_set_timeout(shown, NOTIFY_EXPIRES_DEFAULT);
    // The id travels inside the pointer value itself, so there is nothing to free and no free
    // function is given.
    notify_notification_add_action(shown, "default", "Play", OnAction, GINT_TO_POINTER(n.id), nullptr);
    g_signal_connect(shown, "closed", G_CALLBACK(OnClosed), GINT_TO_POINTER(n.id));
    GError* error = nullptr;
    if (!notify_notification_show(shown, &error)) {
        Log::Warning("Notifications: no desktop notification service answers ({})", error ? error->message : "no reason given");
        if (error) g_error_free(error);
        // This handle never reached the map, so its only reference is released here.
        g_object_unref(shown);
        return DesktopDelivery::Unavailable;
    }
    s.shown[n.id] = shown;
    return DesktopDelivery::Shown;
}

void DesktopNotifications::Pump() {
    if (!Desktop().initialised) return;
    // FALSE means do not wait: the loop handles what is pending and returns.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

void DesktopNotifications::Disconnect() {
    // The handles are released before libnotify is shut down.
    State& s = Desktop();
    while (!s.shown.empty()) Forget(s.shown.begin()->first);
    if (s.initialised) notify_uninit();
    s.initialised = false;
    s.onOpen = {};
    LocalNotifications::Get().show = {};
}

}  // namespace bf
