// What the window's platform adds to a run (platform_hooks_native.cpp, _web.cpp): on the desktop
// the notification daemon; in a browser the page's lifecycle (hidden or closed: the user data
// reaches IndexedDB) and no notifications, which a page cannot schedule.
#pragma once

#include "platform/runtime/runtime.h"

namespace bf {

void ConnectPlatform(Runtime& runtime);
void DisconnectPlatform(Runtime& runtime);

}  // namespace bf
