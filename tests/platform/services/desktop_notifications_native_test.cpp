// Delivery through the real freedesktop protocol: a private session bus with a small stand-in
// notification daemon on it, which records what it is sent and clicks the notification.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/services/desktop_notifications.h"
#include "platform/services/local_notifications.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

// GDBus checks incoming calls against this description before it hands them to OnCall, so the
// argument types of Notify must stay in step with the format string used there to unpack them.
constexpr const char* kInterface = R"(<node><interface name="org.freedesktop.Notifications">
  <method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/></method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="GetServerInformation"><arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/><arg type="s" direction="out"/></method>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
</interface></node>)";

// The daemon runs on a thread and main context of its own: the game's calls to it are synchronous.
struct StandInDaemon {
    // Guards the three strings below, which the daemon's thread writes and the test's thread
    // reads.
    std::mutex mutex;
    std::string summary, body, firstAction;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::thread thread;
    bool owned = false;

    // Runs on the daemon's thread, because the object is registered while that thread's own
    // context is the default. Each branch answers the invocation exactly once; without an answer
    // the caller's synchronous call would block until it timed out.
    static void OnCall(GDBusConnection* connection, const char*, const char*, const char*, const char* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        auto* d = static_cast<StandInDaemon*>(self);
        const std::string name = method;
        if (name == "Notify") {
            const char *app, *icon, *summary, *body;
            guint32 replaces;
            GVariantIter* actions;
            GVariant* hints;
            gint32 timeout;
            // The "&s" strings are borrowed from parameters and must not be freed. The "as"
            // iterator and the "@a{sv}" value are new references, so both are released below.
            g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                          &timeout);
            const char* action = nullptr;
            std::string first;
            // The protocol lists actions as pairs of key and label, so the first entry is a key.
            // With an empty list the string stays empty instead of being built from a null
            // pointer.
            if (g_variant_iter_next(actions, "&s", &action)) first = action;
            g_variant_iter_free(actions);
            g_variant_unref(hints);
            {
                std::lock_guard lock(d->mutex);
                // Copied into std::string members, as the borrowed pointers are good only while
                // parameters lives.
                d->summary = summary, d->body = body, d->firstAction = first;
            }
            // The reply goes out before the click signal because it is how the client learns the
            // id 7, which the signal then names.
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7u));
            // The player clicks it at once.
            g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                          "ActionInvoked", g_variant_new("(us)", 7u, "default"), nullptr);
        } else if (name == "GetCapabilities") {
            const char* caps[] = {"actions", "body", nullptr};
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
        } else if (name == "GetServerInformation") {
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "stand-in", "test", "1", "1.2"));
        } else {
            // Reached by CloseNotification, which has no result; null makes an empty reply.
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }

    // Starts the thread and blocks until it has tried to connect and to take the notification
    // name. Returns false if either failed, so the test can stop before it sends anything.
    bool Start(const std::string& address) {
        std::mutex ready;
        std::condition_variable cv;
        bool done = false;
        thread = std::thread([&, address] {
            context = g_main_context_new();
            // Must come before the connection and the registration: GDBus delivers method calls to
            // the context that was the thread's default when the object was registered.
            g_main_context_push_thread_default(context);
            loop = g_main_loop_new(context, FALSE);
            GError* error = nullptr;
            // Opens a connection of the daemon's own, not the one GLib shares across the process,
            // so the game's calls really travel over the bus. The message bus flag makes it
            // perform the greeting a bus expects of its clients.
            GDBusConnection* bus =
                g_dbus_connection_new_for_address_sync(address.c_str(),
                                                       GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                       nullptr, nullptr, &error);
            if (bus) {
                GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kInterface, nullptr);
                static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
                // The object is registered before the name is requested, so whoever finds the name
                // on the bus also finds the object behind it.
                g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", info->interfaces[0], &vtable, this,
                                                  nullptr, nullptr);
                GVariant* reply =
                    g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
                                                nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
                owned = reply != nullptr;
                if (reply) g_variant_unref(reply);
                g_dbus_node_info_unref(info);
            }
            if (error) g_error_free(error);
            {
                // Reached on failure as well, otherwise Start would wait forever when there is no
                // bus.
                std::lock_guard lock(ready);
                done = true;
            }
            cv.notify_one();
            // Without the name the loop is not run and the thread goes straight to its cleanup.
            if (owned) g_main_loop_run(loop);
            if (bus) g_object_unref(bus);
            g_main_context_pop_thread_default(context);
        });
        std::unique_lock lock(ready);
        // The predicate covers the case where the thread is done before the wait begins.
        cv.wait(lock, [&] { return done; });
        return owned;
    }

    // Asks the loop to quit, joins the thread and only then drops the loop and context, which the
    // thread uses until it ends. If Start was never called, all of them are empty and nothing
    // happens.
    ~StandInDaemon() {
        if (loop) {
            g_main_context_invoke(
                context,
                [](gpointer l) {
                    g_main_loop_quit(static_cast<GMainLoop*>(l));
                    return G_SOURCE_REMOVE;
                },
                loop);
        }
        if (thread.joinable()) thread.join();
        if (loop) g_main_loop_unref(loop);
        if (context) g_main_context_unref(context);
    }
};

