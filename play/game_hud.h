// The heads-up display of the game-play screen: score, best score, the diamond counter, the
// pause button and the layer the floating scores and flying diamonds use.
#pragma once

#include "platform/runtime/runtime.h"

namespace bf {

class GameBlockController;

// Builds the display under the screen's root and connects it to the controller's hooks.
void BuildGameHud(GameObject& root, GameBlockController& controller);

// The pause button's action: pauses the game and opens "Pause" when a move could be made.
void PauseGameFromHud();

}  // namespace bf
