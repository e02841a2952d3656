/*
 * Turns the arguments into an AppOptions and refuses combinations that do not fit together.
 * ParseOptions first goes through the arguments, storing values or failing at once, and checks the
 * combinations only when all are read, so the order of the options does not matter to those
 * checks. The first failure decides the message: RunApp prints it above UsageText and returns 2.
 * An option given twice keeps its last value.
 */
#include "app/options.h"

#include <charconv>

#include "debug/fatal_report.h"

namespace bf {
namespace {

// "1080x1920": two whole numbers of pixels, as the runner's resize takes them.
std::optional<std::pair<int, int>> WindowSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    const char* end = text.data() + text.size();
    // Each number must fill its side of the x completely. "450x800" reads 450 up to the x and 800
    // up to the end; "450x" has no second number, and "450x800x2" stops at the second x, so both
    // are refused.
    const auto a = std::from_chars(text.data(), text.data() + x, w);
    const auto b = std::from_chars(text.data() + x + 1, end, h);
    if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() || b.ptr != end) return std::nullopt;
    // A minus sign gets through from_chars, so "-5x10" is refused only here. ParseOptions names
    // the same limits in its error message; keep the two in step.
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return std::nullopt;
    return std::pair{w, h};
}

}  // namespace

const char* UsageText() {
    // Written by hand, not derived from ParseOptions: a new option needs its line here as well as
    // its branch there.
    return "Usage: brightfold [options]\n"
           "  --headless             run without a window on the virtual clock (needs --script)\n"
           "  --script FILE          JSON Lines scenario to run headless\n"
           "  --user-data DIR        folder for the profile and preferences\n"
           "  --content DIR          folder of the packaged content\n"
           "  --seed N               seed of the general random source\n"
           "  --analytics            print the recorded analytics events and exit\n"
           "  --notifications        print the scheduled notifications and the tray and exit\n"
           "  --from-notification ID the app is opened from notification ID (what a notification's action starts)\n"
           "  --remote-config URL    where remote values are fetched from (http, https, file)\n"
           "  --check-content        check every packaged data file against what the game needs and exit\n"
           "  --content-checked      the content was checked when it was packaged: skip the check at start\n"
           "  --dev                  developer controls: frame rate, fast-forward, debug menu, error dialogs\n"
           "  --window WxH           the window's size in pixels (450x800 unless given)\n"
           "  --crash-test KIND      (tests) crash on purpose after the script: segv, abort or terminate\n"
           "  --version              print the version and exit\n"
           "  --help                 this text\n";
}

std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            // A following argument that begins with two dashes counts as the next option, so
            // "--script --dev" lacks its value. A single dash is let through, which is what allows
            // "--seed -5".
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = "option " + a + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the next round starts after the value and does not
            // take it for an option.
            out = args[++i];
            return true;
        };
        // A whole-number value; `what` names it in the error.
        auto wholeNumber = [&](const char* what, int& out) {
            std::string text;
            if (!value(text)) return false;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
            // The number must use up the whole text: "12ab" stops at the a and is refused, and a
            // number too large for an int comes back with an error code.
            if (ec != std::errc() || end != text.data() + text.size()) {
                error = a + " expects " + what + ", got '" + text + "'";
                return false;
            }
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.showHelp = true;
        } else if (a == "--version") {
            o.showVersion = true;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--user-data") {
            if (!value(o.userData)) return std::nullopt;
        } else if (a == "--content") {
            if (!value(o.content)) return std::nullopt;
        } else if (a == "--analytics") {
            o.analytics = true;
        } else if (a == "--notifications") {
            o.notifications = true;
        } else if (a == "--from-notification") {
            int id = 0;
            if (!wholeNumber("a notification id (a whole number)", id)) return std::nullopt;
            o.fromNotification = id;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--content-checked") {
            o.contentChecked = true;
        } else if (a == "--remote-config") {
            if (!value(o.remoteConfig)) return std::nullopt;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--window") {
            std::string text;
            if (!value(text)) return std::nullopt;
            o.windowSize = WindowSize(text);
            if (!o.windowSize) {
                error = "--window expects WIDTHxHEIGHT in pixels (1 to 8192 each), got '" + text + "'";
                return std::nullopt;
            }
        } else if (a == "--crash-test") {
            if (!value(o.crashTest)) return std::nullopt;
            // Checked now because RunHeadless uses the kind only after the script has run; a
            // misspelt one would otherwise show at the very end.
            if (!FatalReport::IsCrashKind(o.crashTest)) {
                error = "--crash-test expects segv, abort or terminate, got '" + o.crashTest + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            int seed = 0;
            if (!wholeNumber("a whole number", seed)) return std::nullopt;
            // Stored as an optional, so a seed of 0 still counts as given when RunApp tests it.
            o.seed = seed;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // From here on the checks run in a fixed order and the first that fails answers: "--script F
    // --analytics" is told about the missing --headless, not about --analytics.
    if (!o.script.empty() && !o.headless) {
        error = "--script needs --headless";
        return std::nullopt;
    }
    if (o.checkContent && (o.headless || o.analytics)) {
        error = "--check-content runs on its own (with --content DIR at most)";
        return std::nullopt;
    }
    if (o.analytics && (o.headless || !o.script.empty())) {
        error = "--analytics runs on its own";
        return std::nullopt;
    }
    // The notification id is tested for being present, not for its value, so "--from-notification
    // 0" conflicts as well.
    if (o.notifications && (o.headless || o.analytics || o.checkContent || o.fromNotification)) {
        error = "--notifications runs on its own (with --user-data DIR at most)";
        return std::nullopt;
    }
    if (o.windowSize && o.headless) {
        error = "--window is for the window; a script sizes its screen with resize";
        return std::nullopt;
    }
    if (!o.crashTest.empty() && !o.headless) {
        error = "--crash-test needs --headless";
        return std::nullopt;
    }
    // Help and version are excepted because RunApp answers them before it looks at the mode:
    // "--headless --help" prints the usage text without asking for a script.
    if (o.headless && o.script.empty() && !o.showHelp && !o.showVersion) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    return o;
}

}  // namespace bf
