// The shell's screens for tests: a fresh player (FreshGameTest), a fixed clock in a fixed time
// zone, and the OS and reminder links recording what they are asked.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ui/widgets.h"
#include "screens/shell_os.h"
#include "tests/support/game_fixture.h"

namespace bf::test {

// Local wall-clock time (the test's time zone) as a system time.
SystemTime LocalTime(int year, int month, int day, int hour, int minute = 0);

class ShellTest : public FreshGameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void Advance(double seconds) { runtime.Advance(seconds); }
    // An Arcade game with one piece down (score 1), left unfinished for Home.
    void LeaveUnfinishedArcadeGame();
    // Clicks the active button of that name (as a tap would).
    void Click(const std::string& name);
    std::vector<std::string> Screens() const;
    std::vector<std::string> Requests(const std::string& kind) const;

    SystemTime now;
};

}  // namespace bf::test
