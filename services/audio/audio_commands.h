// The headless runner's view of the sound: the "audio" section of the state dump.
#pragma once

#include "platform/runtime/script_registry.h"

namespace bf {

void RegisterAudioScriptCommands();
// What the section holds: the backend, the three volumes, each source's clip and state, the
// clip cache and the most recent plays.
Json AudioDump();

}  // namespace bf
