// The shell's screens on a live runtime for tests: a fresh profile and preference store in a
// temp folder, the packaged content, every module registered, silent audio, a fixed clock and
// the OS and reminder links recording what they are asked.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/script_runner.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/widgets.h"
#include "screens/shell_os.h"

namespace bf::test {

// Local wall-clock time (the test's time zone) as a system time.
SystemTime LocalTime(int year, int month, int day, int hour, int minute = 0);

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Run(const std::string& line);
    void Advance(double seconds) { runtime.Advance(seconds); }
    // Clicks the active button of that name (as a tap would).
    void Click(const std::string& name);
    std::vector<std::string> Screens() const;
    std::vector<std::string> Requests(const std::string& kind) const;

    std::filesystem::path dir;
    Runtime runtime;
    ScriptRunner runner{runtime};
    SystemTime now;
};

}  // namespace bf::test
