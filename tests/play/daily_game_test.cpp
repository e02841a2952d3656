// The daily challenge in play: the date's board and pieces, the target reached at a turn's end,
// and the day's game kept apart from Arcade.
#include <gtest/gtest.h>

#include "level/headless_game.h"
#include "platform/runtime/script_registry.h"
#include "platform/storage/preference_store.h"
#include "play/new_piece_generator.h"
#include "profile/daily_challenge.h"
#include "profile/user.h"
#include "screens/home_controller.h"
#include "screens/main_controller.h"
#include "tests/support/game_fixture.h"

namespace bf {
namespace {

class DailyGameTest : public test::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        Run(R"({"tutorial": "seen"})");
        Run(R"({"daily": {"today": "2027-01-14"}})");
    }
    void TearDown() override {
        DailyChallenge::SetToday(std::nullopt);
        GameScreenTest::TearDown();
    }
    static CivilDate Today() { return DailyChallenge::Today(); }

    // What a player sees of a new daily game: the board's colours and the held pieces with
    // their diamonds, ice and turns.
    std::string Dealt() {
        std::string seen;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) seen += std::to_string(static_cast<int>(Cell(x, y).color));
        for (const PieceRef& held : controller->CurrentSave()->pieces_holding) {
            if (!held) continue;
            seen += "|" + std::to_string(held->piece_id) + "r" + std::to_string(static_cast<int>(held->rotation));
            for (const TileRef& block : held->blocksData)
                seen += std::to_string(static_cast<int>(block->type)) + std::to_string(static_cast<int>(block->mod));
        }
        return seen;
    }
};

TEST_F(DailyGameTest, EveryNewGameOfADateGetsTheSameBoardAndPieces) {
    OpenGame(R"({"gameMode": 3, "isContinue": false})");
    const std::string first = Dealt();
    EXPECT_NE(first.find_first_not_of('0'), std::string::npos);  // the board is not empty
    Random::InitState(12345);                                    // the general source does not decide the daily deal
    OpenGame(R"({"gameMode": 3, "isContinue": false})");
    EXPECT_EQ(Dealt(), first);
    EXPECT_EQ(User::data().FindDailyDay(Today())->games, 2);
    Run(R"({"daily": {"today": "2027-01-15"}})");
    OpenGame(R"({"gameMode": 3, "isContinue": false})");
    EXPECT_NE(Dealt(), first);
}

// The simulator's daily game is the one players get: the same board and the same first set,
// diamonds and ice included.
TEST_F(DailyGameTest, TheSimulatorsDailyGameDealsWhatThePlayerIsDealt) {
    OpenGame(R"({"gameMode": 3, "isContinue": false})");
    const HeadlessRules& rules = HeadlessRules::Get();
    const HeadlessGame headless = HeadlessGame::ForDaily(rules, Today(), 99);
    const BoardState board = BoardState::Of(controller->boardGrid->tilesData);
    EXPECT_EQ(headless.Board().normal, board.normal);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(headless.Board().plain[c], board.plain[c]);
    EXPECT_EQ(headless.ScoreTarget(), DailyChallenge::Target(Today()));
    const auto& held = controller->CurrentSave()->pieces_holding;
    for (std::size_t s = 0; s < HeadlessGame::kSlots; ++s) {
        ASSERT_TRUE(held[s]);
        const TurnPiece& piece = headless.Held()[s];
        EXPECT_EQ(piece.mask, &rules.Piece(held[s]->piece_id).masks[static_cast<int>(held[s]->rotation) & 3]) << s;
        int gems = 0, ice = 0;
        for (const TileRef& block : held[s]->blocksData)
            gems += block->type == BlockType::Gem, ice += block->mod == BlockModifier::Frozen;
        EXPECT_EQ(Popcount(piece.gem), gems) << s;
        EXPECT_EQ(Popcount(piece.ice), ice) << s;
    }
}

