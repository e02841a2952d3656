// The spoken board: what Describe says of a known board in each language, and what a drop did
// when the player asked for it; the places it names are the turn function's own.
#include <gtest/gtest.h>

#include "platform/services/speech.h"
#include "play/spoken_board.h"
#include "profile/player_preferences.h"
#include "services/localisation/localizes.h"
#include "tests/support/game_fixture.h"

namespace bf {
namespace {

// Sets up a known board and hand, then reads the newest entry of the speech history as the result.
// The history is cleared before each test, because an empty one is how a test sees that nothing
// was said. The language is set back to English afterwards, since it is shared state that a later
// test would inherit. Cells are counted from 0 in the calls and from 1 in the spoken text.
class SpokenBoardTest : public test::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        Speech::ClearHistory();
    }
    void TearDown() override {
        Localizes::SetLanguage(SupportedLanguage::English);
        GameScreenTest::TearDown();
    }
    std::string LastSaid() const { return Speech::History().empty() ? "" : Speech::History().back().text; }
};

// Row 1 short of its last cell, row 10 of two; a single block, a bar of four lying, a bar of five
// standing.
TEST_F(SpokenBoardTest, DescribeSaysTheScoreTheNearlyFullLinesAndWhereEachPieceGoesInEveryLanguage) {
    OpenGame();
    // The list in Row names the cells left empty: row 0 lacks column 9, row 9 lacks columns 7 and
    // 8. So 9 + 8 = 17 cells are filled, and a single block fits in 100 - 17 = 83 places.
    Board(test::Map(test::Union(test::Row(0, {9}), test::Row(9, {7, 8}))));
    Deal({1, 6, 9});
    struct Case {
        const char* language;
        const char* voice;
        const char* said;
    };
    // The bar of four fits only in the eight empty rows, 7 ways in each: 56. The bar of five has 4
    // places in each of spoken columns 1 to 7 and 5 in each of columns 8 to 10, which have one
    // more free cell: 28 + 15 = 43.
    const Case cases[] = {
        {SupportedLanguage::English, "en",
         "Score 0. Row 1 needs column 10. Row 10 needs columns 8, 9. Piece 1: one block. It fits in 83 places. At column 10, row "
         "1 it "
         "clears a line. Piece 2: 4 blocks, 4 wide and 1 tall. It fits in 56 places. The first is at column 1, row 2. Piece 3: 5 "
         "blocks, 1 wide and 5 tall. It fits in 43 places. At column 10, row 1 it clears a line."},
        {SupportedLanguage::Vietnamese, "vi",
         "Điểm 0. Hàng 1 còn trống cột 10. Hàng 10 còn trống các cột 8, 9. Khối 1: một ô. Đặt được ở 83 chỗ. Đặt ở cột 10, hàng "
         "1 sẽ "
         "xóa một hàng. Khối 2: 4 ô, rộng 4, cao 1. Đặt được ở 56 chỗ. Chỗ đầu tiên là cột 1, hàng 2. Khối 3: 5 ô, rộng 1, cao "
         "5. Đặt "
         "được ở 43 chỗ. Đặt ở cột 10, hàng 1 sẽ xóa một hàng."},
        {SupportedLanguage::Japanese, "ja",
         "スコア0。1行目は10列目が空いています。10行目は8、9列目が空いています。ピース1：1マス。置ける場所は83か所です。10列目・1"
         "行目"
         "に置くと1ライン消えます。ピース2：4マス、横4・縦1。置ける場所は56か所です。最初の場所は1列目・2行目です。ピース3：5マス"
         "、横1"
         "・縦5。置ける場所は43か所です。10列目・1行目に置くと1ライン消えます。"},
        {SupportedLanguage::Korean, "ko",
         "점수 0. 1행은 10열이 비었어요. 10행은 8, 9열이 비었어요. 조각 1: 1칸. 놓을 곳이 83군데예요. 10열 1행에 놓으면 한 줄이 "
         "지워져요. "
         "조각 2: 4칸, 가로 4 세로 1. 놓을 곳이 56군데예요. 첫 자리는 1열 2행이에요. 조각 3: 5칸, 가로 1 세로 5. 놓을 곳이 "
         "43군데예요. "
         "10열 1행에 놓으면 한 줄이 지워져요."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Localizes::SetLanguage(c.language);
        // The voice check below calls back() on the history, so a failed description has to stop
        // the test first.
        ASSERT_TRUE(SpokenBoardSpeaker::DescribeNow());
        EXPECT_EQ(LastSaid(), c.said);
        EXPECT_EQ(Speech::History().back().language, c.voice);
    }
}

TEST_F(SpokenBoardTest, ADropIsSaidOnlyWithTheSwitchOn) {
    OpenGame();
    Board(test::Map(test::Row(0, {9})));
    Deal({1, 1, 1});
    Drag(0, 5, 5);
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(LastSaid(), "");
    Preferences::Change([](PlayerPreferences& p) { p.spoken_board = true; });
    Drag(1, 9, 0);
    // The silent drop had already scored 1, so the total is 1 + 11 = 12.
    EXPECT_EQ(LastSaid(), "Placed at column 10, row 1. Cleared row 1. 11 points. Score 12.");
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(controller->Score(), 12);
    Drag(2, 0, 9);
    EXPECT_EQ(LastSaid(), "Placed at column 1, row 10. Nothing cleared. 1 points. Score 13.");
}

}  // namespace
}  // namespace bf
