// The desktop's local-notification service, which a phone would give the game: channels,
// notifications scheduled by id (one-off or repeating), their status, replacing, cancelling, and
// the tray of delivered notifications the player has not dismissed. The schedule lives in the
// user data folder, so a reminder set in one run fires in a later one. While the game runs,
// Deliver() moves what is due to the tray and shows it on the desktop through `show`.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace bf {

using SystemTime = std::chrono::system_clock::time_point;

// A time as local wall-clock text, for log lines and the schedule listing.
std::string LocalTimeText(SystemTime t, const char* format = "%Y-%m-%d %H:%M:%S");

enum class NotificationStatus { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };
const char* NotificationStatusName(NotificationStatus status);

// The service's scale of importance.
enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string id, name;
    NotificationImportance importance = NotificationImportance::Default;
    std::string description;
};

struct LocalNotification {
    int id = 0;
    std::string title, text, smallIcon, channel;
    SystemTime fireTime;
    std::chrono::seconds repeatInterval{0};  // zero: fires once
};

// How showing a delivered notification on the desktop went.
enum class DesktopDelivery { Shown, Unavailable, NoDesktop };
const char* DesktopDeliveryName(DesktopDelivery delivery);

struct TrayEntry {
    LocalNotification notification;
    SystemTime deliveredAt;
    DesktopDelivery desktop = DesktopDelivery::NoDesktop;
};

class LocalNotifications {
public:
    static constexpr const char* kFileName = "notifications.json";
    // The most the store holds; beyond it the oldest tray entries go (a schedule is a few ids).
    static constexpr std::size_t kMaxTray = 64;
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    // Shows a delivered notification on the desktop; empty: there is no desktop (headless).
    std::function<DesktopDelivery(const LocalNotification&)> show;
    // The wall clock; tests set it. Advance() moves the service's own time past it.
    std::function<SystemTime()> clock;
    // False where nothing can deliver a notification later (a browser page, which cannot wake
    // itself): every status is Unavailable and nothing is scheduled.
    bool canSchedule = true;

    static LocalNotifications& Get();
    // Forgets everything in memory and every hook; the next use reads the user data folder again.
    static void Reset();

    // Reads dir/notifications.json. A damaged file is renamed to
    // "notifications.json.corrupt-YYYYMMDD-HHMMSS" with a logged message and the service starts
    // empty. Used before Open, the service opens UserDataDir().
    void Open(const std::filesystem::path& dir);
    const std::filesystem::path& FilePath() const { return m_File; }
    const std::filesystem::path& SetAsidePath() const { return m_SetAside; }

    SystemTime Now() const;
    void Advance(std::chrono::seconds by);

    void RegisterChannel(const NotificationChannel& channel);
    bool HasChannel(const std::string& id);
    // Unavailable while the store cannot be written or nothing can schedule; Delivered while it is in the tray (a
    // repeating one is also scheduled again); Scheduled; Unknown otherwise.
    NotificationStatus GetStatus(int id);
    // Adds, or replaces the one of that id. False (nothing changed) when the store cannot be
    // written or nothing can schedule.
    bool Schedule(const LocalNotification& notification);
    // A one-off with an id of the service's choosing (below every id the game uses); the id, or
    // nothing when the store cannot be written.
    std::optional<int> ScheduleWithNewId(LocalNotification notification);
    // Removes it from the schedule and the tray.
    void Cancel(int id);
    // Removes it from the tray only.
    void CancelDisplayed(int id);

    // Moves every notification whose time has come to the tray and shows it; a repeating one is
    // scheduled again at its next time after now. The number delivered.
    int Deliver();

    // The notification the app was opened from (its action, or the launch option).
    void SetOpenedFrom(int id) { m_OpenedFrom = id; }
    // What the app was last opened from: the tray's or the schedule's copy of it; nothing when
    // it was not opened from one, or that id is known to neither (then the mark is dropped too).
    std::optional<LocalNotification> TakeLastOpened();

    const std::vector<LocalNotification>& Scheduled();
    const std::vector<TrayEntry>& Tray();
    const std::vector<NotificationChannel>& Channels();

private:
    void EnsureOpen();
    friend int RunNotificationsViewer(const std::filesystem::path&, std::ostream&, std::ostream&);
    // Reads the document into memory; false (with why) when it is damaged, nothing changed then.
    bool Load(const std::string& text, std::string& why);
    void SetAside(const std::string& why);
    bool Write();
    LocalNotification* FindScheduled(int id);

    std::filesystem::path m_File;
    std::filesystem::path m_SetAside;
    bool m_Open = false;
    bool m_Writable = true;
    std::uint64_t m_Generation = 0;
    std::chrono::seconds m_Offset{0};
    std::optional<int> m_OpenedFrom;
    std::vector<NotificationChannel> m_Channels;
    std::vector<LocalNotification> m_Scheduled;
    std::vector<TrayEntry> m_Tray;
};

// `brightfold --notifications`: the channels, the schedule and the tray of a user data folder.
// 0 when read (or there is none yet), 1 when it exists but cannot be read or parsed.
int RunNotificationsViewer(const std::filesystem::path& userDataDir, std::ostream& out, std::ostream& err);

}  // namespace bf
