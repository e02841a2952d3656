#include "platform/storage/storage_durability.h"

#include <emscripten.h>

namespace bf {

// clang-format off
// web/pre.js asks once the game has started; the answer is kept in Module.bfStoragePersisted.
EM_JS(int, PageStorageMayBeCleared, (), { return Module.bfStoragePersisted === false ? 1 : 0; });
// clang-format on

bool StorageDurability::MayBeCleared() { return PageStorageMayBeCleared() != 0; }

}  // namespace bf
