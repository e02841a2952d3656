// Players for headless games: a random legal move, a greedy player weighing every legal
// placement (points, what the stage wants, time bombs, a tidy board, room for big pieces), and
// the greedy player looking one placement further with the pieces it still holds.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "level/headless_game.h"
#include "platform/runtime/random.h"

namespace bf {

enum class BotKind : uint8_t { Random, Greedy, LookAhead };
const char* BotKindName(BotKind kind);  // "random", "greedy", "lookahead"
std::optional<BotKind> ParseBotKind(std::string_view name);

// What a bot still wants: the colours a Collect stage needs, the points a Score stage needs.
struct BotGoals {
    bool collects = false;
    std::array<int, 4> left{};  // per colour, Red first
    int scoreToWin = std::numeric_limits<int>::max();

    static BotGoals Of(const HeadlessGame& game);
};

// The bot's placement in the game's position; an invalid move when nothing fits.
HeadlessMove ChooseMove(const HeadlessGame& game, BotKind kind, RandomSource& random);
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
};

// Plays the game out with the bot: until it is won or lost, or `maxTurns` turns were played.
// The bot's own draws come from `botSeed`, so a game and a bot seed replay exactly.
HeadlessResult PlayOut(HeadlessGame& game, BotKind kind, uint64_t botSeed, int maxTurns);

}  // namespace bf
