#include "app/platform_hooks.h"

#include "platform/services/desktop_notifications.h"
#include "platform/services/local_notifications.h"
#include "services/notifications/notification_commands.h"

namespace bf {

// Due notifications go to the desktop while the game runs; clicking one opens the game from it.
void ConnectPlatform(Runtime& runtime) {
    DesktopNotifications::Connect([](int id) { OpenFromNotification(id); });
    runtime.AddPhaseHook(FramePhase::Input, &LocalNotifications::Get(), [] {
        DesktopNotifications::Pump();
        LocalNotifications::Get().Deliver();
    });
}

void DisconnectPlatform(Runtime& runtime) {
    runtime.RemovePhaseHooks(&LocalNotifications::Get());
    DesktopNotifications::Disconnect();
}

}  // namespace bf
