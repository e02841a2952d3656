// The notification store's read path: any bytes under notifications.json open (or are set
// aside), never crash or throw; the viewer reads them too, and what the service keeps saves and
// reads back whole.
#include <fstream>
#include <sstream>

#include "fuzz/fuzz_support.h"
#include "platform/services/local_notifications.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path& dir = bf::fuzz::Scratch("notifications");
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    std::ofstream(dir / bf::LocalNotifications::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::ostringstream out, err;
    bf::RunNotificationsViewer(dir, out, err);
    bf::LocalNotifications::Reset();
    bf::LocalNotifications& service = bf::LocalNotifications::Get();
    service.Open(dir);
    const std::size_t scheduled = service.Scheduled().size();
    service.Advance(std::chrono::hours(24 * 365));
    service.Deliver();
    service.RegisterChannel({"general_channel", "General", bf::NotificationImportance::Default, "Generic notification"});
    const std::size_t kept = service.Scheduled().size(), tray = service.Tray().size();
    bf::LocalNotifications::Reset();
    bf::LocalNotifications::Get().Open(dir);
    if (bf::LocalNotifications::Get().Scheduled().size() != kept || bf::LocalNotifications::Get().Tray().size() != tray ||
        kept > scheduled)
        std::abort();
    bf::LocalNotifications::Reset();
    return 0;
}
