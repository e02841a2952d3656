// The level editor: painting, the board text, the boxes' bad input, test play and back, export
// to a local form endpoint, and the bot check.
#include "editor/level_editor_controller.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "core/board_rules.h"
#include "platform/render/display.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/settings.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "tests/platform/services/loopback_http.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_support.h"
#include "tutorial/tutorial_manager.h"
#include "ui/debug_switch_active.h"

namespace bf::test {
namespace {

// Drives the level editor through its controller and through scripted taps and drags, and checks
// the form, the screens and what leaves the program. Cells and boxes live in one form that the
// class itself hands out; SetInputToData carries them between the cells, the board text and the
// typed values, and TestLevel, Check and SaveToString work on that stage. The bot check and the
// form post run on other threads and have to be waited for, by WaitForCheck and by advancing the
// runtime. The constant is one empty row: ten cells of three digits and a blank, 40 characters.
const std::string kEmptyRow = "000 000 000 000 000 000 000 000 000 000 ";

// Opens the editor on a new stage for each test. A test that leaves the editor has to read
// LevelEditorController::instance again, because editor still points at the controller found here.
class LevelEditorTest : public FreshGameTest {
protected:
    void SetUp() override {
        FreshGameTest::SetUp();
        Run(R"({"open": "LevelEditor"})");
        Run(R"({"editor": "reload"})");  // a new stage: the form outlives the screen
        runtime.Advance(0.1, 30);
        editor = LevelEditorController::instance;
        ASSERT_NE(editor, nullptr);
    }
    // Reached through the class, so it can still be read when another screen has replaced the
    // editor.
    LevelEditorForm& Form() { return LevelEditorController::Form(); }
    std::string Board() { return WriteBoardMap(Form().cells); }
    std::vector<std::string> Screens() { return ScreenManager::Instance().SceneNames(); }
    // The popup the editor opened, closed again.
    std::string TakeMessage() {
        // Flush comes first so that Screens counts a popup just asked for. The text is emptied
        // after reading, so an old message cannot pass for a new one.
        ScreenManager::Instance().Flush();
        std::string text = editor->lastMessage;
        editor->lastMessage.clear();
        if (Screens().size() > 1) Run(R"({"close": true})");
        runtime.Advance(0.5, 30);
        return text;
    }
    // Lets the main thread take a worker's answer (a form post).
    void AdvanceUntil(const std::function<bool()>& done) {
        // Gives up after 400 rounds, at least four seconds of sleeping, and reports nothing
        // itself: the checks after the call show that the answer never came.
        for (int i = 0; i < 400 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            runtime.Advance(0.02, 50);
        }
    }

    LevelEditorController* editor = nullptr;
};

TEST_F(LevelEditorTest, PaintingACellTwiceEmptiesItAndTheTextHasThreeDigitsAndABlankPerCell) {
    editor->SetColorPlace(1);
    editor->PaintCell(0, 0);
    ASSERT_TRUE(editor->SetInputToData(false));
    std::string rows = "110 " + kEmptyRow.substr(4);
    for (int y = 1; y < 10; ++y) rows += ",\n" + kEmptyRow;
    EXPECT_EQ(Form().boardDataText, rows);

    // Painting with the same brush again empties the data and the drawn block alike.
    editor->PaintCell(0, 0);
    EXPECT_EQ(Form().cells[0][0]->type, BlockType::None);
    EXPECT_EQ(Form().cells[0][0]->color, BlockColor::Unset);
    EXPECT_EQ(editor->Tile(0, 0)->m_Block.Get(), nullptr);

    // The brush: type, colour and ice as chosen; a diamond shows as one.
    editor->SetTypePlace(static_cast<int>(BlockType::Gem));
    editor->SetIce(true);
    editor->PaintCell(9, 9);
    editor->SetTypePlace(static_cast<int>(BlockType::KillBomb));
    editor->SetColorPlace(4);
    editor->SetIce(false);
    editor->PaintCell(8, 9);
    ASSERT_TRUE(editor->SetInputToData(false));
    // The digits are type, colour and ice. 340 is the bomb at (8, 9) in colour 4 without ice; 251
    // is the iced diamond at (9, 9), which takes colour 5 although the brush was still on 1.
    EXPECT_TRUE(Form().boardDataText.ends_with("340 251 ")) << Form().boardDataText;
}

TEST_F(LevelEditorTest, ADragPaintsEveryCellItCrossesAndAStrokeBegunOnABlockOnlyErases) {
    editor->SetColorPlace(2);
    editor->PaintCell(2, 0);  // already painted: the stroke below passes over it
    auto stroke = [&](std::initializer_list<const char*> cells) {
        bool first = true;
        for (const char* cell : cells) {
            const std::string target = std::string(R"({"object": ")") + cell + R"("})";
            // The first cell is pressed and the others are moved over, each followed by a short
            // advance so that the editor handles the cells one at a time.
            Run(std::string(first ? R"({"press": )" : R"({"move": )") + target + "}");
            runtime.Advance(0.05, 30);
            first = false;
        }
        Run(R"({"release": {"object": ")" + std::string(*std::rbegin(cells)) + R"("}})");
        runtime.Advance(0.05, 30);
    };
    // The stroke begins on an empty cell and so paints. (2, 0) is already filled and must stay so,
    // which toggling each cell on the way would break.
    stroke({"EditorCell_0_0", "EditorCell_1_0", "EditorCell_2_0", "EditorCell_3_0", "EditorCell_3_1"});
    auto filled = [&](int x, int y) { return Form().cells[x][y]->type != BlockType::None; };
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}}) EXPECT_TRUE(filled(x, y)) << x << "," << y;

