// The game's facade for the analytics and crash-report platform: readiness, events, screen
// views, user properties, custom keys, breadcrumbs and non-fatal exceptions. Every call does
// nothing (some write a diagnostic line) until the platform has reported itself ready; nothing
// is queued for later.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "base/const.h"
#include "platform/runtime/singleton.h"
#include "platform/services/analytics_platform.h"

namespace bf {

class AnalyticsManager : public Singleton<AnalyticsManager> {
public:
    using Parameter = AnalyticsParameter;

    // The platform reported ready. Decided once per process.
    static inline bool ServiceReady = false;
    // Raised once when the readiness check ends, with its result, on the main thread.
    static inline Const::ParamBoolDelegate handleOnReady;
    static inline const std::string DebugPrefix = "Debug_";  // applied to no event

    // Makes the persistent object that carries the manager (the existing one when there is one).
    static AnalyticsManager* Create();

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& paramName, const std::string& value);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    // Number parameters: silently skipped while not ready.
    static void LogEvent(const std::string& name, const std::string& paramName, int value);
    static void LogEvent(const std::string& name, const std::string& paramName, double value);
    // The event "game_event_release" with one parameter.
    static void LogGameEvent(const std::string& paramName, const std::string& value);
    static void LogScreenView(const std::string& screenName, const std::string& screenClass);
    static void SetUserProperties(const std::string& name, const std::string& property);

    static void SetCustomKey(const std::string& key, const std::string& value);
    static void LogCrashMessage(const std::string& message);
    // A non-fatal exception for the crash report, also written to the diagnostic log (a warning
    // line, ready or not, so the error capture does not take it for a second fault).
    static void LogException(const std::exception& exception);
    // The report alone, for a fault whose line is in the log already (the error capture's).
    static void ReportException(const std::exception& exception);

    // Starts the platform's dependency check (done once, when the manager is created).
    void CheckGooglePlayService();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnDependencies(DependencyStatus status);
};

}  // namespace bf
