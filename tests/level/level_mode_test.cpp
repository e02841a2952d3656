// A Level game on the live screen: objectives and their displays, the objective panel, time
// bombs in Level and Arcade, and the level number after a win.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/game_links.h"
#include "core/reference_block.h"
#include "level/level_mode.h"
#include "level/level_stages.h"
#include "level/lose_condition_monitor.h"
#include "level/objective_displays.h"
#include "platform/runtime/log.h"
#include "platform/runtime/random.h"
#include "platform/runtime/script_registry.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"
#include "platform/ui/locate.h"
#include "play/piece_spawn_pattern.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "tests/support/game_fixture.h"
#include "tests/support/legibility.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

// Plays whole game screens through scripted commands and checks the objectives, the panel, the
// bombs and the level number from outside. A test sets the profile's level, opens the game, sends
// taps or calls the controller and the bomb monitor directly, and advances time so that glides and
// dialogs can finish. Results are then read from the live components, from the script registry's
// dump or from the saved profile. A new level starts with its objective panel open, so a test that
// needs play to run closes the panel and advances first. The stage table is shared state: SetUp
// replaces it and TearDown loads the default again.
class LevelModeTest : public test::GameScreenTest {
protected:
    // A table of the tests' own, so that they hold whatever the shipped stages become: every stage
    // a Score of 500 on an empty board; stage 5 collects 10 green and 6 yellow; stage 35 has time
    // bombs at difficulty 2 and red blocks for them on its bottom row.
    void SetUp() override {
        GameScreenTest::SetUp();
        Json table = Json::array();
        for (int id = 1; id <= Const::MAX_LEVEL; ++id) {
            Json stage{{"id", id},       {"objective_id", 0}, {"objective_values", {500}}, {"lose_condition", 0},
                       {"difficult", 0}, {"board", ""},       {"piece_pattern_id", 1}};
            // The position in objective_values is the colour: index 1 is green and index 3 is
            // yellow, and a 0 means that colour is not wanted. The commas make the three
            // assignments one statement, so all of them hang on the if.
            if (id == 5) stage["objective_id"] = 1, stage["objective_values"] = {0, 10, 0, 6}, stage["piece_pattern_id"] = 5;
            if (id == 35) stage["lose_condition"] = 2, stage["difficult"] = 2, stage["board"] = test::Map(test::Row(9, {0}));
            table.push_back(stage);
        }
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Init reads the file.
        std::ofstream((dir / "stages.json").string()) << table.dump();
        // The patterns and pieces a stage is checked against come from the packaged content.
        PieceSpawnPattern::levelData();
        ReferenceBlock::Instance();
        // The root points at the test's folder only while the table is read. Everything opened
        // later, screens included, must find the packaged content again.
        Resources::SetRoot(dir);
        LevelStages::Init("stages.json");
        Resources::SetRoot(test::ContentDir());
    }
    void TearDown() override {
        // Called without a name, Init goes back to the default table, so the next test does not
        // inherit this one's stages.
        LevelStages::Init();
        GameScreenTest::TearDown();
    }
    void OpenLevel(int level) {
        // The open command carries only the mode and the continue flag, so the level has to be in
        // the profile before the screen opens.
        User::data().SetGameLevelID(level);
        OpenGame(R"({"gameMode": 1, "isContinue": false})");
    }
    // A cast to a reference throws std::bad_cast when the linked object is of another type, so a
    // wrong screen fails the test at once.
    LevelMode& Mode() { return dynamic_cast<LevelMode&>(GameLinks::Get().level.Get()); }
    LoseConditionMonitor& Monitor() { return dynamic_cast<LoseConditionMonitor&>(GameLinks::Get().loseMonitor.Get()); }
    Json LevelDump() { return ScriptRegistry::Dump()["level"]; }
    // The last scene in the list is the one on top. At least one scene must be open, since back()
    // on an empty vector is undefined.
    std::string Top() { return ScreenManager::Instance().SceneNames().back(); }
};