    // Begun on a block it erases, and leaves the empty cells it crosses empty.
    stroke({"EditorCell_1_0", "EditorCell_1_1", "EditorCell_2_0"});
    EXPECT_FALSE(filled(1, 0));
    EXPECT_FALSE(filled(1, 1));
    EXPECT_FALSE(filled(2, 0));
    EXPECT_TRUE(filled(0, 0));

    // The palette's swatches choose the brush.
    Run(R"({"tap": {"object": "SwatchYellow"}})");
    Run(R"({"tap": {"object": "SwatchIce"}})");
    EXPECT_EQ(Form().placeColor, BlockColor::Yellow);
    EXPECT_TRUE(Form().placeFrozen);
}

TEST_F(LevelEditorTest, ChoicesMapTimedToTimeBombsAndCollectAsksForFourValues) {
    // Pairs of choice and stored value. The second and third choices both end as 2, so the stored
    // number does not tell which was chosen.
    const std::pair<int, int> lose[] = {{0, 0}, {1, 2}, {2, 2}};
    for (auto [chosen, stored] : lose) {
        editor->SetLoseCondition(chosen);
        EXPECT_EQ(static_cast<int>(Form().loseCondition), stored) << chosen;
    }
    editor->SetObjectiveType(1);
    Form().objectiveBoxes = {"5", "0", " 3", "0"};
    ASSERT_TRUE(editor->SetInputToData(false));
    EXPECT_EQ(Form().objectiveValues, (std::vector<int>{5, 0, 3, 0}));
    EXPECT_EQ(Form().objectiveValuesStr, "5,0,3,0");
    // The other objective type uses the first box alone; the other three are left out of the
    // stored text.
    editor->SetObjectiveType(0);
    ASSERT_TRUE(editor->SetInputToData(false));
    EXPECT_EQ(Form().objectiveValuesStr, "5");
}

TEST_F(LevelEditorTest, ABoxThatIsNoNumberAbandonsTheOperationAndKeepsTheBoard) {
    editor->PaintCell(4, 4);
    ASSERT_TRUE(editor->SetInputToData(false));
    const std::string board = Board();
    const struct {
        int box;  // 0..3 an objective box, 4 the pattern, 5 the difficulty
        const char* text;
        const char* message;
    } cases[] = {{0, "12a", "Invalid text in objective values"}, {0, "", "Invalid text in objective values"},
                 {4, "two", "Invalid text in pattern id"},       {5, "1.5", "Invalid text in difficulty"}};
    for (const auto& c : cases) {
        LevelEditorForm saved = Form();
        // A reference into the form: the bad text goes in here and the last line of the loop puts
        // a number back, or the next case would stumble over this one.
        std::string& box = c.box < 4 ? Form().objectiveBoxes[static_cast<size_t>(c.box)] : c.box == 4 ? Form().piecePatternBox : Form().difficultBox;
        box = c.text;
        editor->TestLevel();
        EXPECT_EQ(TakeMessage(), c.message) << c.text;
        EXPECT_EQ(Screens(), std::vector<std::string>{"LevelEditor"});
        EXPECT_EQ(Board(), board);
        EXPECT_EQ(Form().objectiveValues, saved.objectiveValues);
        box = c.box < 4 ? "500" : "1";
    }
}

