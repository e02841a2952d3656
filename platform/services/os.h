// Operating-system services the game's platform layer needs: network reachability, the
// clipboard, opening links, sharing a file and the app's cache folder.
#pragma once

#include <optional>
#include <string>

namespace bf {

class Os {
public:
    // True when the device has a network connection: a forced value (tests, the runner's
    // "online" key, the "networkReachable" setting) or, without one, any interface other than
    // loopback that is up and has an address.
    static bool NetworkReachable();
    // Forces the answer for this process; std::nullopt returns to the device's own answer.
    static void ForceNetworkReachable(std::optional<bool> reachable);
    // The device's own answer: on the desktop an interface other than loopback that is up and
    // has an address; in a browser navigator.onLine.
    static bool DeviceOnline();
    static std::optional<bool> ForcedNetworkReachable();

    // False with an error line when no clipboard is available.
    static bool SetClipboardText(const std::string& text);

    // Opens a web page, an app link or a mail link with the system's handler; false when
    // nothing could take it. Only http, https, mailto, market and file links are passed on.
    static bool OpenUrl(const std::string& url);
    // The desktop's share opens the folder holding the shared file (the text goes to the log);
    // a browser's is the Web Share sheet with the text (and the picture where it takes files).
    static void ShareFile(const std::string& filePath, const std::string& text);
    // The app's temporary cache folder (made when missing).
    static std::string CachePath();
    // The device's first preferred locale as "ll" or "ll_CC" ("ja_JP", "ko", "en_US"); SDL's
    // preferred locales (the phone's setting; on the desktop LC_ALL, LC_MESSAGES, LANG, then
    // LANGUAGE), else the first of those variables that is set. Empty when none says anything.
    static std::string SystemLocale();
    // Whether the device asks apps to keep motion down: the browser's prefers-reduced-motion; on
    // the desktop, $BF_REDUCED_MOTION set to 1 (desktops have no common setting for it).
    static bool DeviceAsksReducedMotion();
};

}  // namespace bf
