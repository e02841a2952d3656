/*
 * Gates every call to the analytics platform behind one static flag, ServiceReady. Creating the
 * manager starts an asynchronous dependency check, whose result sets the flag and is then passed
 * to the handleOnReady subscribers. The logging methods are static and work without an instance,
 * but they forward nothing until that check has succeeded.
 */
#include "services/analytics/analytics_manager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/runtime/log.h"

namespace bf {
namespace {

void NotReady(const std::string& what) { Log::Info("Analytics service is not ready: {} dropped", what); }

AnalyticsPlatform& Platform() { return AnalyticsPlatform::Instance(); }

// Gives the dynamic type of the exception in readable form, for example std::runtime_error for the
// mangled St13runtime_error. The demangler allocates its result with malloc, hence std::free as
// the deleter; if it fails, the mangled name is used.
std::string TypeName(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

}  // namespace

AnalyticsManager* AnalyticsManager::Create() { return FindOrCreate("AnalyticsManager"); }

void AnalyticsManager::Awake() {
    // A second manager stops here, so it does not start another dependency check.
    if (!ClaimInstance()) return;
    CheckGooglePlayService();
}

void AnalyticsManager::OnDestroy() {
    if (instance == this) {
        // A process has one manager; a test that builds a new one starts from scratch.
        ServiceReady = false;
        handleOnReady.Clear();
    }
    Singleton::OnDestroy();
}

void AnalyticsManager::CheckGooglePlayService() {
    // The check can end after the manager is destroyed, so the callback holds a Ref and does
    // nothing when the object is gone.
    Ref<AnalyticsManager> self(this);
    Platform().CheckDependenciesAsync([self](DependencyStatus status) {
        if (AnalyticsManager* manager = self.Get()) manager->OnDependencies(status);
    });
}

void AnalyticsManager::OnDependencies(DependencyStatus status) {
    if (status != DependencyStatus::Available) {
        Log::Error("Could not resolve all analytics dependencies: {}", DependencyStatusName(status));
        ServiceReady = false;
    } else {
        ServiceReady = true;
    }
    // Invoked after the flag is set, so a subscriber can log events straight away. It also runs on
    // failure, with false, so subscribers must look at the argument.
    if (!handleOnReady.Empty()) handleOnReady.Invoke(ServiceReady);
}

void AnalyticsManager::LogEvent(const std::string& name) {
    if (!ServiceReady) return NotReady("event " + name);
    Platform().LogEvent(name);
}

void AnalyticsManager::LogEvent(const std::string& name, const std::string& paramName, const std::string& value) {
    if (!ServiceReady) return NotReady("event " + name);
    Platform().LogEvent(name, {Parameter(paramName, value)});
}

void AnalyticsManager::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    if (!ServiceReady) return NotReady("event " + name);
    Platform().LogEvent(name, parameters);
}

void AnalyticsManager::LogEvent(const std::string& name, const std::string& paramName, int value) {
    if (!ServiceReady) return;
    Platform().LogEvent(name, {Parameter(paramName, value)});
}

void AnalyticsManager::LogEvent(const std::string& name, const std::string& paramName, double value) {
    if (!ServiceReady) return;
    Platform().LogEvent(name, {Parameter(paramName, value)});
}

// Readiness is checked in the string overload of LogEvent, which also writes the line for a
// dropped event.
void AnalyticsManager::LogGameEvent(const std::string& paramName, const std::string& value) {
    LogEvent("game_event_release", paramName, value);
}

void AnalyticsManager::LogScreenView(const std::string& screenName, const std::string& screenClass) {
    if (!ServiceReady) return NotReady("screen view " + screenName);
    Platform().SetCurrentScreen(screenName, screenClass);
}

void AnalyticsManager::SetUserProperties(const std::string& name, const std::string& property) {
    if (!ServiceReady) return;
    Platform().SetUserProperty(name, property);
}

void AnalyticsManager::SetCustomKey(const std::string& key, const std::string& value) {
    if (!ServiceReady) return;
    Platform().SetCustomKey(key, value);
}

void AnalyticsManager::LogCrashMessage(const std::string& message) {
    if (!ServiceReady) return;
    Platform().LogBreadcrumb(message);
}

// The warning comes before the readiness check inside ReportException, so an exception thrown
// before the platform is ready still leaves a trace in the log.
void AnalyticsManager::LogException(const std::exception& exception) {
    Log::Warning("Non-fatal exception {}: {}", TypeName(exception), exception.what());
    ReportException(exception);
}

// Sends the type name and the message text as two separate values, and writes no log line even
// when the report is dropped.
void AnalyticsManager::ReportException(const std::exception& exception) {
    if (!ServiceReady) return;
    Platform().RecordException(TypeName(exception), exception.what());
}

}  // namespace bf
