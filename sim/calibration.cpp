/*
 * Turns a player's event log into a list of finished games, then searches for the mistake rate at
 * which simulated play wins as often as the player did, one band of stages at a time. ReadPlayLog
 * loads a file and hands its text to ParsePlayLog, whose PlayLog feeds Calibrate. The resulting
 * BandFit rows go, together with the same log, to CalibrationSummary for a table to read and to
 * CalibrationJson for structured output.
 */
#include "sim/calibration.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include "platform/storage/files.h"

namespace bf {
namespace {

constexpr int kBand = 5;
// Halvings of the rate's interval: a resolution of 1/512.
constexpr int kHalvings = 9;
// A designer may join many players' files; the game rotates its own at 4 MiB.
constexpr std::size_t kMaxLogBytes = std::size_t{1} << 30;

// The level number of a "game_detail" value "LEVEL-SEED"; 0 when it is not one.
int LevelOf(const std::string& detail) {
    // "12-345" gives 12, since parsing stops at the dash. "12" alone, "0-5", "-3-5" and a number
    // too large for an int all give 0.
    int level = 0;
    const auto [end, ec] = std::from_chars(detail.data(), detail.data() + detail.size(), level);
    return ec == std::errc() && end != detail.data() + detail.size() && *end == '-' && level > 0 ? level : 0;
}

double Median(std::vector<double> values) { return QuantilesOf(std::move(values)).p50; }

}  // namespace

// Reads the text line by line as a small state machine: `current` names the game that events apply
// to, and `open` holds the progress of each unfinished one. A game still open when the text ends
// is not counted anywhere.
PlayLog ParsePlayLog(std::string_view text, int stageCount) {
    struct Open {
        int level = 0, stage = 0, turns = 0;
        bool won = false, arcade = false;
    };
    PlayLog log;
    std::map<std::string, Open> open;  // by "game_detail": a continued game goes on where it stopped
    std::string current;               // the game on the screen
    int lastWon = -1;                  // the game just won, waiting for its last piece
    while (!text.empty()) {
        // A last line without a newline is still read: `end` is then npos and the substring takes
        // the rest.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const auto record = ParseJson(line);
        // The checks run in this order because reading a missing key of a const Json is undefined,
        // and get_ref below needs a string.
        if (!record || !record->is_object() || !record->contains("kind") || !(*record)["kind"].is_string() ||
            !record->contains("name") || !(*record)["name"].is_string()) {
            ++log.unreadLines;
            continue;
        }
        const std::string& kind = (*record)["kind"].get_ref<const std::string&>();
        const std::string& name = (*record)["name"].get_ref<const std::string&>();
        // Stands in when a record has no parameters object. It is static so that the reference
        // below has something lasting to bind to.
        static const Json kNone = Json::object();
        const auto found = record->find("parameters");
        const Json& parameters = found != record->end() && found->is_object() ? *found : kNone;
        // Looked up afresh for each line, since the lines before may have switched, resumed or
        // erased the current game.
        auto game = open.find(current);
        if (kind == "custom_key" && name == "game_detail") {
            const auto value = parameters.find("value");
            if (value == parameters.end() || !value->is_string()) continue;
            current = value->get<std::string>();
            // Creates the entry or finds the one left earlier, so a continued game keeps the turns
            // it had already counted.
            Open& started = open[current];
            started.level = LevelOf(current);
            // Once another game is opened, a placed piece can no longer belong to the game won
            // before it.
            lastWon = -1;
        } else if (kind != "event") {
            continue;
        } else if (name == "Playgame_Stat") {
            // The exchange resets lastWon, so at most one late piece is added to a won game. A win
            // logged with 20 turns before its end becomes 21.
            if (game != open.end()) ++game->second.turns;
            else if (lastWon >= 0) ++log.games[static_cast<std::size_t>(std::exchange(lastWon, -1))].turns;
        } else if (game == open.end()) {
            // Drops events of a game whose opening was not seen, as when the log starts in the
            // middle of one. The piece count above has to come first, because it also handles the
            // case of no open game.
            continue;
        } else if (name == "Playgame_WinLevel") {
            const auto level = parameters.find("level");
            game->second.won = true;
            if (level != parameters.end() && level->is_number_integer()) game->second.stage = level->get<int>();
        } else if (name == "Playgame_Result") {
            game->second.arcade = true;
        } else if (name == "Playgame_CollectColor") {
            // A copy, because erasing the entry invalidates `game`. Erasing also lets the same
            // "LEVEL-SEED" start again from zero turns.
            const Open done = game->second;
            open.erase(game);
            // With 50 stages, a loss at level 63 becomes stage 0 and is counted as unknown, while
            // a win there with a logged stage of 17 counts for stage 17.
            current.clear();
            // A lost level past the table played a stage drawn at random, which no event names.
            const int stage = done.won ? done.stage : done.level <= stageCount ? done.level : 0;
            if (done.arcade) ++log.arcadeGames;
            else if (stage < 1 || stage > stageCount) ++log.unknownStage;
            else {
                log.games.push_back({stage, done.won, done.turns});
                // An index rather than a pointer, since `games` may move its elements as it grows.
                if (done.won) lastWon = static_cast<int>(log.games.size()) - 1;
            }
        }
    }
    return log;
}

std::optional<PlayLog> ReadPlayLog(const std::filesystem::path& file, int stageCount, std::string& error) {
    const FileRead read = ReadRegularFile(file, kMaxLogBytes);
    if (!read.Ok()) {
        // The message starts with the path, so it can be shown as it is. `error` is left untouched
        // on success.
        error = file.string() + " " + (read.Missing() ? "does not exist" : read.why);
        return std::nullopt;
    }
    return ParsePlayLog(read.bytes, stageCount);
}

// Bands start at 1, 6, 11 and so on up to the highest stage played, so a highest stage of 7 gives
// bands 1-5 and 6-10. An empty log gives no fits.
std::vector<BandFit> Calibrate(const HeadlessRules& rules, const PlayLog& log, const SimOptions& options,
                               const BoosterStock& stock) {
    int last = 0;
    for (const PlayedGame& g : log.games) last = std::max(last, g.stage);
    std::vector<BandFit> fits;
    for (int first = 1; first <= last; first += kBand) {
        BandFit fit;
        fit.first = first, fit.last = first + kBand - 1;
        std::map<int, int> played;  // the player's games per stage
        std::vector<double> playerTurns;
        for (const PlayedGame& g : log.games) {
            if (g.stage < fit.first || g.stage > fit.last) continue;
            ++played[g.stage];
            ++fit.games;
            if (g.won) ++fit.wins, playerTurns.push_back(g.turns);
        }
        // Guards the division below and the first and last entries of `played`, which need at
        // least one game.
        if (fit.games == 0) continue;
        fit.playerShare = double(fit.wins) / fit.games;
        fit.playerMedianTurns = Median(playerTurns);

        SimOptions o = options;
        o.bot = BotKind::Human;
        // Simulates just the span the player reached in the band. With games on 12 and 14, stage
        // 13 is run too but carries no weight in `share`.
        o.firstStage = played.begin()->first, o.lastStage = played.rbegin()->first;
        std::vector<double> simTurns;
        // The band's win share at rate p, each stage weighed by the player's games of it.
        auto share = [&](double p) {
            o.human.mistakeRate = p;
            double weighted = 0;
            // Each call starts the list over, so simTurns always belongs to the rate tried last.
            simTurns.clear();
            for (const StageRun& stage : RunLevel(rules, o, stock)) {
                const auto n = played.find(stage.stage);
                if (n == played.end() || stage.games.empty()) continue;
                int wins = 0;
                for (const HeadlessResult& r : stage.games)
                    if (r.end == GameEnd::Won) ++wins, simTurns.push_back(r.turns);
                // Three games on a stage the simulator wins at 80 % and one on a stage at 40 %
                // give (3 * 0.8 + 1 * 0.4) / 4 = 0.70.
                weighted += n->second * double(wins) / double(stage.games.size());
            }
            return weighted / fit.games;
        };
        // The search takes the win share to fall as the rate rises. If the player's share lies
        // outside what rates 0 and 1 reach, both ends meet there and the loop is skipped.
        double low = 0, high = 1;
        if (share(low) <= fit.playerShare) high = low;        // the player wins at least as often as a flawless human
        else if (share(high) >= fit.playerShare) low = high;  // or loses more than one who always errs
        for (int k = 0; k < kHalvings && high > low; ++k) {
            // For a player share of 0.60, a simulated 0.70 at rate 0.5 means too few mistakes, so
            // the search goes on in 0.5 to 1.
            const double mid = (low + high) / 2;
            (share(mid) > fit.playerShare ? low : high) = mid;
        }
        fit.rate = (low + high) / 2;
        // Needed even after the search: the last rate tried was an end or an earlier midpoint, and
        // this call refills simTurns for the median below. A band thus takes at most 12 simulator
        // runs: two ends, nine halvings and this one.
        fit.simShare = share(fit.rate);
        // Stays large when the rate was held at 0 or 1, which shows that no rate matched the
        // player.
        fit.error = std::abs(fit.simShare - fit.playerShare);
        fit.simMedianTurns = Median(simTurns);
        fits.push_back(fit);
    }
    return fits;
}

std::string CalibrationSummary(const std::vector<BandFit>& fits, const PlayLog& log) {
    std::string out = fmt::format("Calibration: {} Level games read", log.games.size());
    // Counts of skipped games and lines appear only when they are not zero.
    if (log.arcadeGames) out += fmt::format(", {} Arcade games left out", log.arcadeGames);
    if (log.unknownStage)
        out += fmt::format(", {} lost games past the table left out (their stage is not logged)", log.unknownStage);
    if (log.unreadLines) out += fmt::format(", {} lines that are not records skipped", log.unreadLines);
    out += "\n  stages  games  player won  mistake rate  simulator won  fit error  median turns to win (player / simulator)\n";
    // Shares are printed as percentages but the fit error stays a fraction: 0.034 means 3.4
    // points.
    for (const BandFit& f : fits)
        out += fmt::format("  {:>2}-{:<3}  {:>5}  {:>8.1f} %  {:>12.3f}  {:>11.1f} %  {:>9.3f}  {:>10.0f} / {:.0f}\n", f.first,
                           f.last, f.games, 100 * f.playerShare, f.rate, 100 * f.simShare, f.error, f.playerMedianTurns,
                           f.simMedianTurns);
    if (fits.empty()) out += "  no Level game ended in the file: nothing to fit\n";
    return out;
}

// Shares stay fractions from 0 to 1 here. `options` should be the ones given to Calibrate, since
// its seed and games per stage are written down as those behind the fits.
Json CalibrationJson(const std::vector<BandFit>& fits, const PlayLog& log, const SimOptions& options) {
    // Made an array at once, so that no fits give [] and not null.
    Json bands = Json::array();
    for (const BandFit& f : fits)
        bands.push_back(Json{{"first_stage", f.first},
                             {"last_stage", f.last},
                             {"games", f.games},
                             {"wins", f.wins},
                             {"player_win_share", f.playerShare},
                             {"mistake_rate", f.rate},
                             {"simulator_win_share", f.simShare},
                             {"fit_error", f.error},
                             {"player_median_turns_to_win", f.playerMedianTurns},
                             {"simulator_median_turns_to_win", f.simMedianTurns}});
    return Json{{"games_read", log.games.size()},
                {"arcade_games", log.arcadeGames},
                {"unknown_stage", log.unknownStage},
                {"unread_lines", log.unreadLines},
                {"games_per_stage", options.games},
                {"seed", options.seed},
                {"bands", bands}};
}

}  // namespace bf
