// What opens the end screens: the Level result and the Arcade game over.
#pragma once

#include "platform/storage/json_mapper.h"

namespace bf {

struct ResultLevelSceneData {
    bool isWin = false;
};
BF_JSON_RECORD(ResultLevelSceneData, isWin)

struct LoseSceneData {
    bool newBest = false;  // the game beat the best score: "Lose" celebrates it
};

}  // namespace bf
