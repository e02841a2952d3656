// The desktop's answers: network interfaces, and the file manager for a share.
#include "platform/services/os.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/runtime/log.h"

namespace bf {

bool Os::DeviceOnline() {
    // Any interface other than loopback that is up and has an address.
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

bool Os::DeviceAsksReducedMotion() {
    const char* asked = std::getenv("BF_REDUCED_MOTION");
    return asked && std::string(asked) == "1";
}

void Os::ShareFile(const std::string& filePath, const std::string& text) {
    Log::Info("Share: {} {}", filePath, text);
    if (!filePath.empty()) OpenUrl("file://" + std::filesystem::path(filePath).parent_path().string());
}

}  // namespace bf