TEST_F(LevelModeTest, AScoreStageGlidesItsBarToScoreOverTargetAndWinsAtTheTarget) {
    OpenLevel(7);  // Score, target 500
    EXPECT_EQ(Mode().levelNumberText->text, "LEVEL 7");
    EXPECT_EQ(Mode().scoreObjectiveText->text, "Target: 500");
    EXPECT_TRUE(LevelDump()["objective_panel_open"].get<bool>());
    EXPECT_EQ(Plays("new level"), 1);
    Mode().ToggleObjectiveDialog(false);
    Run(R"({"advance": 1})");
    EXPECT_TRUE(HasFlag(controller->gameState, GameState::Playing));
    controller->AddScore(200);
    // The bar glides, so it is read only after 0.6 s: 200 of 500 is 0.4.
    Run(R"({"advance": 0.6})");
    EXPECT_NEAR(Mode().scoreBar->value, 0.4f, 1e-4);
    // 200 + 300 meets the target of 500 exactly, and the win comes within the call, with no time
    // advanced.
    controller->AddScore(300);
    EXPECT_EQ(controller->gameState, GameState::Win);
    EXPECT_EQ(User::data().game_level, 8);
    EXPECT_EQ(Recorded("event", "Playgame_WinLevel_7"), 1);
}

TEST_F(LevelModeTest, OneWinDialogShowsWhatTheLevelBroughtKeepsItAndStartsTheNext) {
    OpenLevel(7);  // Score, target 500
    Mode().ToggleObjectiveDialog(false);
    Run(R"({"advance": 1})");
    // A diamond block the win's sweep of the board will pay.
    std::string board = "25";
    // Adds the other 99 cells as empty. Every cell whose number is a multiple of 10 starts a new
    // row, which gives ten rows of ten with the diamond in the first cell.
    for (int cell = 1; cell < 100; ++cell) board += cell % 10 ? " 00" : ",\n00";
    ASSERT_TRUE(controller->boardGrid->LoadFromString(board));
    controller->AddScore(500);
    Run(R"({"advance": 6})");
    ASSERT_EQ(Top(), "WinDialog");
    const Json win = ScriptRegistry::Dump()["win"];
    EXPECT_EQ(win["title"], "LEVEL 7");
    EXPECT_EQ(win["score"], "500");
    EXPECT_EQ(win["diamonds"], "+10");
    // What the sweep paid is on disk before the dialog asks for anything.
    PlayerPrefs::Flush();
    // A second store opened on the same folder reads what was written to disk, not the values the
    // running game holds in memory.
    PreferenceStore disk;
    ASSERT_TRUE(disk.Open(dir));
    EXPECT_EQ(Json::parse(disk.GetString(User::kPrefKey))["gems_owned"], User::data().gems_owned);
    EXPECT_EQ(User::data().gems_owned, 10);

    Run(R"({"tap": {"object": "WinNextButton"}})");
    Run(R"({"advance": 3})");
    EXPECT_EQ(ScreenManager::Instance().SceneNames(), std::vector<std::string>{"GameBlock"});
    EXPECT_EQ(LevelDump()["stage"]["id"], 8);
}

