// The local analytics vendor platform: a readiness check, analytics events, screen views and
// user properties, crash-report keys, breadcrumbs and non-fatal exceptions, the installation
// token and push messaging. Everything it is sent is appended as one JSON line to
// "analytics.jsonl" in the user data folder, in one write at the end of each frame (at once for
// breadcrumbs and exceptions, which a crash must not lose), on focus loss and when it goes:
//   {"timestamp":"2024-05-01T09:30:00.250Z","app_version":"1.0.0","kind":"event","name":"Playgame_Score",
//    "parameters":{"score":50}}
// Kinds: event, screen_view, user_property, custom_key, breadcrumb, exception, attribution.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/runtime/callback_list.h"
#include "platform/runtime/runtime.h"
#include "platform/storage/files.h"
#include "platform/storage/json_mapper.h"

namespace bf {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

// One typed event parameter: text, whole number or real number.
struct AnalyticsParameter {
    using Value = std::variant<std::string, long long, double>;
    std::string name;
    Value value;

    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(static_cast<long long>(v)) {}
    AnalyticsParameter(std::string n, long long v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, float v) : name(std::move(n)), value(static_cast<double>(v)) {}
};

struct PushMessage {
    std::string from;
    Json data = Json::object();
};

class AnalyticsPlatform : public RuntimeService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    // What the viewer reads of it.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
    static constexpr const char* kInstallationIdFile = "installation_id";
    static constexpr std::size_t kMaxInstallationIdBytes = 4096;  // 32 hex digits and a line break
    // A file that grows past this, at start-up or while the game runs, is moved to
    // "analytics.1.jsonl" (replacing it) and a new one begun.
    static constexpr std::uintmax_t kRotateBytes = 4u << 20;
    static constexpr const char* kOldFileName = "analytics.1.jsonl";
    static constexpr std::size_t kRecentCount = 64;
    // The platform's standard score parameter.
    static inline const std::string kParameterScore = "score";

    AnalyticsPlatform();
    ~AnalyticsPlatform() override;

    // The platform of the current runtime (made on first use).
    static AnalyticsPlatform& Instance();

    // Checks (and would fix) the device dependencies. Answers on the main thread after the
    // "analyticsReadyDelay" setting's real seconds (0.25 by default): Available, or
    // UnavailableDisabled when the "analyticsAvailable" setting is false.
    void CheckDependenciesAsync(std::function<void(DependencyStatus)> done);

    // Analytics.
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {});
    void SetCurrentScreen(std::string_view screenName, std::string_view screenClass);
    void SetUserProperty(std::string_view name, std::string_view value);

    // Crash reports.
    void SetCustomKey(std::string_view key, std::string_view value);
    void LogBreadcrumb(std::string_view message);
    void RecordException(std::string_view type, std::string_view message);

    // The attribution sink (string parameters only).
    void TrackAttribution(std::string_view name, const std::vector<std::pair<std::string, std::string>>& parameters);

    // The installation token: kept in "installation_id" in the user data folder, made on first
    // use. Answers on the main thread on the next frame; nothing when it cannot be stored.
    void GetInstallationIdAsync(std::function<void(std::optional<std::string>)> done);

    // Push messaging: RegisterForPush answers a registration token on the next frame;
    // DeliverPushMessage stands in for a message from the server (the runner's "push").
    CallbackList<void(const std::string&)> tokenReceived;
    CallbackList<void(const PushMessage&)> messageReceived;
    void RegisterForPush();
    void DeliverPushMessage(PushMessage message);

    // Writes the records not yet in the file (the end of every frame does).
    void Flush();

    // What was recorded in this run, newest last.
    const std::filesystem::path& FilePath() const { return m_Path; }
    const std::deque<Json>& Recent() const;
    std::size_t RecordedCount() const { return m_Count; }

    // One record's line: timestamp, app version, kind, name, parameters (an object's text).
    static std::string RecordLine(std::string_view timestamp, std::string_view kind, std::string_view name,
                                  std::string_view parametersText);
    // UTC wall-clock time with milliseconds, as the lines carry it.
    static std::string Timestamp();

private:
    void Record(std::string_view kind, std::string_view name, std::string parametersText);
    bool OpenFile();
    void RotateFile();

    std::filesystem::path m_Path;
    AppendFile m_File;
    std::uintmax_t m_FileBytes = 0;
    std::string m_Unwritten;  // lines recorded since the last write
    bool m_OpenTried = false;
    bool m_WriteFailed = false;
    std::deque<std::string> m_Recent;  // the last lines
    mutable std::deque<Json> m_RecentParsed;
    mutable std::size_t m_RecentParsedAt = 0;  // m_Count when m_RecentParsed was made
    std::size_t m_Count = 0;
};

// The attribution service: a few game events go here as well, with string parameters.
class Attribution {
public:
    // The service's standard score key.
    static inline const std::string kScoreKey = "af_score";
    static void SendEvent(std::string_view name);
    static void SendEvent(std::string_view name, std::string paramName, std::string value);
    static void SendEvent(std::string_view name, const std::vector<std::pair<std::string, std::string>>& parameters);
};

}  // namespace bf
