// The designer's tools among the game's screens: the level editor on the desktop; none in the
// player's browser build, which leaves the editor and Dear ImGui out of every phone's download.
#pragma once

namespace bf {

void RegisterDesignerTools();

}  // namespace bf