TEST_F(LevelModeTest, TheTargetReadsOnTheScoreBarEmptyHalfOrFull) {
    test::HeadlessDisplay display;
    OpenLevel(7);  // Score, target 500
    Mode().ToggleObjectiveDialog(false);
    Run(R"({"advance": 1})");
    // 499 is one short of the target, so the bar is as good as full while the stage is still
    // unwon.
    for (int score : {0, 250, 499}) {
        SCOPED_TRACE(score);
        controller->SetScore(score);
        // Sets the bar directly instead of waiting for its glide. The cast matters: 250 / 500 in
        // integers would be 0, not 0.5.
        Mode().scoreBar->SetValue(static_cast<float>(score) / 500);
        Run(R"({"advance": 0.1})");
        int shown = 0;
        for (const Ref<Label>& label : {Mode().scoreObjectiveText, Mode().scoreObjectiveTextOnFill}) {
            EXPECT_EQ(label->text, "Target: 500");
            // A label that gives no contrast value is passed over. Each one that does give a value
            // must be legible, and at least one of the two must give one.
            if (const auto contrast = test::TextContrast(*label)) {
                ++shown;
                EXPECT_GE(*contrast, test::kLegibleContrast) << label->gameObject->name;
            }
        }
        EXPECT_GE(shown, 1);
    }
}

TEST_F(LevelModeTest, ACollectStageShowsOnlyWantedColoursAndChecksThemOffAtZero) {
    OpenLevel(5);  // Collect: Green 10, Yellow 6
    // Indexed by colour like objective_values; a colour that is not wanted leaves its entry empty.
    auto& displays = Mode().collectTargetDisplays;
    EXPECT_FALSE(displays[0]);
    EXPECT_TRUE(displays[1]);
    EXPECT_FALSE(displays[2]);
    EXPECT_TRUE(displays[3]);
    EXPECT_FALSE(Mode().scoreBar->gameObject->ActiveSelf());
    for (int i = 0; i < 3; ++i) controller->OnColorBlockBreak(BlockColor::Red, {});  // not wanted: nothing changes
    // Twelve breaks against ten wanted: the count left must stop at 0 and not go to -2.
    for (int i = 0; i < 12; ++i) controller->OnColorBlockBreak(BlockColor::Green, {});  // two more than wanted
    EXPECT_EQ(controller->CurrentSave()->collect_blocks_objectives[1], 0);
    EXPECT_TRUE(displays[1]->checkmark->ActiveSelf());
    EXPECT_FALSE(displays[1]->valueText->gameObject->ActiveSelf());
    EXPECT_EQ(displays[3]->valueText->text, "6");
    // Green is done but six yellow are still wanted, so one finished colour does not win the
    // stage.
    EXPECT_NE(controller->gameState, GameState::Win);
    for (int i = 0; i < 6; ++i) controller->OnColorBlockBreak(BlockColor::Yellow, {});
    EXPECT_EQ(controller->gameState, GameState::Win);
}

TEST_F(LevelModeTest, AContinuedLevelGameKeepsItsStageAndShowsWhatIsLeft) {
    OpenLevel(5);
    for (int i = 0; i < 3; ++i) controller->OnColorBlockBreak(BlockColor::Green, {});
    Run(R"({"open": "Home"})");
    Run(R"({"advance": 1})");
    Run(R"({"tap": {"object": "ContinueButton"}})");
    Run(R"({"advance": 1})");
    // The game screen was closed and opened again, so the fixture's pointer is to the old
    // controller and must be replaced before use.
    controller = GameBlockController::instance;
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->m_SceneData.isContinue);
    EXPECT_EQ(LevelDump()["stage"]["id"], 5);
    // Ten wanted less the three broken before leaving is 7, so the progress came back with the
    // save.
    EXPECT_EQ(Mode().collectTargetDisplays[1]->valueText->text, "7");
}

TEST_F(LevelModeTest, TheObjectivePanelOpensAgainWithTheSameTargetsAndResumesOnce) {
    OpenLevel(5);
    Mode().ToggleObjectiveDialog(false);
    Mode().ToggleObjectiveDialog(false);  // a second close while it hides
    Run(R"({"advance": 1})");
    EXPECT_TRUE(HasFlag(controller->gameState, GameState::Playing));
    controller->OnShowObjectiveButton();
    EXPECT_FALSE(HasFlag(controller->gameState, GameState::Playing));
    ObjectiveDialog& dialog = *Mode().objectiveDialog;
    EXPECT_EQ(dialog.objectiveText->text, "Collect these:");
    std::vector<CollectTargetDisplay*> targets;
    dialog.collectTargetGroup->gameObject->GetComponentsInChildren(targets);
    // One display for each wanted colour, green and yellow. If those of the first opening stayed
    // beside new ones, there would be four.
    EXPECT_EQ(targets.size(), 2u);
    Run(R"({"tap": {"object": "ObjectiveCloseButton"}})");
    Run(R"({"advance": 1})");
    EXPECT_TRUE(HasFlag(controller->gameState, GameState::Playing));
    EXPECT_FALSE(LevelDump()["objective_panel_open"].get<bool>());
}

