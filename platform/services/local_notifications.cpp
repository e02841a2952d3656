/*
 * Keeps notification channels, a schedule and a tray of delivered entries in one JSON file, and
 * turns scheduled entries into tray entries when they fall due. Scheduling and query calls open
 * the store on first use, work on lists in memory and write the whole file after a change. No
 * timer runs here: Deliver has to be called, compares fire times with Now and hands due entries to
 * `show`. Now adds a movable offset to a replaceable clock. A store that cannot be read or parsed
 * is renamed aside, and a separate viewer lists the same file without opening the service.
 */
#include "platform/services/local_notifications.h"

#include <algorithm>
#include <ctime>
#include <ostream>

#include "platform/runtime/log.h"
#include "platform/storage/json_mapper.h"
#include "platform/storage/preference_store.h"

namespace bf {
namespace fs = std::filesystem;

namespace {

// Times from 1970 to 2096 and repeats up to ten years keep every step of the clock's nanosecond
// arithmetic, a catch-up after years away included, far from overflow.
constexpr std::int64_t kLatestFire = std::int64_t{4'000'000'000};
// In nanoseconds the latest fire time is 4.0e18 and this repeat about 0.32e18, while a signed
// 64-bit count reaches about 9.2e18.
constexpr std::int64_t kLongestRepeat = std::int64_t{10} * 366 * 24 * 3600;

// One-off notifications scheduled without an id of the caller's get one from here down.
constexpr int kFirstServiceId = 9000;
// The trailing %z prints the offset from UTC, so a listed local time stays unambiguous across a
// clock change.
constexpr const char* kListingFormat = "%Y-%m-%d %H:%M:%S %z";

// Fractions of a second are dropped: a time at 12.9 s is stored as 12, so a reloaded notification
// can fall due slightly earlier than the one in memory.
std::int64_t EpochSeconds(SystemTime t) { return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count(); }
SystemTime FromEpochSeconds(std::int64_t s) { return SystemTime(std::chrono::seconds(s)); }

// NotificationFromJson requires every one of these keys, so the two must change together. A
// repeat_seconds of 0 means a one-off.
Json ToJson(const LocalNotification& n) {
    return Json{{"id", n.id},
                {"title", n.title},
                {"text", n.text},
                {"small_icon", n.smallIcon},
                {"channel", n.channel},
                {"fire_time", EpochSeconds(n.fireTime)},
                {"repeat_seconds", n.repeatInterval.count()}};
}

// Every field is checked: a hand-edited store names its entry and nothing throws.
std::optional<LocalNotification> NotificationFromJson(const Json& j, std::string& why) {
    // The comma stores the reason and then yields the value to return; the two lambdas below do
    // the same.
    if (!j.is_object()) return why = "an entry is not an object", std::nullopt;
    LocalNotification n;
    const auto text = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) return why = std::string("an entry has no text \"") + key + "\"", false;
        out = it->get<std::string>();
        return true;
    };
    // Both bounds are inclusive, and only JSON integers pass: 60 is accepted, 60.0 is not.
    const auto number = [&](const char* key, std::int64_t min, std::int64_t max, std::int64_t& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer() || *it < min || *it > max)
            return why = std::string("an entry has no valid \"") + key + "\"", false;
        out = it->get<std::int64_t>();
        return true;
    };
    // Values are held in 64 bits and narrowed only after their range check. The chain stops at the
    // first bad field, so `why` names that one. Negative repeats are refused here, which leaves
    // zero as the only value that does not repeat.
    std::int64_t id = 0, fire = 0, repeat = 0;
    if (!number("id", INT32_MIN, INT32_MAX, id) || !text("title", n.title) || !text("text", n.text) ||
        !text("small_icon", n.smallIcon) || !text("channel", n.channel) || !number("fire_time", 0, kLatestFire, fire) ||
        !number("repeat_seconds", 0, kLongestRepeat, repeat))
        return std::nullopt;
    n.id = static_cast<int>(id);
    n.fireTime = FromEpochSeconds(fire);
    n.repeatInterval = std::chrono::seconds(repeat);
    return n;
}

}  // namespace

