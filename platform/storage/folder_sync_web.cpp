// In a browser the user data folder is emscripten's IDBFS: files live in memory and reach
// IndexedDB only when the folder is synchronised. Every finished save starts one (a save made
// while one runs is carried by a second, started when the first ends), so the newest store is
// in IndexedDB moments after a turn, and the page also synchronises when it is hidden or closed
// (the site's pre-script).
#include <emscripten.h>

#include "platform/storage/files.h"

namespace bf {

// clang-format off
EM_JS(void, SyncIndexedDb, (), {
    if (typeof Module.bfSyncUserData === "function") Module.bfSyncUserData();
});
// clang-format on

std::string SyncFolder(const std::filesystem::path&) {
    SyncIndexedDb();
    return {};
}

}  // namespace bf
