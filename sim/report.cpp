/*
 * Turns the results of simulated games into figures and writes them out. The JSON builders do the
 * counting and averaging; the terminal summaries read only those documents, so a key renamed in a
 * builder must be renamed in its summary too. The Level and daily CSV tables are also made from
 * the JSON, while the two Arcade tables come straight from the run. Nothing is kept between calls,
 * but the booster names and the Arcade tier source are looked up in the game's loaded rules, which
 * must be ready first. WriteReportFile knows nothing of the contents and stores whatever text it
 * is given.
 */
#include "sim/report.h"

#include <fmt/format.h>

#include <fstream>
#include <map>

#include "profile/daily_challenge.h"

namespace bf {
namespace {

// The key names are a contract: ArcadeSummary, DailySummary and DailyDaysCsv look the quantiles up
// by them.
Json QuantilesJson(const Quantiles& q) {
    return Json{{"mean", q.mean}, {"min", q.min}, {"p10", q.p10}, {"p25", q.p25}, {"p50", q.p50},
                {"p75", q.p75},   {"p90", q.p90}, {"p99", q.p99}, {"max", q.max}};
}

// Stored in each document so that its figures can be traced to the run behind them. The tier
// source is asked of PieceSpawnPattern and not taken from the options, so it tells what is loaded
// at the time of the call.
Json SettingsJson(const SimOptions& o) {
    return Json{{"bot", BotKindName(o.bot)},
                {"mistake_rate", o.human.mistakeRate},
                {"mistake_top", o.human.mistakeTop},
                {"second_chance_rate", o.human.secondChanceRate},
                {"profile", o.profile.empty() ? "the lesson's end" : o.profile},
                {"games", o.games},
                {"seed", o.seed},
                {"arcade_max_turns", o.arcadeMaxTurns},
                {"level_max_turns", o.levelMaxTurns},
                {"seconds_per_move", o.secondsPerMove},
                {"arcade_tiers", PieceSpawnPattern::ArcadeSource()}};
}

// The bar slot's booster as the figures name it.
std::string BoosterName(std::size_t slot) {
    // Indexed by the numeric value of the booster's type, so the order must follow that enum. A
    // type past the end falls back to the booster's id. The names become JSON keys in LevelJson,
    // where two slots with the same name would overwrite each other.
    static const char* const kNames[] = {"none", "bomb", "rotate", "refresh", "thunder"};
    const HeadlessRules::Booster& booster = HeadlessRules::Get().boosters[slot];
    const auto type = static_cast<std::size_t>(booster.type);
    return type < std::size(kNames) ? kNames[type] : "booster " + std::to_string(booster.id);
}

// "unfinished" for a game the turn limit stopped.
std::string EndName(GameEnd end) { return end == GameEnd::Playing ? "unfinished" : GameEndName(end); }

}  // namespace

// Makes one pass over the games for the totals and one over the dealt pieces for the tiers.
// Scores, turns and diamonds are kept as lists because the quantiles need the single values, not
// just a sum.
Json ArcadeJson(const ArcadeRun& run, const SimOptions& options) {
    std::vector<double> scores, turns, diamonds;
    double minutes = 0, allDiamonds = 0;
    // Seeded with zeros so that each cause is present even when no game ended that way; the
    // summary reads all three keys without checking for them. The spelling must match what EndName
    // returns, or the count lands under a new key.
    std::map<std::string, int> ends{{"no_move", 0}, {"time_bomb", 0}, {"unfinished", 0}};
    int bombDeathsAfter1000 = 0, past1000 = 0;
    for (const ArcadeGame& g : run.games) {
        scores.push_back(g.result.score);
        turns.push_back(g.result.turns);
        diamonds.push_back(g.result.diamonds);
        minutes += g.minutes;
        allDiamonds += g.result.diamonds;
        ++ends[EndName(g.result.end)];
        // Judged by the final score, with the limit itself included. The JSON keys and the summary
        // spell the limit as 1000, so a change of the constant has to reach them as well.
        if (g.result.score >= Const::SCORE_TO_SPAWN_KILLBOMB) {
            ++past1000;
            if (g.result.end == GameEnd::TimeBomb) ++bombDeathsAfter1000;
        }
    }
    // The outer index of `dealt` is the tier, the inner one the piece id. Pieces are listed from
    // id 1 and only when dealt at least once, so a reader must take a missing id as zero.
    Json tiers = Json::array();
    for (std::size_t t = 0; t < run.dealt.size(); ++t) {
        int64_t total = 0;
        for (int64_t n : run.dealt[t]) total += n;
        Json pieces = Json::object();
        for (std::size_t id = 1; id < run.dealt[t].size(); ++id)
            if (run.dealt[t][id] > 0) pieces[std::to_string(id)] = run.dealt[t][id];
        tiers.push_back(Json{{"tier", t},
                             {"score_goal", t < run.tierGoals.size() ? run.tierGoals[t] : 0},
                             {"dealt", total},
                             {"pieces", pieces}});
    }
    // At least 1, so that a run without games gives 0 minutes per game and not a division by zero.
    const double games = static_cast<double>(std::max<std::size_t>(run.games.size(), 1));
    // Diamonds per minute divides the two totals, so long games weigh more: 10 diamonds in 2
    // minutes and 2 in 4 minutes give 12 / 6 = 2.0, not the 2.75 an average of the two rates would
    // give. The check on `minutes` matters because --seconds-per-move may be 0.
    return Json{{"mode", "arcade"},
                {"settings", SettingsJson(options)},
                {"games", run.games.size()},
                {"score", QuantilesJson(QuantilesOf(scores))},
                {"turns", QuantilesJson(QuantilesOf(turns))},
                {"diamonds_per_game", QuantilesJson(QuantilesOf(diamonds))},
                {"diamonds_per_minute", minutes > 0 ? allDiamonds / minutes : 0.0},
                {"minutes_per_game", minutes / games},
                {"ends", ends},
                {"games_past_1000", past1000},
                {"time_bomb_deaths_after_1000", bombDeathsAfter1000},
                {"time_bomb_death_share_after_1000", past1000 ? double(bombDeathsAfter1000) / past1000 : 0.0},
                {"pieces_per_tier", tiers}};
}

// Builds one entry per stage, in the order given. LevelSummary, LevelStagesCsv and the curve check
// in main all read these entries.
Json LevelJson(const std::vector<StageRun>& stages, const SimOptions& options) {
    Json list = Json::array();
    for (const StageRun& s : stages) {
        // Stands in for a stage without data, so that the fields below can be read without a null
        // check at each one.
        static const LevelStageData kNone;
        const LevelStageData& data = s.data ? *s.data : kNone;
        Json entry{{"stage", s.stage},
                   {"objective", data.ObjectiveType() == LevelStageData::ObjectiveTypes::Score ? "score" : "collect"},
                   {"objective_values", data.objective_values},
                   {"lose_condition", data.lose_condition},
                   {"difficult", data.difficult}};
        // An unplayable stage gets the descriptive fields and the reason, but no figures. Readers
        // must test for "unplayable" before they ask for wins or turns.
        if (!s.unplayable.empty()) {
            entry["unplayable"] = s.unplayable;
            list.push_back(entry);
            continue;
        }
        // Only won games add to `winTurns`, so its size is also the number of wins and the turn
        // quantiles say nothing about lost games.
        std::vector<double> winTurns, scores;
        std::map<std::string, int> causes{{"no_move", 0}, {"time_bomb", 0}, {"unfinished", 0}};
        std::array<int, 4> boosters{};
        int earned = 0, secondChances = 0, mistakes = 0;
        for (const HeadlessResult& r : s.games) {
            scores.push_back(r.score);
            // Each game goes to exactly one side, so the wins and the causes add up to the games:
            // of 200 games, 120 wins may stand beside 50 no_move, 20 time_bomb and 10 unfinished,
            // a win share of 0.6.
            if (r.end == GameEnd::Won) winTurns.push_back(r.turns);
            else ++causes[EndName(r.end)];
            // Use is counted per bar slot, but the boosters earned go into a single sum over the
            // four slots.
            for (std::size_t b = 0; b < boosters.size(); ++b) boosters[b] += r.boostersUsed[b], earned += r.boostersEarned[b];
            secondChances += r.secondChance;
            mistakes += r.mistakes;
        }
        const Quantiles turns = QuantilesOf(winTurns);
        entry["games"] = s.games.size();
        entry["wins"] = winTurns.size();
        entry["win_share"] = s.games.empty() ? 0.0 : double(winTurns.size()) / double(s.games.size());
        entry["median_turns_to_win"] = turns.p50;
        entry["p90_turns_to_win"] = turns.p90;
        entry["mean_score"] = QuantilesOf(scores).mean;
        entry["lose_causes"] = causes;
        // Being a double, it also keeps the per-game divisions below from being cut to whole
        // numbers: 30 boosters in 200 games give 0.15.
        const double games = static_cast<double>(std::max<std::size_t>(s.games.size(), 1));
        Json used = Json::object();
        for (std::size_t b = 0; b < boosters.size(); ++b) used[BoosterName(b)] = boosters[b];
        entry["boosters_used"] = used;
        // The four slots are added by hand, so this line has to change along with the size of
        // `boosters`.
        entry["boosters_per_game"] = (boosters[0] + boosters[1] + boosters[2] + boosters[3]) / games;
        entry["boosters_earned_per_game"] = earned / games;
        // A total over the stage's games, unlike the per-game figures around it.
        entry["second_chances"] = secondChances;
        entry["mistakes_per_game"] = mistakes / games;
        list.push_back(entry);
    }
    return Json{{"mode", "level"}, {"settings", SettingsJson(options)}, {"stages", list}};
}

// Gives each date its own entry, with the share of games that reached the target and the turns
// they took to do so.
Json DailyJson(const std::vector<DailyRun>& days, const SimOptions& options) {
    // Indexed by Weekday(), so the table relies on 0 being Monday and 6 Sunday.
    static const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    Json list = Json::array();
    for (const DailyRun& day : days) {
        std::vector<double> scores, targetTurns;
        for (const HeadlessResult& r : day.games) {
            scores.push_back(r.score);
            // A negative turn marks a game that did not reach the target. Turn 0 is a valid value
            // and counts as reached.
            if (r.targetTurn >= 0) targetTurns.push_back(r.targetTurn);
        }
        // The turns cover only the games that reached the target. A low median beside a reach
        // share of 0.1 therefore describes one game in ten, not the day as a whole.
        const Quantiles score = QuantilesOf(scores), turns = QuantilesOf(targetTurns);
        // This "seed" belongs to the date's challenge; the seed of the run stands in the settings.
        list.push_back(Json{{"date", day.date.Text()},
                            {"weekday", kWeekdays[day.date.Weekday()]},
                            {"seed", DailyChallenge::Seed(day.date)},
                            {"target", day.target},
                            {"games", day.games.size()},
                            {"reached", targetTurns.size()},
                            {"reach_share", day.games.empty() ? 0.0 : double(targetTurns.size()) / double(day.games.size())},
                            {"median_turns_to_target", turns.p50},
                            {"score", QuantilesJson(score)}});
    }
    return Json{{"mode", "daily"}, {"settings", SettingsJson(options)}, {"days", list}};
}

// The first column is the game's index, counted from 0. The columns are positional, so the header
// and the format string must change together.
std::string ArcadeGamesCsv(const ArcadeRun& run) {
    std::string out = "game,seed,score,turns,diamonds,minutes,end\n";
    for (std::size_t i = 0; i < run.games.size(); ++i) {
        const ArcadeGame& g = run.games[i];
        // fmt ignores the locale unless told otherwise, so the decimal mark stays a point and
        // cannot be mistaken for a column separator.
        out += fmt::format("{},{},{},{},{},{:.3f},{}\n", i, g.seed, g.result.score, g.result.turns, g.result.diamonds, g.minutes,
                           EndName(g.result.end));
    }
    return out;
}

// The share is taken within a tier, not over the whole run: 25 of a tier's 200 pieces give 0.1250.
// A tier where nothing was dealt yields no rows, so its zero total is not divided by.
std::string ArcadePiecesCsv(const ArcadeRun& run) {
    std::string out = "tier,score_goal,piece_id,dealt,share\n";
    for (std::size_t t = 0; t < run.dealt.size(); ++t) {
        int64_t total = 0;
        for (int64_t n : run.dealt[t]) total += n;
        for (std::size_t id = 1; id < run.dealt[t].size(); ++id)
            if (run.dealt[t][id] > 0)
                out += fmt::format("{},{},{},{},{:.4f}\n", t, t < run.tierGoals.size() ? run.tierGoals[t] : 0, id, run.dealt[t][id],
                                   double(run.dealt[t][id]) / double(total));
    }
    return out;
}

// Reuses LevelJson so that the table and the document cannot disagree. Default options will do,
// because they reach only the settings block, which is not read here.
std::string LevelStagesCsv(const std::vector<StageRun>& stages) {
    const Json level = LevelJson(stages, SimOptions{});
    std::string out =
        "stage,objective,lose_condition,difficult,games,wins,win_share,median_turns_to_win,p90_turns_to_win,mean_score,"
        "no_move,time_bomb,unfinished,boosters_per_game,second_chances,boosters_earned_per_game\n";
    for (const Json& s : level["stages"]) {
        // Such a stage has none of the figures the row asks for, so it is left out of the table;
        // the JSON and the terminal summary still name it.
        if (s.contains("unplayable")) continue;
        out += fmt::format("{},{},{},{},{},{},{:.4f},{},{},{:.1f},{},{},{},{:.3f},{},{:.3f}\n", s["stage"].get<int>(),
                           s["objective"].get<std::string>(), s["lose_condition"].get<int>(), s["difficult"].get<int>(),
                           s["games"].get<int>(), s["wins"].get<int>(), s["win_share"].get<double>(),
                           s["median_turns_to_win"].get<double>(), s["p90_turns_to_win"].get<double>(),
                           s["mean_score"].get<double>(), s["lose_causes"]["no_move"].get<int>(),
                           s["lose_causes"]["time_bomb"].get<int>(), s["lose_causes"]["unfinished"].get<int>(),
                           s["boosters_per_game"].get<double>(), s["second_chances"].get<int>(),
                           s["boosters_earned_per_game"].get<double>());
    }
    return out;
}

// Goes through DailyJson with default options, as only its "days" are read.
std::string DailyDaysCsv(const std::vector<DailyRun>& days) {
    const Json daily = DailyJson(days, SimOptions{});
    std::string out = "date,weekday,target,games,reached,reach_share,median_turns_to_target,median_score,p10_score,p90_score\n";
    for (const Json& d : daily["days"])
        out += fmt::format("{},{},{},{},{},{:.4f},{},{:.0f},{:.0f},{:.0f}\n", d["date"].get<std::string>(),
                           d["weekday"].get<std::string>(), d["target"].get<int>(), d["games"].get<int>(),
                           d["reached"].get<int>(), d["reach_share"].get<double>(), d["median_turns_to_target"].get<double>(),
                           d["score"]["p50"].get<double>(), d["score"]["p10"].get<double>(), d["score"]["p90"].get<double>());
    return out;
}

std::string ArcadeSummary(const Json& a) {
    // Expects an object made by QuantilesJson and prints it as whole numbers. The minimum is left
    // out of the line.
    auto q = [](const Json& j) {
        return fmt::format("mean {:.0f}  p10 {:.0f}  p25 {:.0f}  median {:.0f}  p75 {:.0f}  p90 {:.0f}  p99 {:.0f}  max {:.0f}",
                           j["mean"].get<double>(), j["p10"].get<double>(), j["p25"].get<double>(), j["p50"].get<double>(),
                           j["p75"].get<double>(), j["p90"].get<double>(), j["p99"].get<double>(), j["max"].get<double>());
    };
    std::string out = fmt::format("Arcade, {} games, bot {}, seed {}, tiers {}\n", a["games"].get<int>(),
                                  a["settings"]["bot"].get<std::string>(), a["settings"]["seed"].get<uint64_t>(),
                                  a["settings"]["arcade_tiers"].get<std::string>());
    out += "  score     " + q(a["score"]) + "\n";
    out += "  turns     " + q(a["turns"]) + "\n";
    out += fmt::format("  diamonds  {:.1f} per game, {:.2f} per minute of play ({:.1f} minutes a game)\n",
                       a["diamonds_per_game"]["mean"].get<double>(), a["diamonds_per_minute"].get<double>(),
                       a["minutes_per_game"].get<double>());
    out += fmt::format("  ends      no move {}, time bomb {}, unfinished {}\n", a["ends"]["no_move"].get<int>(),
                       a["ends"]["time_bomb"].get<int>(), a["ends"]["unfinished"].get<int>());
    out += fmt::format("  time bombs after 1000 points: {} of {} games past 1000 ({:.0f} %)\n",
                       a["time_bomb_deaths_after_1000"].get<int>(), a["games_past_1000"].get<int>(),
                       100 * a["time_bomb_death_share_after_1000"].get<double>());
    out += "  pieces dealt per tier (id:share %):\n";
    for (const Json& t : a["pieces_per_tier"]) {
        const int64_t dealt = t["dealt"].get<int64_t>();
        // A tier with no pieces dealt is skipped, which also keeps its zero total out of the
        // percentages below.
        if (dealt == 0) continue;
        std::string line = fmt::format("    tier {} (to {}): {} dealt:", t["tier"].get<int>(), t["score_goal"].get<int>(), dealt);
        // The JSON holds counts, so the percentage is worked out here: 30 of 400 pieces print as
        // 7.5.
        for (const auto& [id, n] : t["pieces"].items()) line += fmt::format(" {}:{:.1f}", id, 100.0 * n.get<double>() / double(dealt));
        out += line + "\n";
    }
    return out;
}

std::string LevelSummary(const Json& level) {
    const Json& settings = level["settings"];
    std::string out = fmt::format("Level, {} games per stage, bot {}, seed {}", settings["games"].get<int>(),
                                  settings["bot"].get<std::string>(), settings["seed"].get<uint64_t>());
    // The mistake and second-chance settings belong to the human bot, so they are shown for that
    // one alone.
    if (settings["bot"] == BotKindName(BotKind::Human))
        out += fmt::format(" (mistakes {:.2f} of the best {}, second chance {:.2f}, starting as {})",
                           settings["mistake_rate"].get<double>(), settings["mistake_top"].get<int>(),
                           settings["second_chance_rate"].get<double>(), settings["profile"].get<std::string>());
    out += "\n";
    out += "  stage  objective  won    median turns  p90 turns  no move  time bomb  unfinished  boosters/game  earned/game  2nd chances\n";
    for (const Json& s : level["stages"]) {
        if (s.contains("unplayable")) {
            out += fmt::format("  {:>5}  not played: {}\n", s["stage"].get<int>(), s["unplayable"].get<std::string>());
            continue;
        }
        // The widths repeat those of the heading above; a column changed in one has to be changed
        // in the other.
        out += fmt::format(
            "  {:>5}  {:<9}  {:>4.0f} %  {:>12.0f}  {:>9.0f}  {:>7}  {:>9}  {:>10}  {:>13.2f}  {:>11.2f}  {:>11}\n", s["stage"].get<int>(),
            s["objective"].get<std::string>(), 100 * s["win_share"].get<double>(), s["median_turns_to_win"].get<double>(),
            s["p90_turns_to_win"].get<double>(), s["lose_causes"]["no_move"].get<int>(), s["lose_causes"]["time_bomb"].get<int>(),
            s["lose_causes"]["unfinished"].get<int>(), s["boosters_per_game"].get<double>(),
            s["boosters_earned_per_game"].get<double>(), s["second_chances"].get<int>());
    }
    return out;
}

// Prints the same entries as DailyDaysCsv, with the reach share as a percentage.
std::string DailySummary(const Json& daily) {
    std::string out = fmt::format("Daily challenge, {} games a day, bot {}, seed {}\n", daily["settings"]["games"].get<int>(),
                                  daily["settings"]["bot"].get<std::string>(), daily["settings"]["seed"].get<uint64_t>());
    out += "  date        day  target  reached  median turns to it  median score  p10 score  p90 score\n";
    for (const Json& d : daily["days"])
        out += fmt::format("  {}  {}  {:>6}  {:>5.0f} %  {:>18.0f}  {:>12.0f}  {:>9.0f}  {:>9.0f}\n",
                           d["date"].get<std::string>(), d["weekday"].get<std::string>(), d["target"].get<int>(),
                           100 * d["reach_share"].get<double>(), d["median_turns_to_target"].get<double>(),
                           d["score"]["p50"].get<double>(), d["score"]["p10"].get<double>(), d["score"]["p90"].get<double>());
    return out;
}

// The text goes to name.tmp first and takes its final name only once it is complete, so a failed
// write does not damage a report from an earlier run. Both paths lie in the same folder, which
// keeps the rename within one file system.
bool WriteReportFile(const std::filesystem::path& dir, const std::string& name, const std::string& text, std::string& error) {
    std::error_code ec;
    // An error here is not reported by itself: if the folder is missing, opening the file fails
    // and the check below catches it. The rename later sets `ec` afresh.
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path path = dir / name, temporary = dir / (name + ".tmp");
    {
        // Binary mode keeps the line ends as "\n" on Windows too. The inner scope closes the file
        // before it is renamed.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        // One check covers opening, writing and flushing, since a stream that has failed stays
        // failed.
        if (!file.flush()) {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = "cannot write " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace bf
