// What opens the end screens: the Level result and the Arcade game over.
#pragma once

namespace bf {

struct ResultLevelSceneData {
    bool isWin = false;
};

struct LoseSceneData {
    bool newBest = false;  // the game beat the best score: "Lose" celebrates it
};

}  // namespace bf
