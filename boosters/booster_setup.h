// Plugs the booster bar into the game: the maker of the `boosterBar` seam, the bar's prefabs,
// and the runner's "dragBooster" command and "boosters" dump.
#pragma once

namespace bf {

struct GameSubsystems;

void AddBoosterSubsystems(GameSubsystems& subsystems);
void RegisterBoosterScriptCommands();

}  // namespace bf