TEST_F(LevelModeTest, TheBackKeyClosesTheObjectivePanelAsItsButtonDoes) {
    OpenLevel(5);
    Run(R"({"advance": 1})");
    ASSERT_TRUE(LevelDump()["objective_panel_open"].get<bool>());
    Run(R"({"back": true})");
    Run(R"({"back": true})");  // again while it hides: still only the panel
    Run(R"({"advance": 1})");
    EXPECT_FALSE(LevelDump()["objective_panel_open"].get<bool>());
    EXPECT_TRUE(HasFlag(controller->gameState, GameState::Playing));
    EXPECT_EQ(Top(), "GameBlock");
    // With the panel gone the key pauses as ever.
    Run(R"({"back": true})");
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Top(), "Pause");
}

// The Level display's buttons take the player's taps at every screen shape.
TEST_F(LevelModeTest, TheLevelDisplaysButtonsAreTappableAtEveryShape) {
    for (const char* shape : {"[450, 800]", "[1080, 2340]", "[768, 1024]", "[1280, 720]"}) {
        SCOPED_TRACE(shape);
        // The pieces join into a command such as {"resize": [450, 800]}. It runs before the level
        // opens, so the screen is built at that shape.
        Run(std::string(R"({"resize": )") + shape + "}");
        OpenLevel(5);
        Run(R"({"advance": 1})");
        Run(R"({"tap": {"object": "ObjectiveCloseButton"}})");
        Run(R"({"advance": 1})");
        Run(R"({"tap": {"object": "ObjectiveButton"}})");
        Run(R"({"advance": 1})");
        EXPECT_TRUE(LevelDump()["objective_panel_open"].get<bool>());
        Run(R"({"tap": {"object": "ObjectiveCloseButton"}})");
        Run(R"({"advance": 1})");
        Run(R"({"tap": {"object": "SkipLevelButton"}})");
        Run(R"({"advance": 1})");
        EXPECT_EQ(Top(), "Popup");
        // Leaves the popup and the game behind, so that the next shape starts from a fresh screen.
        Run(R"({"open": "Empty"})");
        Run(R"({"advance": 0.1})");
    }
}

TEST_F(LevelModeTest, AHardBombStagePlacesItsFirstBombAtTurnFiveShowingTwelveTurns) {
    OpenLevel(35);  // Score with time bombs, difficulty 2
    EXPECT_EQ(Monitor().TurnsUntilNextKillbombSpawn(), 5);
    for (int turn = 1; turn <= 4; ++turn) Monitor().OnTurnEnd();
    EXPECT_TRUE(LevelDump()["killbombs"].empty());
    Monitor().OnTurnEnd();
    const Json bombs = LevelDump()["killbombs"];
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs[0]["turns"], 12);
    // After a spawn the wait is drawn again, with two possible values, so the test accepts either.
    const int next = Monitor().TurnsUntilNextKillbombSpawn();
    EXPECT_TRUE(next == 10 || next == 11) << next;
    Monitor().OnTurnEnd();
    EXPECT_EQ(LevelDump()["killbombs"][0]["turns"], 11);  // counts from the turn after it came
}

