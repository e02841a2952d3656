// The headless runner's view of the profile: the state-dump sections "profile" (the profile
// document as JSON) and "save" (the current game record).
#pragma once

#include "platform/runtime/script_registry.h"

namespace bf {

void RegisterProfileScriptCommands();

Json ProfileDump();
Json SaveDump();

}  // namespace bf
