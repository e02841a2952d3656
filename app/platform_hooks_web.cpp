#include "app/platform_hooks.h"

#include <emscripten.h>

#include "platform/services/local_notifications.h"
#include "platform/storage/preference_store.h"
#include "screens/shell_os.h"

// Called by the site's pre-script when the page is hidden (another tab, the phone's home screen,
// the tab closing) and shown again. A hidden page gets no more frames, so this is the moment the
// desktop's focus loss stands for: the store is written and synchronised to IndexedDB now.
extern "C" EMSCRIPTEN_KEEPALIVE void BfPageVisibility(int visible) {
    bf::ShellOs::ApplicationFocus(visible != 0);
    if (!visible) {
        bf::PlayerPrefs::Save();
        bf::PlayerPrefs::Flush();
    }
}

namespace bf {

void ConnectPlatform(Runtime&) { LocalNotifications::Get().canSchedule = false; }

void DisconnectPlatform(Runtime&) {}

}  // namespace bf
