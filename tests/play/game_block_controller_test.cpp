// The game-play controller around the turn: score analytics, the play clock, pause, the loss
// with its second-chance offer, and the end of a game.
#include <gtest/gtest.h>

#include <limits>

#include "core/game_links.h"
#include "platform/runtime/log.h"
#include "platform/runtime/script_registry.h"
#include "platform/services/analytics_platform.h"
#include "platform/storage/preference_store.h"
#include "play/game_subsystems.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "screens/popup_data.h"
#include "screens/shell_os.h"
#include "tests/support/game_fixture.h"

namespace bf {
namespace {

// Stands in for the dialogs the loss opens, keeping what they were opened with (each test's
// set-up registers the real screens again first).
struct RecordingDialog : ScreenController {
    std::string name;
    static inline std::vector<PopupData> popups;
    std::string SceneName() const override { return name; }
    void OnActive(const std::any& data) override {
        if (auto* popup = std::any_cast<PopupData>(&data)) popups.push_back(*popup);
    }
};

class ControllerTest : public test::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        RecordingDialog::popups.clear();
        for (std::string name : {"PopupSecondChance", "Lose", "Pause"}) {
            ScreenManager::RegisterScene(name, [name](GameObject& root) {
                auto* dialog = root.AddComponent<RecordingDialog>();
                dialog->name = name;
                return dialog;
            });
        }
        OpenGame();
    }
    std::vector<std::string> Screens() { return ScreenManager::Instance().SceneNames(); }
};

TEST_F(ControllerTest, ScoreEventsStopNumberingAbove3500ButKeepTheFiftyStep) {
    controller->SetScore(3390);
    controller->CheckLogScoreEvent(false);  // counters past the score, nothing sent
    EXPECT_EQ(Recorded("event", "Playgame_Score"), 0);
    controller->AddScore(130);  // 3390 → 3520
    EXPECT_EQ(Recorded("event", "Playgame_Score"), 3);  // 3400, 3450, 3500
    EXPECT_EQ(Recorded("event", "Playgame_Score_3400"), 0);
}

TEST_F(ControllerTest, PlayClockCountsOnlyWhilePlayingInTheForeground) {
    GameSave* save = controller->CurrentSave();
    const float start = save->time_played;
    runtime.Advance(3.05);
    EXPECT_FLOAT_EQ(save->time_played - start, 3);
    controller->TogglePause(true);
    runtime.Advance(2.0);
    EXPECT_FLOAT_EQ(save->time_played - start, 4);  // the second under way when paused still counts
    controller->TogglePause(false);
    EXPECT_TRUE(HasFlag(controller->gameState, GameState::Playing));
    // Left in the background, the game is not being played (the second under way still counts).
    runtime.Advance(1.5);
    ShellOs::ApplicationFocus(false);
    runtime.Advance(10.0);
    EXPECT_FLOAT_EQ(save->time_played - start, 6);
    ShellOs::ApplicationFocus(true);
    runtime.Advance(2.5);
    EXPECT_FLOAT_EQ(save->time_played - start, 8);
}

TEST_F(ControllerTest, BackKeyOpensPauseOnlyWhenAMoveCanBeMade) {
    controller->QueueWaitAnim();
    ScreenManager::Instance().HandleBackKey();
    ScreenManager::Instance().Flush();
    EXPECT_EQ(Screens().back(), "GameBlock");
    controller->DequeueWaitAnim();
    ScreenManager::Instance().HandleBackKey();
    ScreenManager::Instance().Flush();
    EXPECT_EQ(Screens().back(), "Pause");
    EXPECT_FALSE(HasFlag(controller->gameState, GameState::Playing));
}