TEST_F(LevelEditorTest, ATypedBoardIsShownOnTheCellsAndABrokenOneNamesItsRowAndCell) {
    editor->PaintCell(0, 0);
    const std::string painted = Board();
    // From here the text is the source: SetInputToData parses it into the cells instead of writing
    // it from them.
    editor->ToggleUseInputBoardData(true);
    EXPECT_EQ(Form().boardDataText, painted);  // the box starts from the painted board

    Form().boardDataText = Map({}, {{{3, 1}, "1x0"}});
    EXPECT_FALSE(editor->SetInputToData(false));
    EXPECT_EQ(TakeMessage(), "The board text does not parse: board map cell (3, 1) '1x0': not a digit");
    // A text that fails part way changes no cell; the parse has to succeed as a whole before the
    // board is touched.
    EXPECT_EQ(Board(), painted);
    Form().boardDataText = Map({}).substr(0, 30);  // one row
    EXPECT_FALSE(editor->SetInputToData(false));
    EXPECT_EQ(TakeMessage(), "The board text does not parse: board map has 1 rows, expected 10");

    // The typed board replaces the painted one whole, so the block painted at (0, 0) goes.
    Form().boardDataText = Map({{5, 5}}, {{{6, 5}, "201"}});
    ASSERT_TRUE(editor->SetInputToData(false));
    EXPECT_EQ(Form().cells[0][0]->type, BlockType::None);
    EXPECT_EQ(Form().cells[5][5]->type, BlockType::Normal);
    EXPECT_EQ(Form().cells[6][5]->mod, BlockModifier::Frozen);
    EXPECT_NE(editor->Tile(6, 5)->m_Block.Get(), nullptr);
}

TEST_F(LevelEditorTest, CopyPutsTheBoardTextOnTheClipboard) {
    DisplayOptions options;
    options.headless = true;
    ASSERT_TRUE(Display::Open(options));
    editor->PaintCell(1, 1);
    ASSERT_TRUE(editor->SetInputToData(true));
    EXPECT_EQ(Display::ClipboardText(), Board());
    Display::Close();
}

TEST_F(LevelEditorTest, TestPlayOpensTheStageAndAWinComesBackWithThePlayersOwnLevelGameIntact) {
    BF_SKIP_IN_BROWSER_BUILD("needs a worker thread (the editor's bot check)");
    // The player's own unfinished Level game and level number.
    UserData& user = User::data();
    // Marks the save, the level number and the mode with values the last lines ask for again,
    // since playing a stage could overwrite each of them.
    user.NewGame(10, 10, GameMode::Level);
    user.GetSave(GameMode::Level)->score = 42;
    user.SetGameLevelID(7);
    user.game_mode_current = GameMode::Arcade;

    editor->PaintCell(0, 9);
    Form().objectiveBoxes[0] = "1";
    Form().piecePatternBox = "2";
    Form().piecePatternBox = "0";  // no pattern: the editor never fills a piece list of its own
    editor->TestLevel();
    EXPECT_EQ(TakeMessage(), "This stage cannot be played:\ncustom_available_pieces: a stage without a pattern needs its own pieces");
    Form().piecePatternBox = "2";
    editor->Check();
    editor->WaitForCheck();
    TutorialManager::ResetData();  // a player who has not had the first-game lesson
    editor->TestLevel();
    ScreenManager::Instance().Flush();
    runtime.Advance(1, 30);
    ASSERT_EQ(Screens(), std::vector<std::string>{"GameBlock"});
    // The game runs in a tall window and the editor in a wide one, so the size has to change here
    // and change back after the win.
    EXPECT_EQ(Display::PixelSize(), (Vector2{450, 800}));
    GameBlockController* game = GameBlockController::instance;
    ASSERT_TRUE(game && game->levelData);
    EXPECT_EQ(game->levelData->board, Board());
    EXPECT_EQ(game->levelData->piece_pattern_id, 2);
    EXPECT_EQ(game->boardGrid->Tile(0, 9)->tileData->type, BlockType::Normal);
    Run(R"({"expect": {"level.objective_panel_open": true}})");  // the stage under test, not the lesson

    Run(R"({"tap": {"object": "ObjectiveCloseButton"}})");
    runtime.Advance(1, 30);
    Run(R"({"deal": [1, 1, 1]})");
    Run(R"({"drag": {"slot": 0, "cell": [4, 4]}})");
    runtime.Advance(8, 30);
    Run(R"({"tap": {"object": "WinNextButton"}})");
    runtime.Advance(2, 30);
    ASSERT_EQ(Screens(), std::vector<std::string>{"LevelEditor"});
    EXPECT_EQ(Display::PixelSize(), (Vector2{1600, 900}));
    EXPECT_EQ(Form().cells[0][9]->type, BlockType::Normal);  // the same stage
    EXPECT_TRUE(LevelEditorController::instance->CheckIsCurrent());                            // and its check
    EXPECT_EQ(user.game_level, 7);
    EXPECT_EQ(user.game_mode_current, GameMode::Arcade);
    ASSERT_NE(user.GetSave(GameMode::Level), nullptr);
    EXPECT_EQ(user.GetSave(GameMode::Level)->score, 42);
}

