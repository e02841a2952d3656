// Operating-system services the game's platform layer needs: network reachability and the
// clipboard.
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
    static std::optional<bool> ForcedNetworkReachable();

    // False with an error line when no clipboard is available.
    static bool SetClipboardText(const std::string& text);
};

}  // namespace bf
