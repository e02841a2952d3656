// The heads-up display of the game-play screen: score, best score, the diamond counter, the
// pause button and the layer the floating scores and flying diamonds use.
#pragma once

#include "platform/runtime/runtime.h"

namespace bf {

class Canvas;
class GameBlockController;
class RectTransform;

// The parts of the display the screen's layout places.
struct GameHudParts {
    Canvas* canvas = nullptr;
    RectTransform* header = nullptr;      // pause, best score, score, diamonds
    RectTransform* boosterBar = nullptr;  // kept empty for the boosters
    RectTransform* holdTray = nullptr;    // the room of the held pieces (world sprites)
};

// Builds the display under the screen's root and connects it to the controller's hooks.
GameHudParts BuildGameHud(GameObject& root, GameBlockController& controller);

// The pause button's action: pauses the game and opens "Pause" when a move could be made.
void PauseGameFromHud();

}  // namespace bf
