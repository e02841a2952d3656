// Plugs the Level mode into the game: the makers of the `levelStage` and `loseMonitor` seams,
// Home's check that the next level can be played, and the runner's "level" command and dump.
#pragma once

namespace bf {

struct GameSubsystems;

void AddLevelSubsystems(GameSubsystems& subsystems);
void RegisterLevelScriptCommands();

}  // namespace bf
