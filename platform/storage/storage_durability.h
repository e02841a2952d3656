// Whether the platform may clear the user data by itself: a browser evicts a site's storage when
// space runs low unless it agreed to keep it (the page asks, navigator.storage.persist). A
// desktop's files stay (storage_durability_native.cpp).
#pragma once

namespace bf {

class StorageDurability {
public:
    // True once the browser has refused to keep the storage.
    static bool MayBeCleared();
};

}  // namespace bf
