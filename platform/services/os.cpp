#include "platform/services/os.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

#include "platform/runtime/log.h"
#include "platform/storage/settings.h"

namespace bf {
namespace {

std::optional<bool>& Forced() {
    static std::optional<bool> forced;
    return forced;
}

bool InterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* it = list; it && !up; it = it->ifa_next) {
        if (!it->ifa_addr) continue;
        const int family = it->ifa_addr->sa_family;
        const bool running = (it->ifa_flags & IFF_UP) && (it->ifa_flags & IFF_RUNNING);
        up = running && !(it->ifa_flags & IFF_LOOPBACK) && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return up;
}

}  // namespace

bool Os::NetworkReachable() {
    if (Forced()) return *Forced();
    const Json& all = Settings::All();
    if (auto it = all.find("networkReachable"); it != all.end() && it->is_boolean()) return it->get<bool>();
    return InterfaceUp();
}

void Os::ForceNetworkReachable(std::optional<bool> reachable) { Forced() = reachable; }

std::optional<bool> Os::ForcedNetworkReachable() { return Forced(); }

bool Os::SetClipboardText(const std::string& text) {
    // The clipboard needs the video subsystem; headless runs have none.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Warning("Clipboard not available: {}", SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetError() : "no video");
        return false;
    }
    return true;
}

}  // namespace bf
