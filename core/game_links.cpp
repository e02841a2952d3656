#include "core/game_links.h"

namespace bf {

GameLinks& GameLinks::Get() {
    static GameLinks links;
    return links;
}

void GameLinks::Reset() { Get() = GameLinks{}; }

}  // namespace bf
