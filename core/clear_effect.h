// The burst a block shows when it breaks, built from an effect record of the item catalogue
// (sprite, colour, particle count, speed, life, size, ring). One prefab per distinct record;
// copies come from the object pool and go back by themselves once the burst has faded.
#pragma once

#include "platform/runtime/prefab.h"

namespace bf {

struct BlockClearEffect;

const Prefab& ClearEffectPrefab(const BlockClearEffect& effect);

}  // namespace bf