TEST_F(DailyGameTest, ReachingTheTargetAtATurnsEndCompletesTheDayOnceAndSavesIt) {
    const SystemTime now = ShellClock::Now(), tomorrow = now + std::chrono::hours(24);
    EXPECT_EQ(MainController::MorningReminderText(now), "Today's daily challenge is waiting. Tap to play!");
    OpenGame(R"({"gameMode": 3, "isContinue": false})");
    Board(test::Map({}));
    const int target = DailyChallenge::Target(Today());
    controller->SetScore(target - 1);
    const int gems = User::data().gems_owned;
    Deal({1, 1, 1});
    Drag(0, 0, 0);
    EXPECT_TRUE(User::data().DailyDone(Today()));
    EXPECT_EQ(User::data().gems_owned, gems + DailyChallenge::Data().reward.diamonds);
    EXPECT_EQ(User::data().DailyStreakOn(Today()), 1);
    EXPECT_EQ(Recorded("event", "Daily_Done"), 1);
    // The morning reminder no longer calls for today's, and tomorrow's keeps the streak going.
    EXPECT_EQ(MainController::MorningReminderText(now), MainController::REMIND_TEXT);
    EXPECT_EQ(MainController::MorningReminderText(tomorrow), "Today's daily challenge is waiting: keep your streak of 1 going!");
    const Json stored = *ParseJson(PlayerPrefs::GetString(User::kPrefKey));
    EXPECT_EQ(stored["daily_days"]["2027-01-14"]["done"], true);  // the turn's save keeps it
    Drag(1, 5, 5);
    EXPECT_EQ(User::data().gems_owned, gems + DailyChallenge::Data().reward.diamonds);  // paid once
    EXPECT_EQ(Recorded("event", "Daily_Done"), 1);
    // A daily score is not an Arcade best.
    EXPECT_EQ(User::data().highscore_arcade, 0);
    EXPECT_EQ(ScriptRegistry::Dump()["daily"]["done"], true);
}

TEST_F(DailyGameTest, ADailyGameContinuesOnItsOwnDateOnly) {
    OpenGame(R"({"gameMode": 3, "isContinue": false})");
    controller->SetScore(480);
    User::Save();
    HomeController::StartGame(GameMode::Daily);  // the same day: it continues
    Run(R"({"advance": 1})");
    controller = GameBlockController::instance;
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->Score(), 480);
    Run(R"({"daily": {"today": "2027-01-15"}})");
    HomeController::StartGame(GameMode::Daily);  // the next day: that day's board
    Run(R"({"advance": 1})");
    controller = GameBlockController::instance;
    EXPECT_EQ(controller->Score(), 0);
    EXPECT_EQ(controller->CurrentSave()->daily_date, "2027-01-15");
    EXPECT_EQ(User::data().FindDailyDay(*CivilDate::Parse("2027-01-14"))->best, 480);
}

TEST_F(DailyGameTest, ANewPlayersLessonIsAnArcadeGameAndLeavesTheDayUntouched) {
    Run(R"({"tutorial": "new"})");
    OpenGame(R"({"gameMode": 3, "isContinue": false})");
    EXPECT_EQ(controller->GetGameMode(), GameMode::Arcade);
    EXPECT_FALSE(User::data().FindDailyDay(Today()));
    EXPECT_FALSE(User::data().DailySaveOf(Today()));
}

TEST_F(DailyGameTest, TheRunnersDateCommandRefusesWhatIsNoDate) {
    auto daily = *ScriptRegistry::FindCommand("daily");
    for (const char* bad : {R"("2027-01-14")", R"({"today": "2027-02-30"})", R"({"today": 5})", R"({})"})
        EXPECT_NE(daily(*ParseJson(bad)), "") << bad;
    EXPECT_EQ(daily(*ParseJson(R"({"today": null})")), "");
    EXPECT_FALSE(DailyChallenge::FakeTodayValue());
}

}  // namespace
}  // namespace bf