const char* NotificationStatusName(NotificationStatus status) {
    switch (status) {
        case NotificationStatus::Unavailable: return "Unavailable";
        case NotificationStatus::Unknown: return "Unknown";
        case NotificationStatus::Scheduled: return "Scheduled";
        case NotificationStatus::Delivered: return "Delivered";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Unknown";
}

// These names are also written to the store and compared again in Load, so renaming one changes
// how existing files are read.
const char* DesktopDeliveryName(DesktopDelivery delivery) {
    switch (delivery) {
        case DesktopDelivery::Shown: return "Shown";
        case DesktopDelivery::Unavailable: return "Unavailable";
        case DesktopDelivery::NoDesktop: return "NoDesktop";
    }
    return "NoDesktop";
}

LocalNotifications& LocalNotifications::Get() {
    static LocalNotifications service;
    return service;
}

// Assigning a fresh value keeps the object at its address, so references obtained from Get stay
// valid.
void LocalNotifications::Reset() { Get() = LocalNotifications(); }

void LocalNotifications::Open(const fs::path& dir) {
    // Set even if the steps below fail, so that EnsureOpen does not open the store again on each
    // call. The lists are emptied next, so nothing from an earlier folder is carried into this
    // one.
    m_Open = true;
    m_File = dir / kFileName;
    m_SetAside.clear();
    m_Channels.clear();
    m_Scheduled.clear();
    m_Tray.clear();
    std::error_code ec;
    fs::create_directories(dir, ec);
    m_Writable = !ec;
    if (ec) Log::Error("Notifications: the folder {} cannot be made ({}); nothing can be scheduled", dir.string(), ec.message());
    const FileRead read = ReadRegularFile(m_File, kMaxFileBytes);
    // No file yet simply means an empty schedule; the first Write creates it.
    if (read.Missing()) return;
    std::string why;
    if (!read.Ok()) return SetAside(read.why);
    if (!Load(read.bytes, why)) SetAside("is damaged (" + why + ")");
}

void LocalNotifications::EnsureOpen() {
    // A folder opened explicitly beforehand stays in use; the user data folder is only the
    // default.
    if (!m_Open) Open(UserDataDir());
}

// Everything is parsed into local lists and moved into the members at the very end, so on false
// the members are untouched and `why` holds the reason. It only reads the given text, which lets
// the viewer use it as well.
bool LocalNotifications::Load(const std::string& text, std::string& why) {
    auto json = ParseJson(text, &why);
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> scheduled;
    std::vector<TrayEntry> tray;
    const auto list = [&](const char* key) -> const Json* {
        if (!json || !json->is_object()) return nullptr;
        auto it = json->find(key);
        return it != json->end() && it->is_array() ? &*it : nullptr;
    };
    // `ok` also guards the loops below, which dereference list() without a test of their own.
    bool ok = json && json->is_object() && list("channels") && list("scheduled") && list("tray");
    // A parse failure has already left its own message in `why`; this one is for valid JSON of the
    // wrong shape.
    if (json && !ok && why.empty()) why = "is not an object with the lists \"channels\", \"scheduled\" and \"tray\"";
    if (ok)
        for (const Json& e : *list("channels")) {
            // The presence test has to come first: operator[] on a const object must not be used
            // with a missing key.
            const auto text = [&](const char* key) { return e.contains(key) && e[key].is_string(); };
            if (!e.is_object() || !text("id") || !text("name") || !text("description") || !e.contains("importance") ||
                !e["importance"].is_number_integer()) {
                ok = false, why = "a channel is not complete";
                break;
            }
            // An importance out of range is pulled in, not refused: 9 becomes 4 and -3 becomes 0.
            channels.push_back({e["id"].get<std::string>(), e["name"].get<std::string>(),
                                static_cast<NotificationImportance>(std::clamp(e["importance"].get<int>(), 0, 4)),
                                e["description"].get<std::string>()});
        }
    if (ok)
        for (const Json& e : *list("scheduled")) {
            auto n = NotificationFromJson(e, why);
            // One bad entry rejects the whole file, so a store is never loaded in part.
            if (!n) {
                ok = false;
                break;
            }
            scheduled.push_back(*n);
        }
    if (ok)
        for (const Json& e : *list("tray")) {
            auto n = NotificationFromJson(e, why);
            // Only an object can be searched by key. For anything else the empty iterator is never
            // compared, because !n already decides the test below.
            auto at = e.is_object() ? e.find("delivered_at") : Json::const_iterator{};
            if (!n || at == e.end() || !at->is_number_integer() || *at < 0 || *at > kLatestFire) {
                ok = false;
                // When the notification itself was bad, `why` already says so and must not be
                // replaced.
                if (n) why = "a tray entry has no \"delivered_at\"";
                break;
            }
            // A missing or unfamiliar name counts as NoDesktop and does not fail the load.
            const std::string desktop = e.value("desktop", std::string());
            tray.push_back({*n, FromEpochSeconds(at->get<std::int64_t>()),
                            desktop == "Shown"         ? DesktopDelivery::Shown
                            : desktop == "Unavailable" ? DesktopDelivery::Unavailable
                                                       : DesktopDelivery::NoDesktop});
        }
    if (!ok) return false;
    m_Channels = std::move(channels);
    m_Scheduled = std::move(scheduled);
    m_Tray = std::move(tray);
    return true;
}

void LocalNotifications::SetAside(const std::string& why) {
    // The new name is the old path with a suffix, so the file stays in its folder and the rename
    // does not cross file systems. Moving it away keeps its content from being overwritten by the
    // next Write.
    m_SetAside = m_File;
    m_SetAside += ".corrupt-" + SetAsideStamp();
    std::error_code ec;
    fs::rename(m_File, m_SetAside, ec);
    if (ec) {
        m_Writable = false;
        // Cleared because no file of that name came into being.
        m_SetAside.clear();
        Log::Error("Notifications: {} {} and cannot be moved aside ({}); nothing is scheduled over it", m_File.string(), why,
                   ec.message());
        return;
    }
    Log::Error("Notifications: {} {}; kept as {}, the schedule starts empty", m_File.string(), why, m_SetAside.string());
}

// Writes all three lists every time and returns whether they reached the disk. Callers change
// memory first, so one that must not keep an unsaved change has to undo it, as Schedule does.
bool LocalNotifications::Write() {
    Json channels = Json::array(), scheduled = Json::array(), tray = Json::array();
    for (const auto& c : m_Channels)
        channels.push_back(
            {{"id", c.id}, {"name", c.name}, {"importance", static_cast<int>(c.importance)}, {"description", c.description}});
    for (const auto& n : m_Scheduled) scheduled.push_back(ToJson(n));
    for (const auto& t : m_Tray) {
        Json e = ToJson(t.notification);
        e["delivered_at"] = EpochSeconds(t.deliveredAt);
        e["desktop"] = DesktopDeliveryName(t.desktop);
        tray.push_back(std::move(e));
    }
    const std::string bytes = DumpJson(Json{{"channels", channels}, {"scheduled", scheduled}, {"tray", tray}});
    std::error_code ec;
    // The folder is made again on each write, in case it was removed while the game ran.
    if (!m_File.empty()) fs::create_directories(m_File.parent_path(), ec);
    const std::string failure = ec ? ec.message() : WriteAtomically(m_File, bytes, ++m_Generation);
    if (!failure.empty()) {
        // Logged only when saving stops working: repeated failures stay quiet until a write has
        // succeeded again.
        if (m_Writable) Log::Error("Notifications: cannot save {}: {}", m_File.string(), failure);
        m_Writable = false;
        return false;
    }
    m_Writable = true;
    return true;
}

SystemTime LocalNotifications::Now() const { return (clock ? clock() : std::chrono::system_clock::now()) + m_Offset; }

void LocalNotifications::Advance(std::chrono::seconds by) {
    // Fifty years at most in all: the clock's arithmetic stays in range (see kLatestFire).
    constexpr std::chrono::seconds most(std::int64_t{50} * 366 * 24 * 3600);
    // The inner clamp keeps the addition from overflowing, the outer one limits the total. With 40
    // years already added, advancing by 20 more ends at 50. A negative `by` moves the time back.
    m_Offset = std::clamp(m_Offset + std::clamp(by, -most, most), -most, most);
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    EnsureOpen();
    auto it = std::find_if(m_Channels.begin(), m_Channels.end(), [&](const auto& c) { return c.id == channel.id; });
    // A known id is updated in place and keeps its position in the list, so registering at every
    // start adds no duplicates.
    if (it != m_Channels.end()) *it = channel;
    else m_Channels.push_back(channel);
    Write();
}

bool LocalNotifications::HasChannel(const std::string& id) {
    EnsureOpen();
    return std::any_of(m_Channels.begin(), m_Channels.end(), [&](const auto& c) { return c.id == id; });
}

// The pointer leads into m_Scheduled and is invalid once an entry is added or erased. The store is
// not opened here; callers do that first.
LocalNotification* LocalNotifications::FindScheduled(int id) {
    auto it = std::find_if(m_Scheduled.begin(), m_Scheduled.end(), [&](const auto& n) { return n.id == id; });
    return it == m_Scheduled.end() ? nullptr : &*it;
}

NotificationStatus LocalNotifications::GetStatus(int id) {
    // Tested before EnsureOpen, so the store is not touched when scheduling is not possible.
    if (!canSchedule) return NotificationStatus::Unavailable;
    EnsureOpen();
    // A folder that could not be written may be writable again (a full disk freed): try once.
    if (!m_Writable && !Write()) return NotificationStatus::Unavailable;
    // The tray is asked before the schedule: a repeating notification that has been shown is in
    // both, and counts as Delivered until its tray entry goes.
    if (std::any_of(m_Tray.begin(), m_Tray.end(), [&](const auto& t) { return t.notification.id == id; }))
        return NotificationStatus::Delivered;
    return FindScheduled(id) ? NotificationStatus::Scheduled : NotificationStatus::Unknown;
}

bool LocalNotifications::Schedule(const LocalNotification& notification) {
    if (!canSchedule) return false;
    EnsureOpen();
    // Kept for the case that saving fails: after a false the list in memory must not hold a
    // notification that the file lacks.
    const auto before = m_Scheduled;
    // An id is scheduled at most once, so scheduling it again replaces the text, time and repeat
    // of the earlier one.
    if (LocalNotification* old = FindScheduled(notification.id)) *old = notification;
    else m_Scheduled.push_back(notification);
    if (Write()) return true;
    m_Scheduled = before;
    return false;
}

std::optional<int> LocalNotifications::ScheduleWithNewId(LocalNotification notification) {
    // The store has to be open before ids are compared, or those saved earlier would look free.
    EnsureOpen();
    // Counts down to the first id not in the schedule: with 9000 and 8999 taken the result is
    // 8998. A one-off's id becomes free again once it is delivered or cancelled.
    int id = kFirstServiceId;
    while (FindScheduled(id)) --id;
    notification.id = id;
    if (!Schedule(notification)) return std::nullopt;
    return id;
}

void LocalNotifications::Cancel(int id) {
    EnsureOpen();
    // Both lists are purged before the results are tested, so an id present in both goes from
    // both. Nothing is written when neither had it.
    const auto scheduled = std::erase_if(m_Scheduled, [&](const auto& n) { return n.id == id; });
    const auto shown = std::erase_if(m_Tray, [&](const auto& t) { return t.notification.id == id; });
    if (scheduled + shown) Write();
}

// Only the tray entry goes; a repeating notification stays scheduled and will appear again.
void LocalNotifications::CancelDisplayed(int id) {
    EnsureOpen();
    if (std::erase_if(m_Tray, [&](const auto& t) { return t.notification.id == id; })) Write();
}

// Works in two passes: the schedule is brought up to date first, then the due entries are shown
// and put in the tray. Returns how many were due, whether or not the desktop showed them.
int LocalNotifications::Deliver() {
    EnsureOpen();
    // Read once, so every entry of this round is judged by and stamped with the same time.
    const SystemTime now = Now();
    std::vector<LocalNotification> due;
    for (auto it = m_Scheduled.begin(); it != m_Scheduled.end();) {
        // A fire time equal to now is already due.
        if (it->fireTime > now) {
            ++it;
            continue;
        }
        // Copied before the fire time moves on, so the tray entry keeps the time it was due and
        // not the next one.
        due.push_back(*it);
        if (it->repeatInterval.count() > 0) {
            // A game closed for a week shows one reminder, not seven.
            const auto behind = (now - it->fireTime) / it->repeatInterval + 1;
            // Whole intervals are added, so the time of day is kept and the result lies after now.
            // A daily reminder due 7.5 days ago gives behind = 7 + 1 = 8 and next fires in half a
            // day; one due exactly now gives 1.
            it->fireTime += behind * it->repeatInterval;
            ++it;
        } else {
            it = m_Scheduled.erase(it);
        }
    }
    if (due.empty()) return 0;
    for (const LocalNotification& n : due) {
        // Without a `show` callback the entry still reaches the tray, marked NoDesktop.
        const DesktopDelivery desktop = show ? show(n) : DesktopDelivery::NoDesktop;
        if (desktop == DesktopDelivery::Unavailable)
            Log::Warning("Notifications: {} is due but no notification service answers on the desktop (Unavailable)", n.id);
        else Log::Info("Notifications: delivered {} \"{}\" ({})", n.id, n.text, DesktopDeliveryName(desktop));
        // The tray holds one entry per id: a repeat replaces its earlier showing and moves to the
        // end.
        std::erase_if(m_Tray, [&](const auto& t) { return t.notification.id == n.id; });
        m_Tray.push_back({n, now, desktop});
    }
    // New entries are added at the end, so cutting from the front drops the oldest ones.
    if (m_Tray.size() > kMaxTray) m_Tray.erase(m_Tray.begin(), m_Tray.end() - kMaxTray);
    Write();
    return static_cast<int>(due.size());
}

std::optional<LocalNotification> LocalNotifications::TakeLastOpened() {
    EnsureOpen();
    if (!m_OpenedFrom) return std::nullopt;
    const int id = *m_OpenedFrom;
    // Cleared before the search, so each opening is handed out once, even when its notification
    // can no longer be found.
    m_OpenedFrom.reset();
    // The tray comes first because it holds what was delivered; a repeating entry in the schedule
    // already carries its next fire time. The schedule still answers when the tray entry has gone.
    for (const auto& t : m_Tray)
        if (t.notification.id == id) return t.notification;
    if (const LocalNotification* n = FindScheduled(id)) return *n;
    Log::Warning("Notifications: opened from notification {}, which is neither scheduled nor in the tray", id);
    return std::nullopt;
}

// The comma opens the store before the list is returned. The reference is to the live list, so
// later calls that schedule, cancel or deliver change what it shows.
const std::vector<LocalNotification>& LocalNotifications::Scheduled() { return EnsureOpen(), m_Scheduled; }
const std::vector<TrayEntry>& LocalNotifications::Tray() { return EnsureOpen(), m_Tray; }
const std::vector<NotificationChannel>& LocalNotifications::Channels() { return EnsureOpen(), m_Channels; }

// Returns 0 for a listing and also when no file exists yet, and 1, with the reason on `err`, for a
// file that is unreadable or damaged.
int RunNotificationsViewer(const fs::path& userDataDir, std::ostream& out, std::ostream& err) {
    const fs::path file = userDataDir / LocalNotifications::kFileName;
    const FileRead read = ReadRegularFile(file, LocalNotifications::kMaxFileBytes);
    if (read.Missing()) {
        out << "No notifications scheduled yet: " << file.string() << " does not exist.\n";
        return 0;
    }
    if (!read.Ok()) {
        err << "brightfold: " << file.string() << " " << read.why << "\n";
        return 1;
    }
    // Read through a service of its own, which never writes: viewing changes nothing.
    LocalNotifications view;
    std::string why;
    // Load is called directly because Open would create the folder and move a damaged file aside.
    if (!view.Load(read.bytes, why)) {
        err << "brightfold: " << file.string() << " is damaged (" << why
            << "); the game keeps it aside and starts an empty schedule when it next runs\n";
        return 1;
    }
    out << "Notifications in " << file.string() << "\n";
    out << "Channels: " << view.m_Channels.size() << "\n";
    for (const auto& c : view.m_Channels)
        out << "  " << c.id << "  \"" << c.name << "\"  importance " << static_cast<int>(c.importance) << "  " << c.description
            << "\n";
    const auto row = [&](const LocalNotification& n, const std::string& when) {
        out << "  " << n.id << "  " << when;
        // Dividing by 3600.0 keeps the fraction: 5400 seconds are listed as 1.5 h.
        if (n.repeatInterval.count() > 0) out << "  every " << n.repeatInterval.count() / 3600.0 << " h";
        out << "  [" << n.channel << "]  " << n.title << ": " << n.text << "\n";
    };
    out << "Scheduled: " << view.m_Scheduled.size() << "\n";
    for (const auto& n : view.m_Scheduled) row(n, "fires " + LocalTimeText(n.fireTime, kListingFormat));
    out << "Tray (delivered, not dismissed): " << view.m_Tray.size() << "\n";
    for (const auto& t : view.m_Tray)
        row(t.notification, "delivered " + LocalTimeText(t.deliveredAt, kListingFormat) + " (desktop: " + DesktopDeliveryName(t.desktop) + ")");
    return 0;
}

std::string LocalTimeText(SystemTime t, const char* format) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    // Fills the local `tm`, where plain localtime would use a buffer shared by the whole process.
    localtime_r(&tt, &tm);
    char text[48];
    // strftime returns 0 when the text and its terminator do not fit in the 48 bytes, leaving the
    // buffer unspecified, so an empty string is returned. The listing format needs 25 characters
    // for a four-digit year.
    if (std::strftime(text, sizeof text, format, &tm) == 0) return {};
    return text;
}

}  // namespace bf
