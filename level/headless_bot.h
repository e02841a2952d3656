// Players for headless games: a random legal move, a greedy player weighing every legal
// placement (points, what the stage wants, time bombs, a tidy board, room for big pieces), and
// the greedy player looking one placement further with the pieces it still holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "level/headless_game.h"
#include "platform/runtime/random.h"

namespace bf {

enum class BotKind : uint8_t { Random, Greedy, LookAhead };
const char* BotKindName(BotKind kind);  // "random", "greedy", "lookahead"
std::optional<BotKind> ParseBotKind(std::string_view name);

// The bot's placement in the game's position; an invalid move when nothing fits.
HeadlessMove ChooseMove(const HeadlessGame& game, BotKind kind, RandomSource& random);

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
