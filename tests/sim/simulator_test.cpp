// The balance simulator: a seed reproduces every figure whatever the number of threads, the
// figures add up, bad options get the usage line and exit code 2, the files are written, the
// player's profile is read, and the curve's rules name the stages that miss them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "profile/user.h"
#include "sim/curve.h"
#include "sim/player_profile.h"
#include "profile/daily_challenge.h"
#include "sim/report.h"
#include "tests/support/headless_fixture.h"
#include "tutorial/place_piece_tutorial.h"

namespace bf {
namespace {

// Plays small batches of simulated games and checks the reports made from them, then the option
// parser, the curve rules, the reading of a profile and the built program itself. The fixture
// holds the rules tables and a starting stock; a run takes both with a SimOptions, and its raw
// result goes through a JSON or CSV writer before the totals are compared. The quantile, option
// and curve tests work on plain values and need no fixture. The last two tests start the program
// as a child process and judge it by exit code, output and files.
class SimulatorTest : public test::HeadlessTest {
protected:
    // The base class binds rules before this member is built, so the stock can be made from them
    // here.
    const BoosterStock stock = BoosterStock::Of(PlacePieceTutorial::FinishedProfile(), rules);
    static SimOptions Options(int games, int jobs, uint64_t seed) {
        SimOptions o;
        o.games = games;
        o.jobs = jobs;
        o.seed = seed;
        // Both ends count: 20 to 23 is four stages.
        o.firstStage = 20, o.lastStage = 23;
        return o;
    }
};

TEST_F(SimulatorTest, ASeedReproducesEveryFigureWhateverTheThreads) {
    // one and many differ only in their jobs, many and other only in their seed.
    const SimOptions one = Options(24, 1, 5), many = Options(24, 6, 5), other = Options(24, 6, 6);
    // Both runs are written with the options of one, so a difference in the text can come only
    // from the games, not from a reported job count.
    const Json a = ArcadeJson(RunArcade(rules, one, stock), one), b = ArcadeJson(RunArcade(rules, many, stock), one);
    EXPECT_EQ(a.dump(), b.dump());
    // A simulator that ignored its seed would pass the check above; another seed has to move the
    // scores.
    EXPECT_NE(a["score"].dump(), ArcadeJson(RunArcade(rules, other, stock), other)["score"].dump());
    EXPECT_EQ(LevelJson(RunLevel(rules, one, stock), one).dump(), LevelJson(RunLevel(rules, many, stock), one).dump());
}

TEST_F(SimulatorTest, TheFiguresAddUp) {
    const SimOptions o = Options(30, 0, 2);
    const ArcadeRun run = RunArcade(rules, o, stock);
    const Json arcade = ArcadeJson(run, o);
    EXPECT_EQ(arcade["ends"]["no_move"].get<int>() + arcade["ends"]["time_bomb"].get<int>() + arcade["ends"]["unfinished"].get<int>(), 30);
    // Every turn deals at most one piece, three per set: what was dealt is what was played, give or take a set.
    int64_t dealt = 0, turns = 0;
    for (const Json& tier : arcade["pieces_per_tier"]) dealt += tier["dealt"].get<int64_t>();
    for (const ArcadeGame& g : run.games) turns += g.result.turns;
    EXPECT_GE(dealt, turns);
    // With 30 games and sets of three, at most 90 pieces may be dealt and left unplayed.
    EXPECT_LE(dealt, turns + 3 * 30);
    EXPECT_GE(arcade["score"]["p90"].get<double>(), arcade["score"]["p50"].get<double>());
    const std::string games = ArcadeGamesCsv(run);
    // A heading and one line for each of the 30 games, the last line ended too.
    EXPECT_EQ(std::count(games.begin(), games.end(), '\n'), 31);

    const auto stages = RunLevel(rules, o, stock);
    const Json level = LevelJson(stages, o);
    // Stops on a wrong count, since the loop below would pass on an empty list without checking
    // anything.
    ASSERT_EQ(level["stages"].size(), 4u);
    for (const Json& s : level["stages"]) {
        const Json& causes = s["lose_causes"];
        // The 30 games are played on each stage, not shared out among the four.
        EXPECT_EQ(s["wins"].get<int>() + causes["no_move"].get<int>() + causes["time_bomb"].get<int>() + causes["unfinished"].get<int>(), 30);
    }
    const std::string csv = LevelStagesCsv(stages);
    // Holds just the first 16 characters of the heading, so the columns after these two may change
    // without failing the test.
    EXPECT_EQ(csv.substr(0, csv.find('\n')).substr(0, 16), "stage,objective,");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5);
}

TEST_F(SimulatorTest, TheDailyRunReportsEveryDateWithItsTargetAndReproduces) {
    SimOptions o = Options(3, 1, 4);
    o.bot = BotKind::Random;
    o.dailyFrom = CivilDate::Parse("2027-01-04");
    o.dailyTo = CivilDate::Parse("2027-01-10");
    const auto days = RunDaily(rules, o, stock);
    const Json daily = DailyJson(days, o);
    // The 4th to the 10th with both ends in: seven dates, the first a Monday.
    ASSERT_EQ(daily["days"].size(), 7u);
    EXPECT_EQ(daily["days"][0]["weekday"], "Mon");
    for (const Json& d : daily["days"]) {
        // The date is read back from the report, so a row that pairs one day's date with another
        // day's target fails.
        EXPECT_EQ(d["target"].get<int>(), DailyChallenge::Target(*CivilDate::Parse(d["date"].get<std::string>())));
        EXPECT_LE(d["reached"].get<int>(), 3);
    }
    SimOptions many = o;
    many.jobs = 5;
    // Written with o again, so the five jobs cannot show in the text.
    EXPECT_EQ(DailyJson(RunDaily(rules, many, stock), o).dump(), daily.dump());
    const std::string csv = DailyDaysCsv(days);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 8);
}

