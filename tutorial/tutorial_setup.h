// Plugs the tutorials into the game: the maker of the `tutorialGate` seam (the registry's gate
// and the first-game lesson), the overlay prefabs, and the runner's "tutorial" command and dump.
#pragma once

namespace bf {

struct GameSubsystems;

void AddTutorialSubsystem(GameSubsystems& subsystems);
void RegisterTutorialScriptCommands();
// The tutorials and the lesson's content, each fault logged as an error line (--check-content).
void CheckTutorialContent();

}  // namespace bf
