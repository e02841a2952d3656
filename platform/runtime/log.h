// Diagnostic log: info, warning, error and exception lines. Every line can be listened to
// (the crash-report capture listens for errors and exceptions).
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "platform/runtime/callback_list.h"

namespace bf {

enum class LogLevel { Info, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

class Log {
public:
    static void Write(LogLevel level, std::string_view message);

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Exception(std::string_view message) { Write(LogLevel::Exception, message); }

    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) { Info(std::string_view(fmt::format(f, std::forward<A>(a)...))); }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) { Warning(std::string_view(fmt::format(f, std::forward<A>(a)...))); }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) { Error(std::string_view(fmt::format(f, std::forward<A>(a)...))); }
    template <class... A>
    static void Exception(fmt::format_string<A...> f, A&&... a) { Exception(std::string_view(fmt::format(f, std::forward<A>(a)...))); }

    // Lowest level written to standard error (listeners hear every line).
    static void SetConsoleLevel(LogLevel level);

    // Listeners of every line, with its level.
    static CallbackList<void(LogLevel, const std::string&)>& OnLine();
};

}  // namespace bf
