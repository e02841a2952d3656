// The look-ahead player on a live game-play screen, with the human's boosters: it reads the board,
// the held pieces and the booster bar into the headless bot's terms, reaches for a booster when
// the headless human would (level/headless_bot.h: ChooseBooster) and uses it as a player does
// (the bomb and the thunder dragged onto their cell, a tap on the rotate slot and on the piece, a
// tap on refresh), then weighs every legal placement as the look-ahead bot does and drops the best
// through the controller's own drop path, so the real rules (placement, clearing, scoring,
// objectives, time bombs, dealing, the bar's counts) decide the outcome. Used to show that every
// stage can be won on the game screen itself, and by the fidelity test.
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
        int boostersUsed = 0;
    };

    // The live position in the headless bot's terms: the board's records, the held pieces (their
    // masks are the live pieces' own, valid while they are held), what the stage still wants and
    // which boosters the bar would let the player use now.
    struct Position : BotPosition {
        // The board cell a drop of `slot` with its box's corner on bit `corner` is aimed at.
        Move DropOf(int slot, int corner) const;
    };
    static Position Read(const GameBlockController& controller);
    // The bar's counts: owned amounts and colour counters from the profile, cooldowns from the
    // saved game.
    static BoosterStock ReadStock(const GameBlockController& controller);

    // The best placement of the held pieces; slot −1 when none fits.
    static Move ChooseMove(GameBlockController& controller);
    // Drops the piece of `move.slot` with its pivot on the move's cell; false when refused.
    static bool Drop(GameBlockController& controller, const Move& move);
    // Uses a booster as a player does, through the runner's pointer commands, and lets its
    // effects settle; false when the bar refused it (nothing was spent).
    static bool UseBooster(Runtime& runtime, GameBlockController& controller, const BoosterUse& use);
    // Plays the game open on the screen until it is won, lost or `maxTurns` drops were made,
    // advancing `runtime` between moves. The objective panel is closed first.
    static Result Play(Runtime& runtime, int maxTurns);
};

}  // namespace bf
