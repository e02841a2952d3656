// The headless game against the game screen itself: turn after turn of real stages (ice,
// diamonds, time bombs), the headless rules must predict what the live drop, sweep and booster
// bar do — the same cells filled, the same ice and diamonds left, the same points; the bomb, the
// thunder, rotate and refresh used on the live bar as a player uses them, with the same owned
// amounts, cooldowns and colour counters after; the second chance clearing the same cells.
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
    // Watches the video for the offer on screen: the board after is the headless game's.
    void TakeTheSecondChance(const std::string& when) {
        BoardState expected = LevelBot::Read(*controller).board;
        // As after the video: the offer goes, then the game draws its cell.
        Run(R"({"close": true})");
        RandomSource draws = Random::Shared();
        HeadlessGame::SecondChanceClear(expected, draws);
        controller->HandleRewardSecondChance(true);
        ExpectBoard(LevelBot::Read(*controller).board, expected, when + ", the second chance");
    }
    // The energy balls of the last clear land within 1.3 s.
    void LetTheBallsLand() { runtime.Advance(1.4, 20); }

    static void ExpectBoard(const BoardState& live, const BoardState& expected, const std::string& when) {
        EXPECT_EQ(live.cells.Cells(), expected.cells.Cells()) << when;
        EXPECT_EQ(live.ice, expected.ice) << when;
        EXPECT_EQ(live.gems, expected.gems) << when;
        // Bombs only leave with a clear; a new one takes a plain block.
        EXPECT_EQ(live.bombs & expected.bombs, expected.bombs) << when;
        EXPECT_EQ(live.bombs & ~expected.bombs & ~expected.normal, 0) << when;
    }
    void ExpectStock(const BoosterStock& expected, const std::string& when) {
        const BoosterStock live = LevelBot::ReadStock(*controller);
        EXPECT_EQ(live.owned, expected.owned) << when;
        EXPECT_EQ(live.cooldown, expected.cooldown) << when;
        EXPECT_EQ(live.energy, expected.energy) << when;
    }

    // A booster the bar lets the player use now, in turn: the bomb and the thunder on the cell
    // they strike most, a turn of the first held piece, a refresh.
    std::optional<BoosterUse> NextBooster(const LevelBot::Position& p, int turn) const {
        const HeadlessRules& rules = HeadlessRules::Get();
        static constexpr BoosterType kOrder[] = {BoosterType::Bomb, BoosterType::CrossThunder, BoosterType::Rotate,
                                                 BoosterType::Refresh};
        const BoosterType type = kOrder[turn % 4];
        const int slot = rules.SlotOf(type);
        if (slot < 0 || !p.ready[static_cast<std::size_t>(slot)]) return std::nullopt;
        BoosterUse use{type};
        if (type == BoosterType::Rotate) {
            use.slot = static_cast<int>(
                std::find_if(p.pieces.begin(), p.pieces.end(), [](const HeldPiece& h) { return bool(h); }) - p.pieces.begin());
            return use.slot < HeadlessGame::kSlots ? std::optional(use) : std::nullopt;
        }
        if (type == BoosterType::Refresh) return use;
        int most = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const BoosterOutcome strike =
                    type == BoosterType::Bomb ? UseBomb(p.board, x, y, 1, false) : UseThunder(p.board, x, y);
                if (const int n = Popcount(strike.destroyed | strike.thawed); n > most) most = n, use.x = x, use.y = y;
            }
        return most > 0 ? std::optional(use) : std::nullopt;
    }
};

