// The report of a crash that ends the process: a fatal signal (segmentation fault, abort, bus
// error, bad arithmetic, illegal instruction) or an exception nobody caught. The handler can
// neither allocate nor format, so everything but the stack trace is prepared ahead (the
// profile document and the game detail, refreshed by DebugManager) and written with write(2).
// The next start hands the file to the crash log (DebugManager) and keeps it as ".sent".
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace bf {

class FatalReport {
public:
    static constexpr const char* kFileName = "crash_report.txt";
    static constexpr const char* kSentFileName = "crash_report.sent.txt";
    // The line that starts the profile section: everything after it is the profile document.
    static constexpr const char* kProfileHeading = "profile:\n";
    // The most of a report read back: the profile (a store value is at most 1 MiB) and a stack
    // trace. A larger file was not written by the game.
    static constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;

    // Installs the signal handlers and the terminate handler, writing to `folder`/kFileName.
    static void Install(const std::filesystem::path& folder);
    // What a crash from now on reports besides its cause and stack trace.
    static void Prepare(const std::string& gameDetail, const std::string& profileSection);

    // The report a crash of an earlier run left in `folder`, moved to kSentFileName; nothing
    // when there is none, or when it is no regular file or over kMaxFileBytes (then it is moved
    // unread, with a warning).
    static std::optional<std::string> TakePending(const std::filesystem::path& folder);

    // A deliberate crash for tests: "segv", "abort" or "terminate". False for another name.
    static bool Crash(const std::string& kind);
    static bool IsCrashKind(const std::string& kind);
};

}  // namespace bf