TEST_F(ControllerTest, DequeueWithoutQueueIsReportedAndClearsTheFlag) {
    controller->AddGameState(GameState::WaitForAnim);
    controller->DequeueWaitAnim();
    EXPECT_FALSE(Waiting());
    int reports = 0;
    for (const auto& record : AnalyticsPlatform::Instance().Recent())
        reports += record.value("kind", "") == "exception" &&
                   record.dump().find("Invalid attempt to dequeue empty wait anim Queue") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(ControllerTest, DecliningTheSecondChanceOffersItAgainAndCancellingLoses) {
    controller->OnLose(false, "The Time Bomb has exploded!");
    ScreenManager::Instance().Flush();
    ASSERT_EQ(RecordingDialog::popups.size(), 1u);
    EXPECT_EQ(RecordingDialog::popups[0].title, "Second Chance");
    EXPECT_EQ(RecordingDialog::popups[0].text, "The Time Bomb has exploded! Watch a video for a Second Chance?");
    EXPECT_EQ(Plays("lose_continue"), 1);
    controller->OnLose(false, "again");  // the offer is already up
    controller->HandleRewardSecondChance(false);
    ScreenManager::Instance().Flush();
    ASSERT_EQ(RecordingDialog::popups.size(), 2u);
    EXPECT_EQ(RecordingDialog::popups[1].text, " Watch a video for a Second Chance?");
    RecordingDialog::popups[1].onCancel();
    EXPECT_EQ(controller->gameState, GameState::Lost);
}

TEST_F(ControllerTest, AWatchedSecondChanceClearsAFiveByFiveSquareAndIsUsedForTheGame) {
    test::Cells all;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) all.insert({x, y});
    Board(test::Map(all, {{{5, 5}, "111"}}));  // an iced block too: the forced clear takes it
    const int gemsBefore = User::data().gems_owned;
    controller->HandleRewardSecondChance(true);
    int empty = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) empty += Cell(x, y).type == BlockType::None;
    EXPECT_EQ(empty, 25);
    EXPECT_EQ(User::data().gems_owned, gemsBefore);
    EXPECT_EQ(Plays("Boom"), 1);
    EXPECT_FALSE(controller->CurrentSave()->CanReward(RewardAvailable::Type::SecondChance, 0));
    // Saved as it is given: a quit now neither offers it again nor brings the blocks back.
    EXPECT_EQ(PlayerPrefs::GetString(User::kPrefKey), User::DataToString());
    controller->OnLose(false, "You have no possible moves.");  // used: straight to the loss
    EXPECT_EQ(controller->gameState, GameState::Lost);
}

TEST_F(ControllerTest, GivingUpLosesAtOnceGreysTheBoardAndOpensLose) {
    Board(test::Map(test::Row(9, {0, 1})));
    controller->OnLose(true, "");
    EXPECT_EQ(controller->gameState, GameState::Lost);
    EXPECT_TRUE(controller->CurrentSave()->is_completed);
    EXPECT_EQ(Recorded("event", "Playgame_Result"), 3);
    runtime.Advance(0.3);
    EXPECT_GT(controller->boardGrid->Tile(5, 9)->GetBlock()->GrayscaleAmount(), 0);
    runtime.Advance(2.0);  // 8 blocks × 0.05 s, then 1 s, then the interstitial's answer
    EXPECT_EQ(Screens(), std::vector<std::string>{"Lose"});
}

// The profile document as stored, and the game record of the Arcade mode in it.
Json Stored() { return ParseJson(PlayerPrefs::GetString(User::kPrefKey)).value_or(Json()); }

TEST_F(ControllerTest, AMoveIsCountedBeforeTheTurnEndsSavesAndLoses) {
    controller->CurrentSave()->OnReward(RewardAvailable::Type::SecondChance, 0);  // the loss comes at once
    // Every other cell filled: singles fit, a bar of two nowhere; no drop clears a line.
    test::Cells checker;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if ((x + y) % 2 == 0) checker.insert({x, y});
    Deal({1});
    Board(test::Map(checker));
    Deal({1, 1, 2});
    Drag(0, 1, 0);
    EXPECT_EQ(Stored()["save_games"]["2"]["moves_number"], 1);  // the turn-end save
    Drag(1, 3, 0);  // leaves only the bar: lost
    ASSERT_EQ(controller->gameState, GameState::Lost);
    EXPECT_EQ(Stored()["save_games"]["2"]["moves_number"], 2);
    int results = 0;
    for (const auto& record : AnalyticsPlatform::Instance().Recent())
        if (record.value("kind", "") == "event" && record.value("name", "") == "Playgame_Result" &&
            record["parameters"].contains("MovesNumber")) {
            ++results;
            EXPECT_EQ(record["parameters"]["MovesNumber"], 2);
        }
    EXPECT_EQ(results, 1);
}

