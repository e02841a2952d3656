// The desktop's voice: speech-dispatcher's `spd-say`, found on the PATH and started with an
// argument vector (the text can never be read as a command or an option). It returns at once;
// the children are reaped at the next saying. No build dependency: without speech-dispatcher the
// game says plainly that it cannot speak.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/runtime/log.h"
#include "platform/services/speech.h"

extern char** environ;

namespace bf {
namespace {

std::vector<pid_t>& Children() {
    static std::vector<pid_t> children;
    return children;
}

// Reaps the finished ones; one that could not reach the speech service is told once.
void Reap() {
    static bool toldFailure = false;
    auto& children = Children();
    std::erase_if(children, [](pid_t pid) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        if (!toldFailure && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            toldFailure = true;
            Log::Warning("Speech: {} ended with status {}: speech-dispatcher did not take the text", Speech::program, status);
        }
        return true;
    });
}

// The program as the PATH finds it; empty when it is not there.
std::string Locate(const std::string& program) {
    namespace fs = std::filesystem;
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

}  // namespace

void Speech::SayOnDevice(const std::string& text, const std::string& language) {
    Reap();
    const std::string found = Locate(program);
    if (found.empty()) return;
    // Priority "text": a new text cuts off the one still being said, not another program's.
    std::vector<std::string> args = {found, "-N", "brightfold", "-P", "text", "-l", language, "--", text};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (const int error = posix_spawn(&pid, found.c_str(), nullptr, nullptr, argv.data(), environ); error != 0) {
        Log::Warning("Speech: {} could not be started (error {})", found, error);
        return;
    }
    Children().push_back(pid);
}

std::string Speech::DeviceMissing() {
    return Locate(program).empty() ? "Speech needs speech-dispatcher, which is not installed." : "";
}

}  // namespace bf
