// What opens the game-play screen ("GameBlock"): the mode, whether the saved game of that
// mode continues, and a stage to play instead of the numbered one (the level editor's test
// play, which goes back to the screen it came from when the game ends). The shell opens the
// game by scene name with this record, so it needs nothing of the game itself.
#pragma once

#include <memory>
#include <string>

#include "base/const.h"

namespace bf {

struct LevelStageData;

struct GameSceneData {
    bool isContinue = false;
    GameMode gameMode = GameMode::Arcade;
    std::shared_ptr<LevelStageData> customLevelData;
    // The screen a won or lost game (and the pause's Home) goes to instead of the result screen
    // and Home; empty for the player's own games.
    std::string returnScene;

    GameSceneData() = default;
    GameSceneData(GameMode mode, bool cont) : isContinue(cont), gameMode(mode) {}
};

}  // namespace bf
