// The loss review as a player meets it: a game lost on the game screen, the end screen's REVIEW
// button, the replay and the way out, for a loss to no move (Arcade, "Lose") and to a time bomb
// (Level, "ResultLevel"); no button after giving up or without a recorded turn; nothing changed.
#include <gtest/gtest.h>

#include "platform/runtime/script_registry.h"
#include "platform/screens/screen_manager.h"
#include "play/game_block_controller.h"
#include "play/review_screen.h"
#include "profile/user.h"
#include "tests/support/game_fixture.h"

namespace bf {
namespace {

using test::Cells;

constexpr int kSingle = 1, kSquare2 = 10;

// Two holes in every line, none beside another, with the extra holes and blocks given.
std::string DiagonalBoard(const Cells& moreHoles, const std::map<std::pair<int, int>, std::string>& tokens = {}) {
    Cells filled;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            if ((x - y + 10) % 10 % 5 != 0 && !moreHoles.contains({x, y})) filled.insert({x, y});
    for (const auto& [cell, token] : tokens) filled.insert(cell);
    return test::Map(filled, tokens);
}

// Each test deals before it lays its board: the game's own random deal may fit nowhere on it, and
// that loss would come first.
class ReviewScreenTest : public test::GameScreenTest {
protected:
    std::string Top() { return ScreenManager::Instance().SceneNames().back(); }
    Json Review() { return ScriptRegistry::Dump()["review"]; }
    bool Shown(const std::string& name) { return runtime.FindActiveObject(name) != nullptr; }
    // The second chance declined, until the end screen is up.
    void DeclineToTheEnd(const std::string& screen) {
        // A time bomb's blast plays before the offer, whose No comes late.
        for (int i = 0; i < 20 && !Shown("PopupNoButton"); ++i) Run(R"({"advance": 0.5})");
        ASSERT_EQ(Top(), "PopupSecondChance");
        Run(R"({"tap": {"object": "PopupNoButton"}})");
        for (int i = 0; i < 40 && ScreenManager::Instance().SceneNames().front() != screen; ++i) Run(R"({"advance": 0.5})");
        ASSERT_EQ(ScreenManager::Instance().SceneNames().front(), screen);
        Run(R"({"advance": 1})");
    }
    ReviewController* Controller() { return ScreenManager::Instance().FindController<ReviewController>(); }
};

TEST_F(ReviewScreenTest, AnArcadeLossShowsTheDropThatSealedItAndAWayOut) {
    OpenGame();
    // The single went into the only hole a square of two fitted.
    Deal({kSingle, kSquare2});
    Board(DiagonalBoard({{2, 0}, {3, 0}, {2, 1}, {3, 1}}));
    Drag(0, 2, 0);
    DeclineToTheEnd("Lose");
    EXPECT_EQ(ScriptRegistry::Dump()["lose"]["reviewShown"], true);
    const std::string profile = User::DataToString();

    Run(R"({"tap": {"object": "ReviewButton"}})");
    // The answer comes within a few frames; the replay starts once the panel is in.
    Run(R"({"advance": 0.6})");
    ASSERT_EQ(Top(), "Review");
    EXPECT_EQ(Recorded("event", "Lose_Review_Clicked"), 1);
    Json review = Review();
    EXPECT_EQ(review["cause"], "no_move");
    EXPECT_EQ(review["turns"], 1);
    EXPECT_EQ(review["searching"], false);
    EXPECT_EQ(review["answers"]["1"], "way_out");
    EXPECT_EQ(review["wayOutTurnsAgo"], 1);
    EXPECT_EQ(review["verdictTitle"], "There was a way out");
    EXPECT_EQ(review["verdict"], "Before your last drop, these pieces could still all be placed. Here is one way.");
    EXPECT_EQ(review["showing"], "replay");
    EXPECT_EQ(Recorded("event", "Review_Answer_Show"), 1);

    // The replay, then the way out played as ghosts: the single elsewhere, the square in its hole.
    Run(R"({"advance": 6})");
    review = Review();
    EXPECT_EQ(review["showing"], "wayOut");
    EXPECT_EQ(review["caption"], "A WAY OUT");
    ASSERT_EQ(review["wayOut"].size(), 2u);
    const ReviewController* screen = Controller();
    ASSERT_NE(screen, nullptr);
    const BitBoard& shown = screen->boardPicture->board.cells;
    for (auto [x, y] : {std::pair{2, 0}, {3, 0}, {2, 1}, {3, 1}}) EXPECT_TRUE(shown.Occupied(x, y)) << x << "," << y;

    // Looking changes nothing; the back key goes back to the end screen as it was.
    EXPECT_EQ(User::DataToString(), profile);
    Run(R"({"back": true})");
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Top(), "Lose");
    EXPECT_EQ(ScriptRegistry::Dump()["lose"]["reviewShown"], true);
}

TEST_F(ReviewScreenTest, ALevelLostToATimeBombShowsTheDropThatWouldHaveClearedIt) {
    OpenGame(R"({"gameMode": 1, "isContinue": false})");
    Run(R"({"advance": 1})");
    Run(R"({"tap": {"object": "ObjectiveCloseButton"}})");
    Run(R"({"advance": 1})");
    // Row 9 lacks only (9, 9) and holds a time bomb with one turn left; the single goes elsewhere.
    Deal({kSingle, kSingle});
    Board(DiagonalBoard({}, {{{4, 9}, "11"}, {{5, 9}, "30"}}));
    controller->boardGrid->tilesData[5][9]->time = 1;
    Drag(0, 0, 0);
    DeclineToTheEnd("ResultLevel");
    Run(R"({"tap": {"object": "ReviewButton"}})");
    Run(R"({"advance": 0.2})");
    ASSERT_EQ(Top(), "Review");
    EXPECT_EQ(Recorded("event", "ResultLevel_Review_Clicked"), 1);
    const Json review = Review();
    EXPECT_EQ(review["cause"], "time_bomb");
    EXPECT_EQ(review["answers"]["1"], "way_out");
    ASSERT_FALSE(review["wayOut"].empty());
    EXPECT_EQ(review["wayOut"][0], (Json{{"pieceId", kSingle}, {"x", 9}, {"y", 9}}));
    EXPECT_EQ(review["verdict"], "Before your last drop, the time bomb could still be cleared in time. Here is one way.");
}

TEST_F(ReviewScreenTest, NoPieceCouldFitFromAnyBoardIsSaidPlainly) {
    OpenGame();
    // Two singles that clear nothing, then a square of two that fits on no board of the three.
    Deal({kSingle, kSingle, kSquare2});
    Board(DiagonalBoard({}));
    Drag(0, 0, 0);
    Run(R"({"advance": 0.5})");
    Drag(1, 1, 1);
    DeclineToTheEnd("Lose");
    Run(R"({"tap": {"object": "ReviewButton"}})");
    Run(R"({"advance": 5})");
    const Json review = Review();
    EXPECT_EQ(review["turns"], 2);
    EXPECT_EQ(review["answers"], (Json{{"2", "no_way_out"}, {"1", "no_way_out"}}));
    EXPECT_EQ(review["verdictTitle"], "No placement could fit these pieces");
    EXPECT_EQ(review["verdict"], "Not even a perfect player could have gone on from any of the last 2 boards.");
    EXPECT_EQ(review["wayOutShown"], false);
    EXPECT_EQ(review["showing"], "end");
    // A turn of the player's choosing, with the drop that was made.
    Run(R"({"tap": {"object": "ReviewTurn2"}})");
    EXPECT_EQ(Review()["shownTurnsAgo"], 2);
    EXPECT_EQ(Review()["caption"], "2 TURNS BEFORE THE END");
    EXPECT_TRUE(Controller()->boardPicture->Ghost() == BitBoard::CellBit(0, 0));
}

TEST_F(ReviewScreenTest, NothingToReviewAfterGivingUpOrWithoutATurn) {
    OpenGame();
    Deal({kSingle, kSingle});
    Board(DiagonalBoard({}));
    Drag(0, 0, 0);
    Run(R"({"advance": 0.5})");
    controller->OnLose(true, "");  // a single still fits
    for (int i = 0; i < 20 && Top() != "Lose"; ++i) Run(R"({"advance": 0.5})");
    ASSERT_EQ(Top(), "Lose");
    Run(R"({"advance": 2.5})");
    EXPECT_EQ(ScriptRegistry::Dump()["lose"]["reviewShown"], false);
    EXPECT_TRUE(Shown("LoseNoThanksButton"));

    // Opened all the same (a script): it says there is nothing to review.
    Run(R"({"add": "Review"})");
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Review()["turns"], 0);
    EXPECT_EQ(Review()["verdictTitle"], "There is no lost game to review.");
}

}  // namespace
}  // namespace bf
