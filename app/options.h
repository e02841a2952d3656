// The command line.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bf {

struct AppOptions {
    bool headless = false;
    std::string script;        // --script FILE (headless)
    std::string userData;      // --user-data DIR
    std::string content;       // --content DIR
    std::optional<int> seed;   // --seed N
    bool analytics = false;    // --analytics: print the recorded analytics and exit
    bool notifications = false;         // --notifications: print the schedule and the tray and exit
    std::optional<int> fromNotification; // --from-notification ID: opened from that notification
    std::string remoteConfig;  // --remote-config URL
    bool checkContent = false; // --check-content: check the packaged data files and exit
    bool contentChecked = false;  // --content-checked: checked when packaged (the browser's site), not at start
    bool dev = false;          // --dev: the developer controls
    std::string crashTest;     // --crash-test KIND: crash on purpose once the script has run (tests)
    std::optional<std::pair<int, int>> windowSize;  // --window WxH: the window's pixels
    bool showHelp = false;
    bool showVersion = false;  // --version
};

// Parses argv; on a wrong value returns nothing and fills `error` with a message for the user.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);

const char* UsageText();

}  // namespace bf
