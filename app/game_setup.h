// Everything the game registers before it runs: screens, prefabs and the runner's commands.
// The window, the headless runner and the tests all start the game through these calls.
#pragma once

namespace bf {

void RegisterGameModules();

}  // namespace bf
