// Real plays against the simulator: the Level games of a player's analytics.jsonl (the game's own
// events) and the human's mistake rate fitted to them, per band of five stages, so that the
// simulator wins as often as the player did.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/json_mapper.h"
#include "sim/simulation.h"

namespace bf {

struct PlayedGame {
    int stage = 0;
    bool won = false;
    int turns = 0;  // pieces placed
};

struct PlayLog {
    std::vector<PlayedGame> games;  // the Level games that ended in the file, in that order
    int unreadLines = 0;            // lines that are not analytics records
    int arcadeGames = 0;
    int unknownStage = 0;  // lost games past the authored stages: the file does not say which stage was drawn
};

// How the game's events tell a Level game: "game_detail" (the custom key "LEVEL-SEED", set when a
// game's first batch is made, again when it is continued) opens or resumes it, every
// "Playgame_Stat" is a placed piece, "Playgame_WinLevel" (its "level": the stage played) wins it,
// and "Playgame_CollectColor" ends it; an Arcade game also sends "Playgame_Result" at its end. A
// win's last piece is counted after the end, so a "Playgame_Stat" with no game open belongs to
// the game just won.
PlayLog ParsePlayLog(std::string_view text, int stageCount);
// The file read within its bound; nothing, with `error` naming the file, when it cannot be.
std::optional<PlayLog> ReadPlayLog(const std::filesystem::path& file, int stageCount, std::string& error);

struct BandFit {
    int first = 0, last = 0;  // the band's stages
    int games = 0, wins = 0;  // the player's
    double playerShare = 0;
    double rate = 0;      // the fitted mistake rate
    double simShare = 0;  // the simulator's win share at that rate, each stage weighed by the player's games
    double error = 0;     // |simShare − playerShare|
    double playerMedianTurns = 0, simMedianTurns = 0;  // of the games won
};

// For each band of five stages the player played: the mistake rate in [0, 1] at which the human
// (with `options`' other settings, `options.games` seeded games a stage) wins the band's stages as
// often as the player did, found by halving the interval over the same games.
std::vector<BandFit> Calibrate(const HeadlessRules& rules, const PlayLog& log, const SimOptions& options,
                               const BoosterStock& stock);

std::string CalibrationSummary(const std::vector<BandFit>& fits, const PlayLog& log);
Json CalibrationJson(const std::vector<BandFit>& fits, const PlayLog& log, const SimOptions& options);

}  // namespace bf
