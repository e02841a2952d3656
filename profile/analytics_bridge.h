// The analytics and remote-value calls of the profile and the piece supply, in one place.
// Until the analytics service lands they write diagnostic lines ("Analytics: ..."), which
// tests can listen to; then these bodies forward to AnalyticsManager and RemoteConfigHelper.
#pragma once

#include <string>
#include <string_view>

namespace bf {

class AnalyticsBridge {
public:
    static void LogEvent(std::string_view name);
    static void SetUserProperties(std::string_view name, std::string_view value);
    static void SetCustomKey(std::string_view key, std::string_view value);
    static void LogCrashMessage(std::string_view message);
    // A non-fatal exception report with its message.
    static void LogException(std::string_view message);
    // A remote-configuration integer; the default while the service is not there.
    static int RemoteGetInt(std::string_view key, int defaultValue);
};

}  // namespace bf
