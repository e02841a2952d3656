/*
 * Turns the command line into a SimOptions, or into an error message for the terminal.
 * ParseSimOptions walks the arguments once, and small lambdas fetch and check the values. Rules
 * that tie several options together are applied after the loop, so the order of the options does
 * not matter to them. The two usage texts are written by hand and must be kept in step with the
 * options accepted here, their bounds and their defaults.
 */
#include "sim/sim_options.h"

#include <charconv>
#include <cmath>

#include "sim/curve.h"

namespace bf {
namespace {

// Bounds that keep a run within memory and threads the machine can give.
constexpr int kMaxGames = 1000000, kMaxJobs = 1024, kMaxTurns = 1000000, kMaxMistakeTop = 1000;
constexpr int kMaxDailyDays = 3660;  // ten years of days

// The whole text must be a number: from_chars skips no spaces, takes no leading plus and does not
// depend on the locale, and a value too large for T is an error. For "12x" an integer `out`
// already holds 12 when false is returned, so callers must not use it after a failure.
template <class T>
bool ReadNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* SimUsageLine() {
    return "Usage: brightfold-sim [--mode arcade|level|both] [--bot random|greedy|lookahead|human] [--games N] [--seed N] "
           "[--jobs N] [--stages A-B] [--max-turns N] [--level-max-turns N] [--seconds-per-move X] "
           "[--daily FROM..TO] [--piece-spawn-pattern N] [--profile FILE] [--mistake-rate P] [--mistake-top K] [--second-chance-rate P] "
           "[--check-curve] [--calibrate FILE] [--out DIR] [--content DIR]";
}

// The values in brackets are the defaults, as plain text. The 500 for --check-curve repeats
// kCurveGames and does not follow it by itself.
const char* SimUsageText() {
    return "  --mode arcade|level|both  what to play (arcade)\n"
           "  --bot random|greedy|lookahead|human  the player (human)\n"
           "  --games N                 Arcade games, or games per Level stage (200; 500 for --check-curve)\n"
           "  --seed N                  the run's seed: the same seed gives the same figures (1)\n"
           "  --jobs N                  worker threads (every core)\n"
           "  --stages A-B              the Level stages to play (all)\n"
           "  --max-turns N             an Arcade game stops unfinished after N turns (3000)\n"
           "  --level-max-turns N       a Level game stops unfinished after N turns (250)\n"
           "  --seconds-per-move X      the player's seconds per placement, for per-minute figures (3)\n"
           "  --daily FROM..TO          the daily challenge of each date (YYYY-MM-DD), --games games a day;\n"
           "                            only that, unless --mode is given too\n"
           "  --piece-spawn-pattern N   the remote value choosing the Arcade tiers: 1 the alternate curve (0)\n"
           "  --profile FILE            the player's profile (or the game's prefs.json) every game starts with:\n"
           "                            its boosters and colour counters (a player who finished the lesson)\n"
           "  --mistake-rate P          human: the share of placements that are mistakes (0.15)\n"
           "  --mistake-top K           human: a mistake is one of the K best placements by the greedy weighing (5)\n"
           "  --second-chance-rate P    human: the share of losses answered by the second chance (0.5)\n"
           "  --check-curve             play the Level stages and check them against the designed curve;\n"
           "                            exit code 1 naming the stages that miss it\n"
           "  --calibrate FILE          fit the human's mistake rate per band of five stages to the Level\n"
           "                            games of a player's analytics.jsonl\n"
           "  --out DIR                 write arcade.json, arcade_games.csv, arcade_pieces.csv, level.json,\n"
           "                            level_stages.csv, daily.json, daily_days.csv there\n"
           "  --content DIR             folder of the packaged content\n"
           "  --version                 print the version and exit\n"
           "  --help                    this text\n";
}

// Stops at the first bad argument with nothing returned and `error` set. An option given twice
// keeps its last value.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error) {
    SimOptions o;
    // These two remember that an option was given, which its value cannot show: --games with the
    // default number must still win over the curve's own number of games.
    bool gamesGiven = false;
    bool modeGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Refers to the option's name and stays on it when value() moves `i` forward, so the
        // messages name the option and not its value.
        const std::string& a = args[i];
        std::string text;
        auto value = [&] {
            // A following argument that starts with "--" counts as the next option, so "--out
            // --seed 5" reports a missing value for --out. A single dash passes, so
            // "--mistake-rate -1" gets as far as the range check.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = "option " + a + " needs a value";
                return false;
            }
            // Moving `i` here makes the loop pass over the value, which would otherwise be read as
            // an option.
            text = args[++i];
            return true;
        };
        // A whole number in [least, most].
        auto whole = [&](int least, int most, int& out) {
            if (!value()) return false;
            // The number is parsed straight into the option's field and checked afterwards. A
            // rejected value may remain there, which does no harm because the callers then return
            // no options at all.
            if (!ReadNumber(text, out) || out < least || out > most) {
                error = a + " expects a whole number from " + std::to_string(least) + " to " + std::to_string(most) + ", got '" +
                        text + "'";
                return false;
            }
            return true;
        };
        // A share in [0, 1].
        auto share = [&](double& out) {
            if (!value()) return false;
            // from_chars also reads "nan" and "inf". NaN is neither below 0 nor above 1, so
            // without the isfinite test it would pass as a share.
            if (!ReadNumber(text, out) || !std::isfinite(out) || out < 0 || out > 1) {
                error = a + " expects a number from 0 to 1, got '" + text + "'";
                return false;
            }
            return true;
        };
        if (a == "--help" || a == "-h") {
            // Only noted here; the remaining arguments are still parsed, so an unknown option
            // after --help is still an error.
            o.showHelp = true;
        } else if (a == "--version") {
            o.showVersion = true;
        } else if (a == "--mode") {
            if (!value()) return std::nullopt;
            if (text != "arcade" && text != "level" && text != "both") {
                error = "--mode expects arcade, level or both, got '" + text + "'";
                return std::nullopt;
            }
            // Each mode is on unless the other one was asked for alone, so "both" switches on the
            // two of them.
            o.arcade = text != "level";
            o.level = text != "arcade";
            modeGiven = true;
        } else if (a == "--bot") {
            if (!value()) return std::nullopt;
            const auto bot = ParseBotKind(text);
            if (!bot) {
                error = "--bot expects random, greedy, lookahead or human, got '" + text + "'";
                return std::nullopt;
            }
            o.bot = *bot;
        } else if (a == "--mistake-rate" || a == "--second-chance-rate") {
            if (!share(a == "--mistake-rate" ? o.human.mistakeRate : o.human.secondChanceRate)) return std::nullopt;
        } else if (a == "--mistake-top") {
            if (!whole(1, kMaxMistakeTop, o.human.mistakeTop)) return std::nullopt;
        } else if (a == "--profile" || a == "--calibrate") {
            if (!value()) return std::nullopt;
            (a == "--profile" ? o.profile : o.calibrate) = text;
        } else if (a == "--check-curve") {
            o.checkCurve = true;
        } else if (a == "--games") {
            if (!whole(1, kMaxGames, o.games)) return std::nullopt;
            gamesGiven = true;
        } else if (a == "--seed") {
            if (!value()) return std::nullopt;
            if (!ReadNumber(text, o.seed)) {
                error = "--seed expects a whole number of 0 or more, got '" + text + "'";
                return std::nullopt;
            }
        } else if (a == "--jobs") {
            if (!whole(1, kMaxJobs, o.jobs)) return std::nullopt;
        } else if (a == "--stages") {
            if (!value()) return std::nullopt;
            const std::size_t dash = text.find('-');
            // Without a dash the one number serves as both ends, so "7" means 7 to 7. "5-" and
            // "-5" leave one side empty, which ReadNumber refuses.
            const std::string first = text.substr(0, dash), last = dash == std::string::npos ? first : text.substr(dash + 1);
            if (!ReadNumber(first, o.firstStage) || !ReadNumber(last, o.lastStage) || o.firstStage < 1 ||
                o.lastStage < o.firstStage) {
                error = "--stages expects A-B with 1 <= A <= B (or one stage number), got '" + text + "'";
                return std::nullopt;
            }
        } else if (a == "--max-turns") {
            if (!whole(1, kMaxTurns, o.arcadeMaxTurns)) return std::nullopt;
        } else if (a == "--level-max-turns") {
            if (!whole(1, kMaxTurns, o.levelMaxTurns)) return std::nullopt;
        } else if (a == "--seconds-per-move") {
            if (!value()) return std::nullopt;
            // Zero is allowed and gives games that last no time; ArcadeJson then reports 0
            // diamonds per minute.
            if (!ReadNumber(text, o.secondsPerMove) || !std::isfinite(o.secondsPerMove) || o.secondsPerMove < 0) {
                error = "--seconds-per-move expects a number of 0 or more, got '" + text + "'";
                return std::nullopt;
            }
        } else if (a == "--daily") {
            if (!value()) return std::nullopt;
            const std::size_t dots = text.find("..");
            const auto from = CivilDate::Parse(text.substr(0, dots));
            // A single date is a range of one day.
            const auto to = dots == std::string::npos ? from : CivilDate::Parse(text.substr(dots + 2));
            // The order matters: both dates are known to be valid before they are compared. Both
            // ends count as days, so the largest difference let through, 3659, makes 3660 days,
            // and equal dates make one.
            if (!from || !to || *to < *from || to->DayNumber() - from->DayNumber() >= kMaxDailyDays) {
                error = "--daily expects FROM..TO, two dates YYYY-MM-DD with FROM <= TO and at most " +
                        std::to_string(kMaxDailyDays) + " days (or one date), got '" + text + "'";
                return std::nullopt;
            }
            o.dailyFrom = from;
            o.dailyTo = to;
        } else if (a == "--piece-spawn-pattern") {
            if (!whole(0, 1, o.pieceSpawnPattern)) return std::nullopt;
        } else if (a == "--out") {
            if (!value()) return std::nullopt;
            o.out = text;
        } else if (a == "--content") {
            if (!value()) return std::nullopt;
            o.content = text;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop, so the pair is refused in whichever order it was given.
    if (o.checkCurve && !o.calibrate.empty()) {
        error = "--check-curve and --calibrate are two runs; give one of them";
        return std::nullopt;
    }
    // Both play the Level stages; the curve is drawn from 500 games a stage.
    if (o.checkCurve || !o.calibrate.empty()) o.arcade = false, o.level = true;
    // An explicit --games wins, even when it is smaller than the number the curve is drawn from.
    if (o.checkCurve && !gamesGiven) o.games = kCurveGames;
    // Dates on their own replace the default mode; with --mode, the chosen modes are played as
    // well.
    if (o.dailyFrom && !modeGiven) o.arcade = o.level = false;
    return o;
}

}  // namespace bf
