// What the game screen counts for the Statistics screen: each drop's clear by its lines, kept by
// the turn's own save.
#include <gtest/gtest.h>

#include "platform/storage/preference_store.h"
#include "profile/user.h"
#include "tests/support/game_fixture.h"

namespace bf::test {
namespace {

class StatisticsCountTest : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        OpenGame();
    }
    void Settle() {
        for (int frames = 0; Waiting() && frames < 200; ++frames) runtime.Advance(0.05);
    }
};

TEST_F(StatisticsCountTest, EachDropsClearIsCountedByItsLinesAndSavedWithTheTurn) {
    Board(Map(Row(5, {3})));
    Deal({1, 1, 1});
    Drag(0, 3, 5);  // row 5 alone
    Settle();
    Board(Map(Union(Row(0, {0}), Column(0, {0}))));
    Drag(1, 0, 0);  // row 0 and column 0 at once
    Settle();
    Drag(2, 6, 6);  // nothing cleared
    Settle();
    const PlayerStatistics& stats = User::data().statistics;
    EXPECT_EQ(stats.lines_cleared_at_once, (std::vector<int>{1, 1}));
    const Json stored = ParseJson(PlayerPrefs::GetString(User::kPrefKey)).value_or(Json());
    EXPECT_EQ(stored["statistics"]["lines_cleared_at_once"], Json::array({1, 1}));
}

}  // namespace
}  // namespace bf::test
