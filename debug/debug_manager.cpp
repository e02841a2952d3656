/*
 * Turns error and exception lines of the log into analytics crash messages and, where allowed, an
 * on-screen dialog. A line enters at OnLogLine, gains a stack trace there and goes on to
 * HandleLog, which shows it and then sends profile, message and exception in that order. Beside
 * that path, the text a fatal crash would write is renewed on a timer and whenever a game is
 * seeded, from the static stage name, seed and profile. Awake has to claim the instance first, as
 * OnEnable and OnDestroy act by it.
 */
#include "debug/debug_manager.h"

#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>

#include "debug/fatal_report.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/stack_trace.h"
#include "platform/storage/preference_store.h"
#include "play/new_piece_generator.h"
#include "profile/user.h"
#include "services/analytics/analytics_manager.h"

namespace bf {
namespace {

// The stack of the code that wrote the line; the listener's own frames are left out.
std::string CurrentStackTrace() {
    // Tied to the call path: a function put between Log::Write and this one needs a higher count.
    // The one added below is this function's own frame.
    constexpr int skipped = 3;  // OnLogLine, the callback list, Log::Write
    return StackTraceText(skipped + 1);
}

}  // namespace

DebugManager* DebugManager::Create() { return FindOrCreate("DebugManager"); }

void DebugManager::Awake() {
    if (!ClaimInstance()) return;
    NewPieceGenerator::onSeeded.Subscribe(this, [](int level, int seed) {
        CurrentStageName = std::to_string(level);
        currentSeed = seed;
        PrepareFatalReport();
    });
    AnalyticsManager::handleOnReady.Subscribe(this, [this](bool ready) {
        if (ready) SendPendingFatalReport();
    });
    // Analytics may have become ready before the subscription above. Should both paths run,
    // TakePending has renamed the file by then and the second finds none.
    if (AnalyticsManager::ServiceReady) SendPendingFatalReport();
    PrepareFatalReport();
}

void DebugManager::OnEnable() {
    if (instance == this) Log::OnLine().Subscribe(this, &DebugManager::OnLogLine);
}

void DebugManager::OnDisable() { Log::OnLine().Unsubscribe(this, &DebugManager::OnLogLine); }

void DebugManager::OnDestroy() {
    if (instance == this) {
        NewPieceGenerator::onSeeded.UnsubscribeAll(this);
        AnalyticsManager::handleOnReady.UnsubscribeAll(this);
    }
    Singleton::OnDestroy();
}

void DebugManager::Update() {
    // Unscaled, so fast-forwarded game time does not renew the report more often.
    m_SincePrepared += Time::UnscaledDeltaTime();
    if (m_SincePrepared < kPrepareInterval) return;
    m_SincePrepared = 0;
    PrepareFatalReport();
}

void DebugManager::OnLogLine(LogLevel level, const std::string& line) {
    // Tested before the stack is walked, which spares ordinary lines that cost. The Info line
    // LogCurrentGameDetail writes during a report also ends here instead of starting another.
    if (level != LogLevel::Error && level != LogLevel::Exception) return;
    HandleLog(line, CurrentStackTrace(), level);
}

void DebugManager::HandleLog(const std::string& logString, const std::string& stackTrace, LogLevel type) {
    if (type != LogLevel::Error && type != LogLevel::Exception) return;
    // The listener never throws: a fault while reporting a line ends that report, nothing else.
    try {
        const std::string message = logString + "\n" + stackTrace;
        ShowErrorMessage(message, type);
        AnalyticsManager::LogCrashMessage(ProfileText());
        AnalyticsManager::LogCrashMessage(message);
        AnalyticsManager::ReportException(std::runtime_error(message));  // the line is in the log
    } catch (...) {
    }
}

// Only std::exception becomes a sentence; anything else thrown passes through to HandleLog or
// PrepareFatalReport, which catch everything.
std::string DebugManager::ProfileText() {
    try {
        return serialiseProfile ? serialiseProfile() : User::DataToString();
    } catch (const std::exception& e) {
        return std::string("The profile could not be serialised: ") + e.what();
    }
}

void DebugManager::PrepareFatalReport() {
    try {
        FatalReport::Prepare(fmt::format("{0}-{1}", CurrentStageName, currentSeed), ProfileText());
    } catch (...) {
        // Out of memory: the report keeps the text prepared before.
    }
}

std::string DebugManager::LogCurrentGameDetail() {
    std::string detail = fmt::format("{0}-{1}", CurrentStageName, currentSeed);
    Log::Info(detail);
    return detail;
}

bool DebugManager::ErrorDialogsAllowed() {
#ifdef NDEBUG
    return showErrorMessageInRelease;
#else
    return true;
#endif
}

std::string DebugManager::ErrorMessageText(const std::string& message, LogLevel type) {
    return LogCurrentGameDetail() + "-" + LogLevelName(type) + ":" + message;
}

void DebugManager::ShowErrorMessage(const std::string& message, LogLevel type) {
    if (!ErrorDialogsAllowed() || !debugDialog) return;
    debugDialog(ErrorMessageText(message, type));
}

void DebugManager::ShowErrorMessage(const std::string& message, const std::string& value, LogLevel type) {
    ShowErrorMessage(fmt::format("{0} <color=blue>{1}</color>", message, value), type);
}

void DebugManager::SendPendingFatalReport() {
    const auto report = FatalReport::TakePending(UserDataDir());
    if (!report) return;
    // The same shape as any error: the profile first, then the cause with its stack trace.
    const auto split = report->find(std::string("\n") + FatalReport::kProfileHeading);
    // The newline before the heading stays with the head. With split at 100 the head is characters
    // 0 to 100, and the profile starts at 100 + 1 + 9 = 110. Without a heading the whole report is
    // the head.
    const std::string head = split == std::string::npos ? *report : report->substr(0, split + 1);
    const std::string profile = split == std::string::npos ? "" : report->substr(split + 1 + std::string(FatalReport::kProfileHeading).size());
    AnalyticsManager::LogCrashMessage(profile);
    AnalyticsManager::LogCrashMessage(head);
    AnalyticsManager::LogException(std::runtime_error(head));
}

}  // namespace bf