TEST_F(ControllerTest, TheEndOfAGameSavesItsTimeInTheLifetimeTotal) {
    for (bool win : {false, true}) {
        SCOPED_TRACE(win ? "win" : "loss");
        OpenGame();
        const float before = User::data().total_time_played;
        runtime.Advance(3.05);
        if (win) controller->OnWin();
        else controller->OnLose(true, "");
        EXPECT_FLOAT_EQ(Stored()["total_time_played"].get<float>(), before + 3);
    }
}

using ContinueTest = test::GameScreenTest;

TEST_F(ContinueTest, AContinuedGameSendsNoScoreEventsOnOpening) {
    User::data().NewGame(10, 10, GameMode::Arcade);
    User::data().GetCurrentSave()->score = 1000;
    OpenGame(R"({"gameMode": 2, "isContinue": true})");
    EXPECT_EQ(controller->Score(), 1000);
    controller->AddScore(20);
    EXPECT_EQ(Recorded("event", "Playgame_Score"), 0);
    controller->AddScore(30);  // 1050: the next multiple of 50
    EXPECT_EQ(Recorded("event", "Playgame_Score"), 1);
}

// A continued Arcade game may hold any score its file says: opening it and scoring at the top of
// the range neither freezes nor wraps.
TEST_F(ContinueTest, AScoreAtTheTopOfTheRangeContinuesAndStaysThere) {
    const int top = std::numeric_limits<int>::max();
    User::data().NewGame(10, 10, GameMode::Arcade);
    User::data().GetCurrentSave()->score = top - 49;
    User::data().GetCurrentSave()->moves_number = top;
    OpenGame(R"({"gameMode": 2, "isContinue": true})");
    EXPECT_EQ(controller->Score(), top - 49);
    controller->AddScore(500);
    EXPECT_EQ(controller->Score(), top);
    EXPECT_EQ(User::data().highscore_arcade, top);
    EXPECT_EQ(Recorded("event", "Playgame_Score"), 1);  // 2 147 483 600, the last multiple of 50 in range
    Deal({1, 1, 1});
    Drag(0, 0, 0);
    EXPECT_EQ(controller->CurrentSave()->moves_number, top);
}

// Forbids every action of the player.
struct ClosedGate : TutorialGate {
    bool ActionIsPossible(TutorialActionType) const override { return false; }
};

using SeamTest = test::GameScreenTest;

TEST_F(SeamTest, EverySeamIsWiredWhenTheScreenIsBuiltAndOneLeftOnItsDefaultShows) {
    std::vector<std::string> lines;
    Log::OnLine().Subscribe(this, [&](LogLevel, const std::string& line) { lines.push_back(line); });
    OpenGame();
    Log::OnLine().UnsubscribeAll(this);
    const Json links = ScriptRegistry::Dump()["links"];
    EXPECT_EQ(links, (Json{{"tutorialGate", "wired"},
                           {"boosterBar", "wired"},
                           {"loseMonitor", "wired"},
                           {"levelStage", "wired"},
                           {"reminders", "wired"}}));

    // A maker given at registration is asked once per screen built, and its gate holds the pieces.
    int made = 0;
    GameSubsystems subsystems;
    subsystems.tutorialGate = [&](GameBlockController&) {
        ++made;
        return std::make_unique<ClosedGate>();
    };
    RegisterGameBlockScene(std::move(subsystems));
    lines.clear();
    Log::OnLine().Subscribe(this, [&](LogLevel, const std::string& line) { lines.push_back(line); });
    OpenGame();
    Log::OnLine().UnsubscribeAll(this);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "GameBlock: boosterBar not wired; no boosters"), lines.end());
    EXPECT_EQ(made, 1);
    EXPECT_EQ(ScriptRegistry::Dump()["links"]["tutorialGate"], "wired");
    Deal({1});
    Drag(0, 4, 4);
    EXPECT_EQ(Cell(4, 4).type, BlockType::None);

    // The screen takes its wiring with it.
    Run(R"({"open": "Empty"})");
    Run(R"({"advance": 0.1})");
    EXPECT_EQ(ScriptRegistry::Dump()["links"]["tutorialGate"], "default: every action allowed; the first game is an ordinary one");
}

}  // namespace
}  // namespace bf