// Adds a stage worth exporting, the export call with its waits, and a reader for the kept file;
// the tests supply the server.
class LevelEditorExportTest : public LevelEditorTest {
protected:
    void SetUp() override {
        BF_SKIP_IN_BROWSER_BUILD("needs a loopback HTTP server (sockets) and the check's worker thread");
        LevelEditorTest::SetUp();
    }
    std::vector<std::string> KeptLines() {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(dir / LevelEditorController::kExportedFile));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // A Collect stage the bot wins (pattern 16 deals red and blue pieces), by a named author.
    void FillWinnableStage() {
        editor->SetColorPlace(3);
        editor->PaintCell(0, 0);
        editor->SetObjectiveType(1);
        Form().objectiveBoxes = {"5", "0", "3", "0"};
        editor->SetLoseCondition(1);
        Form().difficultBox = "2";
        Form().piecePatternBox = "16";
        // The ampersand and blanks would split or garble a form body unless they are escaped.
        Form().authorName = "Lan & Minh";
    }
    // Export runs the bot check first when the last one does not fit the stage.
    void Export() {
        // SaveToString may only start the check, so the worker is awaited first; the post that
        // follows is finished when ExportBusy turns false.
        editor->SaveToString();
        editor->WaitForCheck();
        AdvanceUntil([&] { return !editor->ExportBusy(); });
    }
};

TEST_F(LevelEditorExportTest, WithoutAnAuthorNothingIsSent) {
    LoopbackHttpServer server({{200, ""}});
    Settings::Override("levelEditorFormUrl", server.Url("/form"));
    // Blanks alone count as no name, and the export stops before it writes or sends anything.
    Form().authorName = "  ";
    editor->SaveToString();
    EXPECT_EQ(TakeMessage(), "Please enter your name in the box at the top left");  // the Vietnamese text asks the same
    EXPECT_FALSE(editor->ExportBusy());
    EXPECT_FALSE(std::filesystem::exists(dir / LevelEditorController::kExportedFile));
    EXPECT_EQ(server.Served(), 0);
}