TEST(DesktopNotifications, ADaemonOnTheSessionBusShowsTheNotificationAndItsClickOpensTheGame) {
    // A private bus, so the test needs nothing of the machine's session but the bus daemon itself.
    if (!std::filesystem::exists("/usr/bin/dbus-daemon")) GTEST_SKIP() << "no dbus-daemon";
    // With --fork the bus detaches and outlives the pipe, so its pid has to be read from the
    // output for the kill at the end. Both values go to descriptor 1, the address on the first
    // line and the pid on the second.
    FILE* started = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    ASSERT_NE(started, nullptr);
    char address[512] = {}, pid[32] = {};
    ASSERT_TRUE(fgets(address, sizeof address, started));
    ASSERT_TRUE(fgets(pid, sizeof pid, started));
    pclose(started);
    std::string bus = address;
    // Cuts the line break that fgets keeps: for "abc\n" the last other character is at 2, so
    // everything from 3 on is erased.
    bus.erase(bus.find_last_not_of("\n") + 1);
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because setenv may invalidate the pointer from getenv. After this, old only tells
    // whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    {
        // The inner scope ends the daemon and its connection before the bus itself is killed.
        StandInDaemon daemon;
        ASSERT_TRUE(daemon.Start(bus));
        int opened = -1;
        DesktopNotifications::Connect([&](int id) { opened = id; });
        const LocalNotification n{
            10001, "Brightfold \U0001F48E\U0001F48E\U0001F48E", "Tap Here to Play now!", "small_icon", "general_channel", {}, {}};
        EXPECT_EQ(DesktopNotifications::Show(n), DesktopDelivery::Shown);
        // The click is a signal of its own and may arrive after Show has returned, so this pumps
        // for up to 200 × 10 ms = 2 s and stops as soon as an id comes in.
        for (int i = 0; i < 200 && opened < 0; ++i) {
            DesktopNotifications::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The daemon only knows the notification as 7, so the client has to map that back to the
        // game's id 10001.
        EXPECT_EQ(opened, 10001);
        std::lock_guard lock(daemon.mutex);
        EXPECT_EQ(daemon.summary, n.title);
        EXPECT_EQ(daemon.body, n.text);
        EXPECT_EQ(daemon.firstAction, "default");
        DesktopNotifications::Disconnect();
    }
    kill(std::atoi(pid), SIGTERM);
    // A variable that was not set before is removed again, which is not the same as leaving it
    // empty.
    if (old) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(DesktopNotificationsTest, NoNotificationDaemonMeansUnavailableOnTheDesktopAndTheTrayStillHoldsIt) {
    test::TempDir dir;
    const SystemTime now = SystemTime(std::chrono::seconds(1'715'000'000));
    LocalNotifications::Reset();
    // The clock stands still at the time the notification is scheduled for, so it is due at once
    // and Deliver needs no waiting.
    LocalNotifications::Get().clock = [now] { return now; };
    LocalNotifications::Get().Open(dir.Path());
    // No session bus: nothing can answer, and nothing waits for an answer.
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = old ? old : "";
    // Points at a socket that does not exist in the fresh folder, so connecting fails right away.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus").string()).c_str(), 1);
    int opened = -1;
    DesktopNotifications::Connect([&](int id) { opened = id; });
    LocalNotifications& s = LocalNotifications::Get();
    ASSERT_TRUE(s.Schedule({10001, "Title", "Text", "small_icon", "general_channel", now, {}}));
    // Counts the notification as delivered although no desktop showed it; the tray entry records
    // that as Unavailable.
    EXPECT_EQ(s.Deliver(), 1);
    DesktopNotifications::Pump();
    ASSERT_EQ(s.Tray().size(), 1u);
    EXPECT_EQ(s.Tray()[0].desktop, DesktopDelivery::Unavailable);
    EXPECT_EQ(opened, -1);
    DesktopNotifications::Disconnect();
    if (old) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The service is shared by the whole process, so the fixed clock and the temporary folder must
    // not stay behind for later tests.
    LocalNotifications::Reset();
}

}  // namespace
}  // namespace bf
