/*
 * Gives tests temporary folders, file access and ways to run programs. The Run functions build one
 * quoted shell line and hand it to RunShell, with standard error joined to the output. Those that
 * stop the game start it in the background, signal it and wait for it.
 */
#include "tests/support/test_support.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace bf::test {

TempDir::TempDir() {
    std::random_device rd;
    // The process id and a random number keep test processes that run side by side out of each
    // other's folders.
    m_Path = std::filesystem::temp_directory_path() / ("bf-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(m_Path);
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::filesystem::path ContentDir() {
    const char* env = std::getenv("BF_CONTENT");
    return env ? std::filesystem::path(env) : std::filesystem::current_path() / "content";
}

static std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

namespace {

std::string Command(const std::string& binary, const std::vector<std::string>& args) {
    std::string command = ShellQuote(binary);
    for (auto& a : args) command += " " + ShellQuote(a);
    return command;
}

std::string GameCommand(const std::vector<std::string>& args) {
    const char* binary = std::getenv("BF_BINARY");
    return Command(binary ? binary : BF_GAME_BINARY, args);
}

}  // namespace

ProcessResult RunProgram(const std::string& binary, const std::vector<std::string>& args) {
    return RunShell(Command(binary, args) + " 2>&1");
}

ProcessResult RunGame(const std::vector<std::string>& args) { return RunShell(GameCommand(args) + " 2>&1"); }

std::string ReadQrCode(const std::filesystem::path& picture) {
    // The reader's own messages are dropped, so they cannot be taken for the code's text.
    std::string text = RunShell("zbarimg --quiet --raw " + ShellQuote(picture.string()) + " 2>/dev/null").output;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

ProcessResult RunGameWithin(int seconds, const std::vector<std::string>& args) {
    // A game that ignores the first signal is killed five seconds later.
    return RunShell("timeout -k 5 " + std::to_string(seconds) + " " + GameCommand(args) + " 2>&1");
}

ProcessResult RunGameThenClose(const std::vector<std::string>& args, double seconds) {
    // The window opens the system's sound and video libraries, whose own never-freed allocations
    // LeakSanitizer would count against the game (the headless runs still check for leaks).
    return RunShell("{ ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + GameCommand(args) +
                    " & pid=$!; sleep " + std::to_string(seconds) + "; kill -TERM $pid; wait $pid; } 2>&1");
}

// Polls 600 times at 0.05 s, which makes the 30 s; the signal is sent even if the file never
// appears. The closing wait makes the game's exit code that of the whole line.
ProcessResult RunGameThenTerminateWhen(const std::vector<std::string>& args, const std::filesystem::path& readyFile) {
    const std::string ready = ShellQuote(readyFile.string());
    return RunShell("{ " + GameCommand(args) + " & pid=$!; i=0; while [ ! -e " + ready +
                    " ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; kill -TERM $pid; wait $pid; } 2>&1");
}

}  // namespace bf::test
