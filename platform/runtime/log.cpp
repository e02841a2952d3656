/*
 * Each line goes first to a coloured logger on standard error and then to the subscribed
 * listeners. Both the logger and the listener list are created on first use, and the console level
 * filters only the console.
 */
#include "platform/runtime/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

namespace bf {
namespace {

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
        case LogLevel::Exception: return spdlog::level::critical;
    }
    return spdlog::level::info;
}

spdlog::logger& Console() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>("brightfold", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        l->set_pattern("[%L] %v");
        // Unset or empty keeps the level at info; any other value, even "0", raises it to error.
        const char* quiet = std::getenv("BF_LOG_QUIET");
        l->set_level(quiet && *quiet ? spdlog::level::err : spdlog::level::info);
        return l;
    }();
    return *logger;
}

bool g_Dispatching = false;

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "info";
}

CallbackList<void(LogLevel, const std::string&)>& Log::OnLine() {
    static CallbackList<void(LogLevel, const std::string&)> listeners;
    return listeners;
}

void Log::SetConsoleLevel(LogLevel level) { Console().set_level(ToSpd(level)); }

void Log::Write(LogLevel level, std::string_view message) {
    // Passing the message as an argument to "{}" keeps braces inside it literal. This comes before
    // the dispatch check, so a line logged by a listener still reaches the console.
    Console().log(ToSpd(level), "{}", message);
    // A listener that logs must not recurse into the listeners.
    if (g_Dispatching || OnLine().Empty()) return;
    g_Dispatching = true;
    OnLine().Invoke(level, std::string(message));
    g_Dispatching = false;
}

}  // namespace bf
