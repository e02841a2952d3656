// The preference store's read path: any bytes under prefs.json open, never crash or throw, and
// what was read saves back.
#include <fstream>

#include "fuzz/fuzz_support.h"
#include "platform/storage/preference_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path& dir = bf::fuzz::Scratch("store");
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    std::ofstream(dir / "prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    bf::PreferenceStore store;
    store.Open(dir);
    for (const auto& key : store.Keys()) store.ValueText(key);
    store.Serialize();
    return 0;
}
