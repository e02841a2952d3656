// What the shell asks of the operating system: opening links, the share sheet, moving the app to
// the background, and the app's focus.
// Each call goes through a replaceable function; the default writes the request to the log and
// keeps it in `requests`, so headless runs and tests can see what the player would have seen.
// The window fills these in.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/callback_list.h"

namespace bf {

struct ShareRequest {
    std::string subject;
    std::string title;
    std::string text;
    std::string filePath;  // a picture to share, or empty
};

struct OsRequest {
    std::string kind;  // "openUrl", "share", "moveToBackground"
    std::string detail;
};

class ShellOs {
public:
    // False when nothing could take the link (so an app link falls back to the web page).
    std::function<bool(const std::string& url)> openUrl;
    std::function<void(const ShareRequest&)> share;
    std::function<void()> moveTaskToBack;
    // The app's temporary cache folder (shared pictures go there).
    std::function<std::string()> temporaryCachePath;

    // Raised with false when the app loses focus, true when it regains it.
    CallbackList<void(bool hasFocus)> onApplicationFocus;
    bool hasFocus = true;  // the app is in the foreground

    std::vector<OsRequest> requests;  // what the defaults were asked, oldest first

    static ShellOs& Get();
    // Back to the defaults with no recorded requests (tests).
    static void Reset();

    static bool OpenURL(const std::string& url);
    static void Share(const ShareRequest& request);
    static void MoveTaskToBack();
    static std::string TemporaryCachePath();
    static void ApplicationFocus(bool hasFocus) {
        Get().hasFocus = hasFocus;
        Get().onApplicationFocus.Invoke(hasFocus);
    }
};

using SystemTime = std::chrono::system_clock::time_point;

// The clock the shell reads (tests set it; the default is the system clock).
struct ShellClock {
    static inline std::function<SystemTime()> now;
    static SystemTime Now() { return now ? now() : std::chrono::system_clock::now(); }
};

}  // namespace bf
