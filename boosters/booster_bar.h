// Builds the booster bar of a game-play screen: the control and its four slots, in the order of
// the colours that feed them (the slot at index c - 1 takes the energy of colour c).
#pragma once

namespace bf {

class BoosterControl;
class GameBlockController;

BoosterControl* BuildBoosterBar(GameBlockController& controller);

}  // namespace bf
