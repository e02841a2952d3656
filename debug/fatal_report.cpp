#include "debug/fatal_report.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <typeinfo>

#include <cxxabi.h>

#include "platform/runtime/app_info.h"
#include "platform/runtime/log.h"
#include "platform/runtime/stack_trace.h"
#include "platform/storage/files.h"

namespace bf {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Path and prepared text are immutable once published; the handler reads one pointer.
std::atomic<const std::string*> g_Path{nullptr};
std::atomic<const std::string*> g_Prepared{nullptr};
// Not cleared once set, so the first crash keeps the file and a later one cannot truncate it.
std::atomic<bool> g_Writing{false};

void Put(int fd, std::string_view text) {
    const char* next = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, next, left);
        if (n <= 0) return;
        next += n;
        left -= static_cast<size_t>(n);
    }
}

void PutNumber(int fd, long long value) {
    char digits[24];
    int i = sizeof digits - 1;
    digits[i] = '\0';
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest value, whose positive
    // counterpart does not fit in a long long.
    unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // Digits are filled in from the end: 305 stores 5, 0, 3. The test comes after the body, so
    // zero still prints one digit, and i > 1 leaves room for the sign.
    do {
        digits[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && i > 1);
    if (negative) digits[--i] = '-';
    Put(fd, digits + i);
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV (segmentation fault)";
        case SIGABRT: return "SIGABRT (abort)";
        case SIGBUS: return "SIGBUS (bus error)";
        case SIGFPE: return "SIGFPE (arithmetic fault)";
        case SIGILL: return "SIGILL (illegal instruction)";
    }
    return "fatal signal";
}

// Writes the whole report; async-signal-safe apart from backtrace's first use, done at install.
void WriteReport(const char* cause, const char* detail) {
    if (g_Writing.exchange(true)) return;  // a crash while reporting one
    const std::string* path = g_Path.load();
    if (!path) return;
    // Non-blocking and checked, so a pipe or a device under the name cannot hang a crashing game.
    const int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    Put(fd, "Brightfold crash report\nversion: ");
    Put(fd, AppInfo::Version());
    Put(fd, "\ncause: ");
    Put(fd, cause);
    if (detail && *detail) {
        Put(fd, ": ");
        Put(fd, detail);
    }
    Put(fd, "\ntime: ");
    PutNumber(fd, static_cast<long long>(::time(nullptr)));
    Put(fd, " (seconds since 1970, UTC)\n");
    const std::string* prepared = g_Prepared.load();
    if (prepared) Put(fd, prepared->c_str());
    else Put(fd, "game_detail: -\n");
    Put(fd, "stack trace:\n");
    WriteStackTrace(fd);
    if (prepared) {
        Put(fd, prepared->c_str() + std::strlen(prepared->c_str()) + 1);
    } else {
        Put(fd, FatalReport::kProfileHeading);
        Put(fd, "(not prepared yet: the crash came before the profile was read)\n");
    }
    ::close(fd);
}

void OnSignal(int sig) {
    WriteReport(SignalName(sig), nullptr);
    // End as the signal would have: default action, raised again.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void OnTerminate() {
    // Not a signal context: naming the exception may allocate.
    std::string what = "no active exception";
    if (auto current = std::current_exception()) {
        // Rethrowing is how the type and message of the current exception are reached.
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            int status = 0;
            char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
            what = std::string(status == 0 && name ? name : typeid(e).name()) + ": " + e.what();
            // The demangled name is allocated with malloc and belongs to the caller; freeing null
            // after a failure does nothing.
            std::free(name);
        } catch (...) {
            what = "an exception not derived from std::exception";
        }
    }
    WriteReport("uncaught exception", what.c_str());
    ::signal(SIGABRT, SIG_DFL);
    // SIGABRT is back on its default action by now, so this ends the process without going through
    // OnSignal.
    std::abort();
}

}  // namespace

void FatalReport::Install(const std::filesystem::path& folder) {
    // The full path is built here so that the handler only has to read it. A repeated call
    // replaces the path and frees the old one.
    delete g_Path.exchange(new std::string((folder / kFileName).string()));
    // Not in the handler: the first trace may allocate.
    PrepareStackTraces();
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // The default action returns as the handler starts, so the same signal raised inside it ends
    // the process instead of entering it again.
    action.sa_flags = SA_RESETHAND;
    for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
    std::set_terminate(OnTerminate);
}

void FatalReport::Prepare(const std::string& gameDetail, const std::string& profileSection) {
    // Two texts in one buffer, separated by a NUL: what comes before the stack trace and after.
    std::string text = "game_detail: " + gameDetail + "\n";
    // The detail must not contain a NUL itself, since WriteReport takes the first one as the
    // separator.
    text.push_back('\0');
    text += kProfileHeading + profileSection + "\n";
    // The new text is complete before the exchange, so a failed allocation leaves the old one
    // published.
    const std::string* old = g_Prepared.exchange(new std::string(std::move(text)));
    delete old;
}

std::optional<std::string> FatalReport::TakePending(const std::filesystem::path& folder) {
    const auto path = folder / kFileName;
    FileRead read = ReadRegularFile(path, kMaxFileBytes);
    if (read.Missing()) return std::nullopt;
    // Kept as sent either way, so a report that cannot be read is not tried at every start.
    std::error_code ec;
    std::filesystem::rename(path, folder / kSentFileName, ec);
    if (!read.Ok()) {
        // A warning: an error line would itself become a crash report.
        Log::Warning("Crash report {} {}; kept unread as {}", path.string(), read.why, (folder / kSentFileName).string());
        return std::nullopt;
    }
    return std::move(read.bytes);
}

bool FatalReport::IsCrashKind(const std::string& kind) { return kind == "segv" || kind == "abort" || kind == "terminate"; }

bool FatalReport::Crash(const std::string& kind) {
    if (kind == "segv") {
        // Volatile keeps the compiler from dropping the store that is meant to fault.
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (kind == "abort") {
        std::abort();
    } else if (kind == "terminate") {
        // Inside the handler the exception is the current one, as for one nobody caught.
        try {
            throw std::runtime_error("deliberate crash for a test");
        } catch (...) {
            std::terminate();
        }
    }
    // Reached only for an unknown kind, for which nothing has happened.
    return false;
}

}  // namespace bf
