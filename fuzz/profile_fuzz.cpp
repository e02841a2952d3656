// The profile document under "USER_DATA": any text loads, is kept aside or repaired, and the
// profile in memory always writes back.
#include "fuzz/fuzz_support.h"
#include "platform/storage/preference_store.h"
#include "profile/user.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const bool opened = bf::PlayerPrefs::Open(bf::fuzz::Scratch("profile"));
    (void)opened;
    static int runs = 0;
    if (++runs % 200 == 0) {
        // The documents kept aside pile up; only the store itself stays.
        bf::PlayerPrefs::Flush();
        for (const auto& entry : fs::directory_iterator(bf::fuzz::Scratch("profile")))
            if (entry.path().filename() != "prefs.json") fs::remove_all(entry.path());
    }
    bf::PlayerPrefs::DeleteAll();
    bf::PlayerPrefs::SetString(bf::User::kPrefKey, std::string(bf::fuzz::Text(data, size)));
    bf::User::Load();
    bf::User::DataToString();
    return 0;
}
