/*
 * Writes analytics calls to the log and answers remote integers with the caller's default.
 */
#include "profile/analytics_bridge.h"

#include "platform/runtime/log.h"

namespace bf {

void AnalyticsBridge::LogEvent(std::string_view name) { Log::Info("Analytics: event {}", name); }

void AnalyticsBridge::SetUserProperties(std::string_view name, std::string_view value) {
    Log::Info("Analytics: user property {} = {}", name, value);
}

void AnalyticsBridge::SetCustomKey(std::string_view key, std::string_view value) {
    Log::Info("Analytics: custom key {} = {}", key, value);
}

void AnalyticsBridge::LogCrashMessage(std::string_view message) { Log::Info("Analytics: crash log {}", message); }

void AnalyticsBridge::LogException(std::string_view message) { Log::Warning("Analytics: non-fatal exception {}", message); }

// The caller's default is what takes effect, so it must be a playable value by itself. The log
// line names the key and that value, which shows which settings were asked for.
int AnalyticsBridge::RemoteGetInt(std::string_view key, int defaultValue) {
    Log::Info("Analytics: remote configuration is not initialised; {} reads {}", key, defaultValue);
    return defaultValue;
}

}  // namespace bf
