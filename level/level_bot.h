// The greedy player on a live game-play screen: it reads the board and the held pieces into the
// headless bot's terms, weighs every legal placement as the headless greedy bot does
// (level/headless_bot.h) and drops the best through the controller's own drop path, so the real
// rules (placement, clearing, scoring, objectives, time bombs, dealing) decide the outcome. Used
// to show that every stage can be won on the game screen itself.
#pragma once

#include <array>

#include "level/headless_bot.h"
#include "platform/runtime/runtime.h"

namespace bf {

class GameBlockController;

class LevelBot {
public:
    struct Move {
        int slot = -1;
        int x = 0, y = 0;  // the board cell under the piece's pivot
    };
    struct Result {
        bool won = false;
        int turns = 0;
        int score = 0;
    };

    // The live position in the headless bot's terms: the board's records, the held pieces (their
    // masks are the live pieces' own, valid while they are held) and what the stage still wants.
    struct Position {
        BoardState board;
        std::array<TurnPiece, HeadlessGame::kSlots> held{};
        BotGoals goals;
        // The board cell a drop of `slot` with its box's corner on bit `corner` is aimed at.
        Move DropOf(int slot, int corner) const;
    };
    static Position Read(const GameBlockController& controller);

    // The best placement of the held pieces; slot −1 when none fits.
    static Move ChooseMove(GameBlockController& controller);
    // Drops the piece of `move.slot` with its pivot on the move's cell; false when refused.
    static bool Drop(GameBlockController& controller, const Move& move);
    // Plays the game open on the screen until it is won, lost or `maxTurns` drops were made,
    // advancing `runtime` between moves. The objective panel is closed first.
    static Result Play(Runtime& runtime, int maxTurns);
};

}  // namespace bf
