// A game played through the runner, closed and continued in a second run on the same user data,
// deals the same pieces as the same game played in one run.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/storage/json_mapper.h"
#include "tests/support/test_support.h"

namespace bf::test {
namespace {

constexpr int kSeed = 31337;

// Swaps the held set for single blocks and drops them on row `row` (cells 0, 2 and 4, so no
// line fills); the last drop makes the generator deal the next set from its batch.
std::string PlaySet(int row) {
    std::ostringstream s;
    s << R"({"deal": [1, 1, 1]})" << "\n";
    for (int slot = 0; slot < 3; ++slot)
        s << R"({"drag": {"slot": )" << slot << R"(, "cell": [)" << slot * 2 << ", " << row << "]}}\n"
          << R"({"advance": 0.5})" << "\n";
    return s.str();
}

std::string Dump(const TempDir& dir, const std::string& name) {
    return R"({"dump": ")" + (dir / name).string() + "\"}\n";
}

Json Generator(const TempDir& dir, const std::string& name) {
    auto json = ParseJson(ReadFile(dir / name));
    EXPECT_TRUE(json) << name;
    return json ? (*json)["generator"] : Json();
}

ProcessResult RunScript(const TempDir& dir, const std::string& userData, const std::string& name, const std::string& script) {
    WriteFile(dir / name, script);
    return RunGame({"--headless", "--script", (dir / name).string(), "--user-data", (dir / userData).string(), "--seed",
                    std::to_string(kSeed)});
}

TEST(ContinueScenario, AContinuedGameDealsWhatTheUninterruptedOneDeals) {
    TempDir dir;
    const std::string open = R"({"tutorial": "seen"})"
                             "\n"
                             R"({"open": "GameBlock", "data": {"gameMode": 2, "isContinue": false}})"
                             "\n"
                             R"({"advance": 0.2})"
                             "\n";
    const std::string resume = R"({"open": "GameBlock", "data": {"gameMode": 2, "isContinue": true}})"
                               "\n"
                               R"({"advance": 0.2})"
                               "\n";

    auto whole = RunScript(dir, "whole", "whole.jsonl",
                     open + PlaySet(0) + PlaySet(2) + Dump(dir, "whole_3.json") + PlaySet(4) + Dump(dir, "whole_4.json"));
    ASSERT_EQ(whole.exitCode, 0) << whole.output;

    auto first = RunScript(dir, "split", "first.jsonl", open + PlaySet(0) + PlaySet(2) + Dump(dir, "first_3.json"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    auto second = RunScript(dir, "split", "second.jsonl", resume + Dump(dir, "second_3.json") + PlaySet(4) + Dump(dir, "second_4.json"));
    ASSERT_EQ(second.exitCode, 0) << second.output;

    const Json whole3 = Generator(dir, "whole_3.json");
    const Json whole4 = Generator(dir, "whole_4.json");
    ASSERT_TRUE(whole3.is_object() && whole4.is_object());
    EXPECT_EQ(whole3["holding"].size(), 3u);
    EXPECT_EQ(Generator(dir, "first_3.json"), whole3);
    // Rebuilt from the saved record: the same pieces, batch, seed and draw count.
    EXPECT_EQ(Generator(dir, "second_3.json")["holding"], whole3["holding"]);
    EXPECT_EQ(Generator(dir, "second_3.json")["batch"], whole3["batch"]);
    EXPECT_EQ(Generator(dir, "second_3.json")["step"], whole3["step"]);
    // And the next set dealt after continuing.
    EXPECT_EQ(Generator(dir, "second_4.json")["holding"], whole4["holding"]);
    EXPECT_EQ(Generator(dir, "second_4.json")["seed"], whole4["seed"]);
    EXPECT_EQ(Generator(dir, "second_4.json")["step"], whole4["step"]);

    // The profile on disk holds the game in progress.
    auto second4 = ParseJson(ReadFile(dir / "second_4.json"));
    ASSERT_TRUE(second4);
    EXPECT_EQ((*second4)["profile"]["save_games"]["2"]["score"], 9);
    EXPECT_EQ((*second4)["profile"]["game_mode_current"], 2);
}

}  // namespace
}  // namespace bf::test
