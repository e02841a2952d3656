// The buzz: a light one for every placement, a firmer one when lines clear, none with the
// player's switch off (a headless run records what a pad or a phone would feel).
#include <gtest/gtest.h>

#include "platform/services/haptics.h"
#include "profile/player_preferences.h"
#include "tests/support/game_fixture.h"

namespace bf {
namespace {

using Kind = Haptics::Kind;

class HapticsTest : public test::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        Haptics::ClearHistory();
    }
    void TearDown() override {
        Haptics::SetEnabled(true);
        GameScreenTest::TearDown();
    }
};

TEST_F(HapticsTest, APlacementTapsAClearBuzzesAndTheSwitchStopsBoth) {
    OpenGame();
    Board(test::Map(test::Row(0, {9})));
    Deal({1, 1, 1});
    Drag(0, 5, 5);
    Run(R"({"advance": 0.5})");
    Drag(1, 9, 0);
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Haptics::History(), (std::vector<Kind>{Kind::Placement, Kind::Clear}));
    Preferences::Change([](PlayerPreferences& p) { p.vibration = false; });
    Drag(2, 0, 9);
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Haptics::History().size(), 2u);
    // A refused drop is no placement.
    Preferences::Change([](PlayerPreferences& p) { p.vibration = true; });
    Deal({9});
    Drag(0, 0, 8);  // the bar of five would leave the board
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Haptics::History().size(), 2u);
}

}  // namespace
}  // namespace bf
