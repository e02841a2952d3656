// The balance simulator's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/civil_date.h"
#include "level/headless_bot.h"

namespace bf {

struct SimOptions {
    bool arcade = true;              // --mode arcade|level|both
    bool level = false;
    BotKind bot = BotKind::Human;    // --bot random|greedy|lookahead|human
    HumanStyle human;                // --mistake-rate P, --mistake-top K, --second-chance-rate P
    int games = 200;                 // --games N: Arcade games, or games per stage (500 for --check-curve)
    uint64_t seed = 1;               // --seed N
    int jobs = 0;                    // --jobs N; 0: every core
    int firstStage = 1, lastStage = 0;  // --stages A-B; 0: the last stage of the table
    int arcadeMaxTurns = 3000;       // --max-turns N (Arcade); a Level game stops at --level-max-turns
    int levelMaxTurns = 250;
    double secondsPerMove = 3.0;     // --seconds-per-move X: the player's time for one placement
    // --daily FROM..TO: the daily challenge of each date, --games games each; without --mode it
    // is the only thing played.
    std::optional<CivilDate> dailyFrom, dailyTo;
    int pieceSpawnPattern = 0;       // --piece-spawn-pattern N: the remote value choosing the Arcade tier file
    std::string out;                 // --out DIR: write the CSV and JSON files there
    std::string content;             // --content DIR
    std::string profile;             // --profile FILE: the player every game starts as
    std::string calibrate;           // --calibrate FILE: fit the mistake rate to real plays
    bool checkCurve = false;         // --check-curve: hold the Level stages to the designed curve
    bool showHelp = false;
    bool showVersion = false;  // --version
};

// Parses the arguments after the program name; on a wrong option or value returns nothing and
// fills `error` with a message for the user.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error);

const char* SimUsageLine();
const char* SimUsageText();

}  // namespace bf
