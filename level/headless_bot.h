// Players for headless games: a random legal move, a greedy player weighing every legal
// placement (points, what the stage wants, time bombs, a tidy board, room for big pieces), the
// greedy player looking one placement further with the pieces it still holds, and a human: the
// look-ahead player who now and then misplaces a piece, reaches for a booster when in trouble and
// may watch the video for the second chance.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "level/headless_game.h"
#include "platform/runtime/random.h"

namespace bf {

enum class BotKind : uint8_t { Random, Greedy, LookAhead, Human };
const char* BotKindName(BotKind kind);  // "random", "greedy", "lookahead", "human"
std::optional<BotKind> ParseBotKind(std::string_view name);

// What a bot still wants: the colours a Collect stage needs, the points a Score stage needs.
struct BotGoals {
    bool collects = false;
    std::array<int, 4> left{};  // per colour, Red first
    int scoreToWin = std::numeric_limits<int>::max();

    static BotGoals Of(const HeadlessGame& game);
};

// How the human plays around the look-ahead's choice.
struct HumanStyle {
    // With this chance a placement is a mistake: one drawn from the `mistakeTop` best by the
    // greedy weighing instead of the look-ahead's choice.
    double mistakeRate = 0.15;
    int mistakeTop = 5;
    // With this chance a loss is answered by watching the video for the second chance.
    double secondChanceRate = 0.5;
};

// A position as a player weighs it: the board, the held pieces (as a turn places them, and as
// dealt, which a rotation turns), what the stage still wants and which boosters may be used now.
struct BotPosition {
    BoardState board;
    std::array<TurnPiece, HeadlessGame::kSlots> held{};
    std::array<HeldPiece, HeadlessGame::kSlots> pieces{};
    BotGoals goals;
    std::array<bool, 4> ready{};  // by bar slot: one owned and cooled down

    static BotPosition Of(const HeadlessGame& game);
};

// The bot's placement in the game's position; an invalid move when nothing fits. The human's
// draws (a mistake or not) come from `random`.
HeadlessMove ChooseMove(const HeadlessGame& game, BotKind kind, RandomSource& random, const HumanStyle& human = {});
// What the human reaches for before placing, when the placement it means to make (the
// look-ahead's) would leave the held pieces no room or let a time bomb go off: the booster
// (rotate, the bomb or the thunder on its best cell; refresh when nothing else helps) after which
// the best placement by the greedy weighing is out of trouble and weighs most. Nothing when it
// is not in trouble or nothing helps.
std::optional<BoosterUse> ChooseBooster(const BotPosition& position, const HeadlessRules& rules);
// The greedy weighing (with `lookAhead`, one placement further) of every placement of the held
// pieces on a board; also what the bot on the live game screen plays by.
HeadlessMove BestPlacement(const BoardState& board, const std::array<TurnPiece, HeadlessGame::kSlots>& held,
                           const BotGoals& goals, bool lookAhead);

struct HeadlessResult {
    GameEnd end = GameEnd::Playing;  // Playing: stopped by the turn limit
    int turns = 0;
    int score = 0;
    int diamonds = 0;
    double animationSeconds = 0;
    int firstBombTurn = -1;
    std::array<int, 4> boostersUsed{};  // by bar slot
    std::array<int, 4> boostersEarned{};  // by bar slot: what full colour counters gave
    bool secondChance = false;          // taken
    int mistakes = 0;
    int targetTurn = -1;  // a daily game's turn that reached its target; −1: never
};

// Plays the game out with the bot: until it is won or lost, or `maxTurns` turns were played.
// The bot's own draws come from `botSeed`, so a game and a bot seed replay exactly. Only the
// human uses boosters and the second chance; the other bots lose at the first loss.
HeadlessResult PlayOut(HeadlessGame& game, BotKind kind, uint64_t botSeed, int maxTurns, const HumanStyle& human = {});

}  // namespace bf
