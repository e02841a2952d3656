/*
 * Tells callers that native builds never have their user data evicted.
 */
#include "platform/storage/storage_durability.h"

namespace bf {

bool StorageDurability::MayBeCleared() { return false; }

}  // namespace bf
