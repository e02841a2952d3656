// Helpers shared by the test binaries.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The browser build's suite runs under node in one process: no child processes, no sockets, no
// time zones. A test that needs one of them starts with this and is skipped there, with why.
#define BF_SKIP_IN_BROWSER_BUILD(why) \
    if (bf::test::kBrowserBuild) GTEST_SKIP() << "not in the browser build: " << (why)

namespace bf::test {

#ifdef __EMSCRIPTEN__
inline constexpr bool kBrowserBuild = true;
#else
inline constexpr bool kBrowserBuild = false;
#endif

// A fresh folder under the system temp folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path operator/(const std::string& name) const { return m_Path / name; }

private:
    std::filesystem::path m_Path;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// The packaged content folder of the source tree.
std::filesystem::path ContentDir();

struct ProcessResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Runs a shell command line and waits for it: popen on the desktop, node's child_process in the
// browser build's suite (run_shell_native.cpp, _web.cpp).
ProcessResult RunShell(const std::string& command);
// Runs a program with these arguments and waits for it.
ProcessResult RunProgram(const std::string& binary, const std::vector<std::string>& args);
// Runs the game binary ($BF_BINARY, else the one built with the tests) and waits for it.
ProcessResult RunGame(const std::vector<std::string>& args);
// What a QR code reader (zbarimg, from zbar-tools) reads from the code in a picture; empty when
// it finds none.
std::string ReadQrCode(const std::filesystem::path& picture);
// The same, ended after `seconds` (exit code 124) for a game that would hang.
ProcessResult RunGameWithin(int seconds, const std::vector<std::string>& args);
// Runs the game in its window for `seconds`, then asks it to quit with SIGTERM (which the game
// takes as the window's close), and waits for it.
ProcessResult RunGameThenClose(const std::vector<std::string>& args, double seconds);
// Runs the game, sends it SIGTERM as soon as `readyFile` exists (at most 30 s on), and waits.
ProcessResult RunGameThenTerminateWhen(const std::vector<std::string>& args, const std::filesystem::path& readyFile);

}  // namespace bf::test