TEST_F(HeadlessFidelityTest, EveryTurnOfRealStagesIsPredictedByTheHeadlessRules) {
    const HeadlessRules& rules = HeadlessRules::Get();
    int boostersUsed = 0, secondChances = 0;
    // Ice floor, diamonds, an ice island, an ice cross, diamonds with time bombs, ice with fast bombs.
    for (int stage : {8, 9, 13, 23, 25, 36}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        Random::InitState(stage);
        for (const HeadlessRules::Booster& b : rules.boosters) User::data().GetItem(b.id).owned_amount = 3;
        User::data().SetGameLevelID(stage);
        OpenGame(R"({"gameMode": 1, "isContinue": false})");
        runtime.Advance(0.2, 20);
        controller->ToggleObjectiveDialog(false);
        int turns = 0;
        for (; turns < 60; ++turns) {
            const std::string when = "turn " + std::to_string(turns);
            if (controller->isShowingSecondChanceDialog && !controller->HasGameEnded()) {
                TakeTheSecondChance(when);
                ++secondChances;
            }
            if (!ReadyForDrop()) break;
            LevelBot::Position before = LevelBot::Read(*controller);
            for (int slot = 0; slot < HeadlessGame::kSlots; ++slot)
                if (const TurnPiece& held = before.held[static_cast<std::size_t>(slot)]) {
                    const TurnPiece record = before.pieces[static_cast<std::size_t>(slot)].Turn(rules);
                    EXPECT_EQ(record.mask->cells, held.mask->cells) << when << ", slot " << slot;
                    EXPECT_EQ(record.ice, held.ice) << when;
                    EXPECT_EQ(record.gem, held.gem) << when;
                }

            // A booster, when the bar lets one be used: its board and counts as the headless game books them.
            if (const std::optional<BoosterUse> use = NextBooster(before, turns)) {
                BoosterStock stock = LevelBot::ReadStock(*controller);
                BoardState expected = before.board;
                HeldPiece turned;
                if (use->type == BoosterType::Bomb) Apply(expected, UseBomb(expected, use->x, use->y, 1, false));
                if (use->type == BoosterType::CrossThunder) Apply(expected, UseThunder(expected, use->x, use->y));
                if (use->type == BoosterType::Rotate) {
                    turned = before.pieces[static_cast<std::size_t>(use->slot)];
                    turned.rotation = (turned.rotation + use->turns) & 3;
                }
                stock.Book(rules.SlotOf(use->type), rules);
                ASSERT_TRUE(LevelBot::UseBooster(runtime, *controller, *use))
                    << when << ", booster " << static_cast<int>(use->type);
                ++boostersUsed;
                const LevelBot::Position after = LevelBot::Read(*controller);
                ExpectBoard(after.board, expected, when + ", after a booster");
                ExpectStock(stock, when + ", after a booster");
                if (use->type == BoosterType::Rotate) {
                    EXPECT_EQ(after.held[static_cast<std::size_t>(use->slot)].mask->cells, turned.Turn(rules).mask->cells)
                        << when;
                }
                if (!ReadyForDrop()) break;
                before = LevelBot::Read(*controller);
            }

            const HeadlessMove move = BestPlacement(before.board, before.held, before.goals, false);
            ASSERT_TRUE(move.Valid()) << "the screen still takes moves, so some placement must fit";
            const TurnPiece& piece = before.held[static_cast<std::size_t>(move.slot)];
            const TurnOutcome outcome = PlayTurn(before.board, piece, move.corner);
            BoardState expected = before.board;
            Apply(expected, piece, outcome);
            BoosterStock stock = LevelBot::ReadStock(*controller);
            stock.CountTurn();
            stock.Collect(outcome.clear, rules);
            const int score = controller->Score();

            ASSERT_TRUE(LevelBot::Drop(*controller, before.DropOf(move.slot, move.corner))) << when;
            if (!ReadyForDrop()) break;  // won or lost: the screen moves on
            LetTheBallsLand();
            ExpectBoard(LevelBot::Read(*controller).board, expected, when);
            ExpectStock(stock, when);
            EXPECT_EQ(controller->Score() - score, outcome.Points()) << when;
        }
        EXPECT_GT(turns, 5);
        Run(R"({"open": "Empty"})");
        Run(R"({"advance": 0.1})");
    }
    EXPECT_GT(boostersUsed, 20);
    std::printf("%d boosters used, %d second chances taken\n", boostersUsed, secondChances);
}

// A time bomb going off offers the second chance; taken, it clears what the headless game clears.
TEST_F(HeadlessFidelityTest, TheSecondChanceClearsWhatTheHeadlessGameClears) {
    User::data().SetGameLevelID(35);
    OpenGame(R"({"gameMode": 1, "isContinue": false})");
    controller->ToggleObjectiveDialog(false);
    runtime.Advance(1);
    test::Cells filled;
    for (int y = 2; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if ((x + y) % 3) filled.insert({x, y});
    Board(test::Map(filled, {{{4, 5}, "31"}}));
    controller->boardGrid->Tile(4, 5)->GetBlock()->m_Killbomb->SetBombTurnsLeft(1);
    ASSERT_TRUE(ReadyForDrop());
    const LevelBot::Position before = LevelBot::Read(*controller);
    const HeadlessMove move = BestPlacement(before.board, before.held, before.goals, false);
    ASSERT_TRUE(LevelBot::Drop(*controller, before.DropOf(move.slot, move.corner)));
    runtime.Advance(2.5, 20);
    ASSERT_TRUE(controller->isShowingSecondChanceDialog);
    TakeTheSecondChance("after the explosion");
    EXPECT_TRUE(ReadyForDrop()) << "the game goes on";
    EXPECT_EQ(Cell(4, 5).type, BlockType::None);
}

}  // namespace
}  // namespace bf