TEST_F(LevelModeTest, ABombAtZeroExplodesIntoTheSecondChanceOffer) {
    OpenLevel(35);
    Mode().ToggleObjectiveDialog(false);
    Run(R"({"advance": 1})");
    Board(test::Map({{0, 9}, {1, 9}}, {{{0, 9}, "31"}}));
    // With one turn left, the next turn end takes this bomb to zero.
    controller->boardGrid->Tile(0, 9)->GetBlock()->m_Killbomb->SetBombTurnsLeft(1);
    Monitor().OnTurnEnd();
    EXPECT_TRUE(Waiting());
    Run(R"({"advance": 1.2})");
    EXPECT_EQ(Top(), "PopupSecondChance");
    EXPECT_EQ(Plays("Boom"), 1);
    // Going on through the second chance empties the bomb's cell: a continued game has no bomb at 0.
    controller->HandleRewardSecondChance(true);
    EXPECT_EQ(Cell(0, 9).type, BlockType::None);
}

TEST_F(LevelModeTest, ABoardOfDiamondsOnlyGetsNoBombAndTheCountStartsAgain) {
    OpenLevel(35);
    Board(test::Map({}, {{{2, 2}, "25"}, {{5, 7}, "25"}}));
    std::vector<std::string> lines;
    // The lambda holds the local list by reference, so it is unsubscribed below before the list
    // goes out of scope.
    Log::OnLine().Subscribe(this, [&](LogLevel, const std::string& line) { lines.push_back(line); });
    for (int turn = 0; turn < 5; ++turn) Monitor().OnTurnEnd();
    Log::OnLine().UnsubscribeAll(this);
    EXPECT_TRUE(LevelDump()["killbombs"].empty());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Failed to find suitable bomb"), 1);
    // The failed spawn on turn five starts a whole new interval of at least 10 turns, instead of
    // trying again on the next turn.
    EXPECT_GE(Monitor().TurnsUntilNextKillbombSpawn(), 10);
}

TEST_F(LevelModeTest, ArcadeGetsTimeBombsOnlyFromAThousandPoints) {
    OpenGame();
    const int armed = Monitor().TurnsUntilNextKillbombSpawn();
    EXPECT_TRUE(armed == 7 || armed == 8) << armed;
    Monitor().OnTurnEnd();
    // Below 1000 points a turn end leaves the count where it was; at 1000 the next one takes it
    // down by one.
    EXPECT_EQ(Monitor().TurnsUntilNextKillbombSpawn(), armed);
    controller->SetScore(1000);
    Monitor().OnTurnEnd();
    EXPECT_EQ(Monitor().TurnsUntilNextKillbombSpawn(), armed - 1);
    controller->SetScore(4000);  // difficulty 3 counts as easy again
    // Sixteen turns on the bomb, against the twelve that difficulty 2 gives in the hard stage
    // above.
    EXPECT_EQ(Monitor().GetKillbombCountdownTurns(), 16);
    EXPECT_EQ(LoseConditionMonitor::SpawnIntervalBase(3), 16);
}

TEST_F(LevelModeTest, WinningLevelFiftyPlaysADrawnStageUnderTheNumberFiftyOne) {
    OpenLevel(50);
    // Calls the win directly, since only the step from 50 to 51 matters here and not the play
    // before it.
    controller->OnWin();
    EXPECT_EQ(User::data().game_level, 51);
    Run(R"({"open": "GameBlock", "data": {"gameMode": 1, "isContinue": false}})");
    Run(R"({"advance": 0.1})");
    const Json level = LevelDump();
    EXPECT_EQ(level["game_level"], 51);
    const int stage = level["stage"]["id"].get<int>();
    // Level 51 has no stage of its own, so one is drawn at random and only its range can be
    // checked. The number shown stays the player's own, 51.
    EXPECT_GE(stage, 10);
    EXPECT_LE(stage, 49);
    EXPECT_EQ(Mode().levelNumberText->text, "LEVEL 51");
}

}  // namespace
}  // namespace bf
