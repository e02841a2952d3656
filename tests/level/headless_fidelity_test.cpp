// The headless game against the game screen itself: turn after turn of real stages (ice,
// diamonds, time bombs), the headless fit test and sweep must predict what the live drop and
// sweep do — the same cells filled, the same ice and diamonds left, the same points.
#include <gtest/gtest.h>

#include "level/level_bot.h"
#include "platform/runtime/random.h"
#include "profile/user.h"
#include "tests/support/game_fixture.h"

namespace bf {
namespace {

class HeadlessFidelityTest : public test::GameScreenTest {
protected:
    // Until the screen takes the next drop (the sweep over, the new set at rest) or the game ended.
    bool ReadyForDrop() {
        auto settling = [&] {
            for (auto& held : controller->pieceGenerator->holdingPieces)
                if (BlockPiece* p = held.Get(); p && p->Settling()) return true;
            return false;
        };
        for (int wait = 0; wait < 600; ++wait) {
            if (controller->HasGameEnded() || controller->isShowingSecondChanceDialog) return false;
            if (controller->AcceptsDrop() && !settling()) return true;
            runtime.Advance(0.05, 20);
        }
        return false;
    }
};

TEST_F(HeadlessFidelityTest, EveryTurnOfRealStagesIsPredictedByTheHeadlessRules) {
    // Ice floor, diamonds, an ice island, an ice cross, diamonds with time bombs, ice with fast bombs.
    for (int stage : {8, 9, 13, 23, 25, 36}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        Random::InitState(stage);
        User::data().SetGameLevelID(stage);
        OpenGame(R"({"gameMode": 1, "isContinue": false})");
        runtime.Advance(0.2, 20);
        controller->ToggleObjectiveDialog(false);
        int turns = 0;
        for (; turns < 60 && ReadyForDrop(); ++turns) {
            const LevelBot::Position before = LevelBot::Read(*controller);
            const HeadlessMove move = BestPlacement(before.board, before.held, before.goals, false);
            ASSERT_TRUE(move.Valid()) << "the screen still takes moves, so some placement must fit";
            const TurnPiece& piece = before.held[static_cast<std::size_t>(move.slot)];
            const TurnOutcome outcome = PlayTurn(before.board, piece, move.corner);
            BoardState expected = before.board;
            Apply(expected, piece, outcome);
            const int score = controller->Score();

            ASSERT_TRUE(LevelBot::Drop(*controller, before.DropOf(move.slot, move.corner))) << "turn " << turns;
            if (!ReadyForDrop()) break;  // won or lost: the screen moves on
            const BoardState after = LevelBot::Read(*controller).board;
            EXPECT_EQ(after.cells.Cells(), expected.cells.Cells()) << "turn " << turns;
            EXPECT_EQ(after.ice, expected.ice) << "turn " << turns;
            EXPECT_EQ(after.gems, expected.gems) << "turn " << turns;
            // Bombs only leave with the sweep; a new one takes a plain block.
            EXPECT_EQ(after.bombs & expected.bombs, expected.bombs) << "turn " << turns;
            EXPECT_EQ(after.bombs & ~expected.bombs & ~expected.normal, 0) << "turn " << turns;
            EXPECT_EQ(controller->Score() - score, outcome.Points()) << "turn " << turns;
        }
        EXPECT_GT(turns, 5);
        Run(R"({"open": "Empty"})");
        Run(R"({"advance": 0.1})");
    }
}

}  // namespace
}  // namespace bf
