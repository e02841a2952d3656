// The headless runner's view of the profile and the piece supply: the state-dump sections
// "profile" (the profile document as JSON), "save" (the current game record) and "generator"
// (the pattern in use, tier, batch, seed and step).
#pragma once

#include "platform/runtime/script_registry.h"

namespace bf {

void RegisterProfileScriptCommands();

Json ProfileDump();
Json SaveDump();
Json GeneratorDump();

}  // namespace bf
