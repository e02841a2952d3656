// The balance simulator: a seed reproduces every figure whatever the number of threads, the
// figures add up, bad options get the usage line and exit code 2, and the files are written.
#include <gtest/gtest.h>

#include <filesystem>

#include "sim/report.h"
#include "tests/support/headless_fixture.h"
#include "tutorial/place_piece_tutorial.h"

namespace bf {
namespace {

class SimulatorTest : public test::HeadlessTest {
protected:
    const BoosterStock stock = BoosterStock::Of(PlacePieceTutorial::FinishedProfile(), rules);
    static SimOptions Options(int games, int jobs, uint64_t seed) {
        SimOptions o;
        o.games = games;
        o.jobs = jobs;
        o.seed = seed;
        o.firstStage = 20, o.lastStage = 23;
        return o;
    }
};

TEST_F(SimulatorTest, ASeedReproducesEveryFigureWhateverTheThreads) {
    const SimOptions one = Options(24, 1, 5), many = Options(24, 6, 5), other = Options(24, 6, 6);
    const Json a = ArcadeJson(RunArcade(rules, one, stock), one), b = ArcadeJson(RunArcade(rules, many, stock), one);
    EXPECT_EQ(a.dump(), b.dump());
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
    EXPECT_LE(dealt, turns + 3 * 30);
    EXPECT_GE(arcade["score"]["p90"].get<double>(), arcade["score"]["p50"].get<double>());
    const std::string games = ArcadeGamesCsv(run);
    EXPECT_EQ(std::count(games.begin(), games.end(), '\n'), 31);

    const auto stages = RunLevel(rules, o, stock);
    const Json level = LevelJson(stages, o);
    ASSERT_EQ(level["stages"].size(), 4u);
    for (const Json& s : level["stages"]) {
        const Json& causes = s["lose_causes"];
        EXPECT_EQ(s["wins"].get<int>() + causes["no_move"].get<int>() + causes["time_bomb"].get<int>() + causes["unfinished"].get<int>(), 30);
    }
    const std::string csv = LevelStagesCsv(stages);
    EXPECT_EQ(csv.substr(0, csv.find('\n')).substr(0, 16), "stage,objective,");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5);
}

TEST(SimulatorQuantiles, InterpolateBetweenRanks) {
    const Quantiles q = QuantilesOf({40, 10, 30, 20, 50});
    EXPECT_DOUBLE_EQ(q.mean, 30);
    EXPECT_DOUBLE_EQ(q.p50, 30);
    EXPECT_DOUBLE_EQ(q.p25, 20);
    EXPECT_DOUBLE_EQ(q.p10, 14);
    EXPECT_DOUBLE_EQ(q.max, 50);
    EXPECT_DOUBLE_EQ(QuantilesOf({}).p90, 0);
}

TEST(SimulatorOptions, BadOptionsAreRefusedWithAMessage) {
    const std::vector<std::vector<std::string>> bad = {
        {"--games", "0"},     {"--games", "ten"},  {"--games", "99999999999"}, {"--jobs", "100000"},  {"--bot", "smart"},     {"--mode", "endless"}, {"--stages", "9-3"},
        {"--stages", "0-4"},  {"--jobs", "-2"},    {"--seed", "-1"},       {"--seconds-per-move", "nan"},
        {"--piece-spawn-pattern", "2"}, {"--frobnicate"},     {"--out"},           {"--games", "--seed"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(ParseSimOptions(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
    std::string error;
    const auto o = ParseSimOptions({"--mode", "both", "--bot", "lookahead", "--stages", "7", "--games", "3"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->arcade && o->level);
    EXPECT_EQ(o->bot, BotKind::LookAhead);
    EXPECT_EQ(o->firstStage, 7);
    EXPECT_EQ(o->lastStage, 7);
}

TEST(SimulatorBinary, RefusesABadOptionWithTheUsageLineAndExitCode2) {
    const test::ProcessResult r = test::RunProgram(BF_SIM_BINARY, {"--games", "many"});
    EXPECT_EQ(r.exitCode, 2);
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
}

}  // namespace
}  // namespace bf
