// The subsystems plugged into every game-play screen: one maker per seam of GameLinks, given by
// the app when it registers the screen. Each screen built wires every seam from its maker; an
// empty maker leaves the seam on its default, which the log and the runner's "links" dump show.
#pragma once

#include <functional>
#include <memory>

#include "core/game_links.h"

namespace bf {

class GameBlockController;

struct GameSubsystems {
    template <class Interface>
    using Maker = std::function<std::unique_ptr<Interface>(GameBlockController&)>;

    Maker<TutorialGate> tutorialGate;
    Maker<BoosterBar> boosterBar;
    Maker<LoseMonitor> loseMonitor;
    Maker<LevelStage> levelStage;
    Maker<GameReminders> reminders;
};

// Wires the seams of GameLinks for a new game-play screen.
void WireGameLinks(GameBlockController& controller, const GameSubsystems& subsystems);

}  // namespace bf