TEST_F(LevelEditorExportTest, PostsTheSevenFieldsAndSaysSuccessOnlyOnA2xxAnswerKeepingEveryExport) {
    // Answers are handed out in order, one per request: the first export succeeds and the second
    // fails.
    LoopbackHttpServer server({{200, "ok"}, {500, "down"}});
    Settings::Override("levelEditorFormUrl", server.Url("/form"));
    Settings::Override("levelEditorFormFields", Json::array({"e1", "e2", "e3", "e4", "e5", "e6", "e7"}));
    FillWinnableStage();

    Export();
    ASSERT_TRUE(Form().lastCheck && editor->CheckIsCurrent());  // checked on the way
    EXPECT_FALSE(Form().lastCheck->NeverWon());
    EXPECT_EQ(TakeMessage(), "Success!");
    EXPECT_EQ(PlayerPrefs::GetString(LevelEditorController::kAuthorPref), "Lan & Minh");
    ASSERT_EQ(server.Served(), 1);
    const std::string& request = server.Requests()[0];
    EXPECT_TRUE(request.starts_with("POST /form ")) << request;
    EXPECT_NE(request.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
    // Form encoding turns a blank into a plus, so the cell 130 with its blank becomes 130+; the
    // comma and line break after the row become %2C%0A.
    std::string row = "130+";
    for (int i = 1; i < 10; ++i) row += "000+";
    EXPECT_NE(request.find("\r\n\r\ne1=1&e2=5%2C0%2C3%2C0&e3=2&e4=2&e5=" + row + "%2C%0A000+"), std::string::npos) << request;
    EXPECT_TRUE(request.ends_with("&e6=16&e7=Lan+%26+Minh")) << request;

    Export();  // the server now answers 500
    const std::string failed = TakeMessage();
    EXPECT_TRUE(failed.starts_with("The stage was not sent: the server answered HTTP 500. The stage is kept in ")) << failed;
    const auto lines = KeptLines();
    ASSERT_EQ(lines.size(), 2u);  // appended, the first export kept
    for (const auto& line : lines) {
        const Json kept = Json::parse(line);
        EXPECT_EQ(kept["e5"], Form().boardDataText);
        EXPECT_EQ(kept["e7"], "Lan & Minh");
    }

    // Nothing listens on this port, so no HTTP status can come back; the stage must be kept all
    // the same.
    Settings::Override("levelEditorFormUrl", "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/form");
    Export();
    EXPECT_TRUE(TakeMessage().starts_with("The stage was not sent: ")) << editor->LastExport();
    EXPECT_EQ(KeptLines().size(), 3u);
    // Cleared so that no later test posts to this address or uses these names.
    Settings::Override("levelEditorFormUrl", "");
    Settings::Override("levelEditorFormFields", nullptr);
}

// An answer cut off after "200 OK" is no answer; and a pipe where the stages are kept neither
// freezes the export nor is written into.
TEST_F(LevelEditorExportTest, OnlyAWholeAnswerIsASuccessAndAPipeAsTheKeptFileFreezesNothing) {
    // The first answer ends after the status line, the second after a header without the closing
    // blank line; the third is whole, for the pipe case.
    LoopbackHttpServer server({LoopbackHttpServer::Response::Raw("HTTP/1.1 200 OK\r\n"),
                               LoopbackHttpServer::Response::Raw("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"),
                               {500, "down"}});
    Settings::Override("levelEditorFormUrl", server.Url("/form"));
    FillWinnableStage();
    for (int cut = 0; cut < 2; ++cut) {
        Export();
        const std::string message = TakeMessage();
        EXPECT_TRUE(
            message.starts_with("The stage was not sent: the answer broke off before its headers ended (HTTP 200). "
                                "The stage is kept in "))
            << message;
    }
    EXPECT_EQ(KeptLines().size(), 2u);

    const auto kept = dir / LevelEditorController::kExportedFile;
    // mkfifo fails when the path exists, so the file from the first two exports has to go.
    std::filesystem::remove(kept);
    ASSERT_EQ(::mkfifo(kept.c_str(), 0644), 0);
    // Opening a pipe to write normally waits for a reader, and none comes here, so an export that
    // did that would never return.
    Export();
    const std::string message = TakeMessage();
    EXPECT_TRUE(message.starts_with("The stage was not sent: the server answered HTTP 500. It could not be kept in ")) << message;
    EXPECT_EQ(std::filesystem::status(kept).type(), std::filesystem::file_type::fifo);
    Settings::Override("levelEditorFormUrl", "");
}

TEST(StageCheckSummaryTest, WinShareTurnsToWinLossesAndHistogram) {
    using O = CheckOutcome;
    // Wins take 10, 20, 30, 40 and 50 turns, so the median is 30. Three time bombs outnumber the
    // one NoMove, and the TurnLimit game counts as unfinished.
    const std::vector<CheckGame> games = {{O::Won, 30}, {O::Won, 10}, {O::NoMove, 12}, {O::Won, 20}, {O::TimeBomb, 8},
                                          {O::TimeBomb, 9}, {O::Won, 40}, {O::TurnLimit, 400}, {O::Won, 50}, {O::TimeBomb, 3}};
    const StageCheckResult r = StageCheckResult::Summarise(games);
    EXPECT_EQ(r.seeds, 10);
    EXPECT_EQ(r.wins, 5);
    EXPECT_FLOAT_EQ(r.WinShare(), 0.5f);
    EXPECT_EQ(r.medianTurnsToWin, 30);
    EXPECT_EQ(r.p90TurnsToWin, 50);
    EXPECT_EQ(r.CommonLoss(), "time bomb");
    EXPECT_EQ(r.unfinished, 1);
    EXPECT_EQ(r.firstBinTurns, 10);
    EXPECT_EQ(r.binTurns, 6);  // 10..57 in eight bins, the longest win in the last
    // The wins span 41 turns, and 41 / 8 rounds up to 6 a bin. Counting bins from 0, 10 falls in
    // bin 0, 20 in 1, 30 in 3, 40 in 5 and 50 in 6 (46 to 51); bin 7 stays empty.
    EXPECT_EQ(r.winHistogram, (std::vector<int>{1, 1, 0, 1, 0, 1, 1, 0}));

    const StageCheckResult none = StageCheckResult::Summarise({{O::NoMove, 5}});
    EXPECT_TRUE(none.NeverWon());
    EXPECT_EQ(none.medianTurnsToWin, 0);
    EXPECT_EQ(none.CommonLoss(), "no move");
}

TEST_F(LevelEditorExportTest, TheCheckPlaysFiftySeedsAndAStageNeverWonIsFlaggedBeforeExport) {
    Form().objectiveBoxes[0] = "20";
    editor->Check();
    editor->WaitForCheck();
    ASSERT_TRUE(Form().lastCheck);
    // Copied, because the second check replaces the form's result.
    const StageCheckResult easy = *Form().lastCheck;
    EXPECT_EQ(easy.seeds, LevelEditorController::kCheckSeeds);
    EXPECT_EQ(easy.wins, easy.seeds);
    EXPECT_GT(easy.medianTurnsToWin, 0);
    EXPECT_TRUE(editor->CheckIsCurrent());

    // Time bombs from the fifth turn and a target out of reach: never won, and some bomb goes off.
    Form().objectiveBoxes[0] = "100000";
    editor->SetLoseCondition(2);
    Form().difficultBox = "2";
    // A result belongs to the stage it was played on: changing the boxes makes it out of date
    // before any new check.
    EXPECT_FALSE(editor->CheckIsCurrent());
    editor->Check();
    editor->WaitForCheck();
    const StageCheckResult hard = *Form().lastCheck;
    EXPECT_TRUE(hard.NeverWon());
    EXPECT_EQ(hard.timeBombLosses + hard.noMoveLosses + hard.unfinished, hard.seeds);
    EXPECT_GT(hard.timeBombLosses, 0);

    LoopbackHttpServer server({{200, ""}});
    Settings::Override("levelEditorFormUrl", server.Url("/form"));
    Form().authorName = "An";
    editor->SaveToString();
    runtime.Advance(0.5, 30);
    // Read directly, since TakeMessage would close the popup whose Yes button is tapped next.
    EXPECT_EQ(editor->lastMessage, "The bot never won this stage in its check. Export it anyway?");
    EXPECT_EQ(server.Served(), 0);
    Run(R"({"tap": {"object": "PopupYesButton"}})");
    // Both are needed: the server may have counted the request before the editor has taken its
    // answer.
    AdvanceUntil([&] { return server.Served() == 1 && !editor->ExportBusy(); });
    EXPECT_EQ(server.Served(), 1);
    Settings::Override("levelEditorFormUrl", "");

    // A stage the game would refuse is not played at all.
    Form().piecePatternBox = "0";
    // No wait follows: the refusal is there as soon as Check returns, without a worker's answer.
    editor->Check();
    EXPECT_EQ(Form().lastCheck->error, "custom_available_pieces: a stage without a pattern needs its own pieces");
}

TEST_F(LevelEditorTest, HomesEditLevelButtonIsADeveloperControl) {
    // False first, so that the loop ends with the button shown for the tap below.
    for (bool dev : {false, true}) {
        DebugSwitchActive::developerControls = dev;
        Run(R"({"open": "Home"})");
        runtime.Advance(1.5, 30);
        EXPECT_EQ(runtime.FindActiveObject("EditLevelButton") != nullptr, dev);
    }
    Run(R"({"tap": {"object": "EditLevelButton"}})");
    runtime.Advance(0.5, 30);
    EXPECT_EQ(Screens(), std::vector<std::string>{"LevelEditor"});
    // The switch is static and would carry over into later tests.
    DebugSwitchActive::developerControls = false;
}

}  // namespace
}  // namespace bf::test
