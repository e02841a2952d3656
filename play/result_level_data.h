// What opens the Level result screen.
#pragma once

namespace bf {

struct ResultLevelSceneData {
    bool isWin = false;
};

}  // namespace bf
