// The level editor "LevelEditor" (a developer screen, opened from Home with --dev) and its
// runner command {"editor": …} with the dump section "editor".
#pragma once

namespace bf {

void RegisterLevelEditor();

}  // namespace bf