TEST(SimulatorQuantiles, InterpolateBetweenRanks) {
    // Given out of order: the ranks have to come from the sorted values.
    const Quantiles q = QuantilesOf({40, 10, 30, 20, 50});
    EXPECT_DOUBLE_EQ(q.mean, 30);
    EXPECT_DOUBLE_EQ(q.p50, 30);
    EXPECT_DOUBLE_EQ(q.p25, 20);
    // Five values have ranks 0 to 4. The tenth percentile lies at 0.1 × 4 = 0.4, so 10 + 0.4 × (20
    // - 10) = 14.
    EXPECT_DOUBLE_EQ(q.p10, 14);
    EXPECT_DOUBLE_EQ(q.max, 50);
    // No values give zeros instead of a read from an empty list.
    EXPECT_DOUBLE_EQ(QuantilesOf({}).p90, 0);
}

TEST(SimulatorOptions, BadOptionsAreRefusedWithAMessage) {
    // Besides values out of range, the rows hold text that is no number, an option with its value
    // missing at the end (--out) or replaced by another option (--games --seed), two options that
    // exclude each other, a range turned round and a day the calendar lacks.
    const std::vector<std::vector<std::string>> bad = {
        {"--games", "0"},
        {"--games", "ten"},
        {"--games", "99999999999"},
        {"--jobs", "100000"},
        {"--bot", "smart"},
        {"--mode", "endless"},
        {"--stages", "9-3"},
        {"--stages", "0-4"},
        {"--jobs", "-2"},
        {"--seed", "-1"},
        {"--seconds-per-move", "nan"},
        {"--piece-spawn-pattern", "2"},
        {"--frobnicate"},
        {"--out"},
        {"--games", "--seed"},
        {"--mistake-rate", "1.5"},
        {"--second-chance-rate", "-0.1"},
        {"--mistake-top", "0"},
        {"--profile"},
        {"--check-curve", "--calibrate", "plays.jsonl"},
        {"--daily", "2027-01-10..2027-01-04"},
        {"--daily", "2027-02-30"},
        {"--daily", "2027-01-01..2040-01-01"},
        {"--daily", "today"},
    };
    for (const auto& args : bad) {
        // Fresh for each row, so a message left by an earlier one cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(ParseSimOptions(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
    std::string error;
    const auto o = ParseSimOptions({"--mode", "both", "--bot", "lookahead", "--stages", "7", "--games", "3"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->arcade && o->level);
    EXPECT_EQ(o->bot, BotKind::LookAhead);
    // A single number stands for a range of one stage.
    EXPECT_EQ(o->firstStage, 7);
    EXPECT_EQ(o->lastStage, 7);

    // The human is the default player; the curve is read from 500 games a stage unless told.
    const auto plain = ParseSimOptions({}, error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->bot, BotKind::Human);
    EXPECT_EQ(plain->games, 200);
    EXPECT_DOUBLE_EQ(plain->human.mistakeRate, 0.15);
    EXPECT_EQ(plain->human.mistakeTop, 5);
    EXPECT_DOUBLE_EQ(plain->human.secondChanceRate, 0.5);
    const auto curve = ParseSimOptions({"--check-curve", "--mistake-rate", "0.2"}, error);
    ASSERT_TRUE(curve) << error;
    EXPECT_EQ(curve->games, kCurveGames);
    // --check-curve picks Level mode by itself, without --mode.
    EXPECT_TRUE(curve->level && !curve->arcade);
    EXPECT_DOUBLE_EQ(curve->human.mistakeRate, 0.2);
    // A count given by the user wins over the curve's own default.
    EXPECT_EQ(ParseSimOptions({"--check-curve", "--games", "40"}, error)->games, 40);
    // --daily alone plays only the dates; with --mode it plays those too.
    const auto daily = ParseSimOptions({"--daily", "2027-01-01..2027-01-31"}, error);
    ASSERT_TRUE(daily) << error;
    EXPECT_FALSE(daily->arcade || daily->level);
    EXPECT_EQ(daily->dailyTo->day, 31);
    const auto both = ParseSimOptions({"--daily", "2027-01-01", "--mode", "arcade"}, error);
    ASSERT_TRUE(both) << error;
    EXPECT_TRUE(both->arcade);
    // One date alone is a range that starts and ends on that day.
    EXPECT_EQ(*both->dailyFrom, *both->dailyTo);
}

TEST(SimulatorCurve, EachRuleNamesTheStagesThatMissIt) {
    // A curve that holds: bands falling by 0.06, each tenth stage 0.25 under its band, the next one back up.
    std::vector<double> good(50);
    // The integer division gives the band: stage 12 is in band 11 / 5 = 2, at 0.99 - 0.12 = 0.87;
    // stage 10 is in band 1, at 0.93 - 0.25 = 0.68.
    for (int s = 1; s <= 50; ++s) good[static_cast<std::size_t>(s - 1)] = 0.99 - 0.06 * ((s - 1) / 5) - (s % 10 == 0 ? 0.25 : 0);
    // The formula would put stage 50 at 0.45 - 0.25 = 0.20, under the quarter that counts as a
    // miss, so the last two bands are set by hand.
    good[49] = 0.30;
    for (int s = 46; s < 50; ++s) good[static_cast<std::size_t>(s - 1)] = 0.40;
    for (int s = 41; s <= 45; ++s) good[static_cast<std::size_t>(s - 1)] = 0.48;
    // The base curve must hold, or its own misses would turn up in each case below.
    ASSERT_TRUE(CheckCurve(good).empty()) << CurveReport(CheckCurve(good));
    EXPECT_EQ(CurveReport({}), "The curve holds.\n");

    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> change;  // stage, share
        std::vector<int> missing;
    };
    // In the second case stages 12 to 15 rise above the 0.93 of stages 6 to 9, and the whole band
    // is named, the unchanged stage 11 too. In the third, stage 30 at 0.70 passes the 0.69 before
    // it, and stage 31 at 0.63 no longer rises after it. In the fourth, 0.50 is above the peak's
    // 0.44 and still too small a rise.
    const Case cases[] = {
        {"a hard start", {{3, 0.85}}, {3}},
        {"a band no harder than the one before", {{12, 0.99}, {13, 0.99}, {14, 0.99}, {15, 0.99}}, {11, 12, 13, 14, 15}},
        {"a peak as easy as a stage before it, and so no breather after it", {{30, 0.70}}, {30, 31}},
        {"no breather after a peak", {{31, 0.50}}, {31}},
        {"a stage below a quarter", {{43, 0.2}}, {43}},
        {"the last band above 45 %", {{47, 0.5}}, {47}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy each time, so the changes of one case do not reach the next.
        std::vector<double> shares = good;
        for (auto [stage, share] : c.change) shares[static_cast<std::size_t>(stage - 1)] = share;
        // A set, because two rules may name the same stage; the comparison fails on a stage too
        // many as well as on one too few.
        std::set<int> missing;
        for (const CurveMiss& m : CheckCurve(shares)) missing.insert(m.stages.begin(), m.stages.end());
        EXPECT_EQ(missing, std::set<int>(c.missing.begin(), c.missing.end())) << CurveReport(CheckCurve(shares));
    }
}

TEST_F(SimulatorTest, APlayerProfileIsReadAsADocumentOrFromThePreferenceFile) {
    test::TempDir dir;
    UserData profile = PlacePieceTutorial::FinishedProfile();
    // Two different amounts, so that owned and energy read the wrong way round would show.
    profile.GetItem(rules.boosters[0].id).owned_amount = 7;
    profile.GetItem(rules.boosters[0].counterId).owned_amount = 12;
    const std::string document = ToJsonValue(profile).dump();
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream((dir.Path() / "profile.json").string()) << document;
    // The profile goes in as a string, JSON text inside JSON, so the reader has to parse twice.
    std::ofstream((dir.Path() / "prefs.json").string()) << Json{{"OPEN_COUNT", 3}, {User::kPrefKey, document}}.dump();
    // Well-formed JSON with a wrong type: the refusal has to come from reading the profile, not
    // from parsing the text.
    std::ofstream((dir.Path() / "broken.json").string()) << R"({"gems_owned": "many"})";
    for (const char* name : {"profile.json", "prefs.json"}) {
        std::string error;
        const auto read = StartingStock((dir.Path() / name).string(), rules, error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->owned[0], 7) << name;
        EXPECT_EQ(read->energy[0], 12) << name;
        EXPECT_EQ(read->cooldown, (std::array<int, 4>{}));
    }
    std::string error;
    EXPECT_FALSE(StartingStock((dir.Path() / "broken.json").string(), rules, error));
    EXPECT_NE(error.find("broken.json is not a profile"), std::string::npos) << error;
    EXPECT_FALSE(StartingStock((dir.Path() / "none.json").string(), rules, error));
    EXPECT_NE(error.find("none.json does not exist"), std::string::npos) << error;
    // No file: a player who has just finished the lesson.
    EXPECT_EQ(StartingStock("", rules, error)->owned, stock.owned);
}

TEST(SimulatorBinary, RefusesABadOptionWithTheUsageLineAndExitCode2) {
    const test::ProcessResult r = test::RunProgram(BF_SIM_BINARY, {"--games", "many"});
    EXPECT_EQ(r.exitCode, 2);
    // RunProgram joins both output streams, so the message is found whichever one it was written
    // to.
    EXPECT_NE(r.output.find("--games expects a whole number from 1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Usage: brightfold-sim"), std::string::npos) << r.output;
}

TEST(SimulatorBinary, WritesTheFiguresAsJsonAndCsv) {
    test::TempDir dir;
    const test::ProcessResult r = test::RunProgram(
        BF_SIM_BINARY, {"--mode", "both", "--games", "4", "--stages", "1-3", "--content", test::ContentDir().string(), "--out", dir.Path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Arcade, 4 games"), std::string::npos) << r.output;
    for (const char* name : {"arcade.json", "arcade_games.csv", "arcade_pieces.csv", "level.json", "level_stages.csv"})
        EXPECT_TRUE(std::filesystem::exists(dir.Path() / name)) << name;
    EXPECT_EQ(Json::parse(test::ReadFile(dir.Path() / "level.json"))["stages"].size(), 3u);

    const test::ProcessResult d = test::RunProgram(BF_SIM_BINARY, {"--daily", "2027-01-04..2027-01-05", "--games", "2", "--content",
                                                                   test::ContentDir().string(), "--out", dir.Path().string()});
    ASSERT_EQ(d.exitCode, 0) << d.output;
    EXPECT_NE(d.output.find("Daily challenge, 2 games a day"), std::string::npos) << d.output;
    // With --daily and no --mode the arcade games must not be played at all.
    EXPECT_EQ(d.output.find("Arcade,"), std::string::npos) << d.output;
    EXPECT_EQ(Json::parse(test::ReadFile(dir.Path() / "daily.json"))["days"].size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "daily_days.csv"));
}

}  // namespace
}  // namespace bf
