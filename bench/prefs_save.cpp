// Cost of saving the preference store: what the frame pays (serialise and hand over) and the
// whole crash-safe write (temporary file, fsync, rename, folder fsync).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/storage/preference_store.h"

namespace {

// A store of about 30 KB shaped like the game's: the profile document plus small values.
void Fill(bf::PreferenceStore& store) {
    std::string profile = R"({"version":"5","gems_owned":120,"item_owned":{)";
    for (int i = 0; i < 60; ++i)
        profile += (i ? "," : "") + ("\"" + std::to_string(100 + i) + "\":{\"id\":" + std::to_string(100 + i) + ",\"owned_amount\":3}");
    profile += R"(},"save_game":{"board":[)";
    // Quotes double in the stored text, so ~25 KB of profile makes a ~30 KB file.
    for (int i = 0; profile.size() < 25000; ++i)
        profile += std::string(i ? "," : "") + R"({"type":1,"color":)" + std::to_string(i % 5) + R"(,"mod":0,"gem":0,"time":0})";
    profile += R"(],"total_time_played":1234.5}})";
    store.SetString("USER_DATA", profile);
    store.SetString("TUTORIAL_PROGRESS", R"({"finishedTutorials":{"first_game":1,"booster_bomb":2}})");
    for (const char* key : {"OPEN_COUNT", "UNIQUE_DAYS_USED", "DAYS_USED", "SHOW_ON_OPEN"}) store.SetInt(key, 3);
    store.SetString("LAST_OPEN", "2026-12-23T15:30:00");
    for (const char* key : {"BGM_VOLUME", "SFX_VOLUME", "VOICE_VOLUME"}) store.SetFloat(key, 0.8f);
    store.SetString("PP_KEY_LANGUAGE", "English");
}

class Folder {
public:
    Folder() : m_Path(std::filesystem::temp_directory_path() / ("bf-bench-prefs-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_Path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// The main thread's share: serialise and hand the bytes to the writer.
void BM_PrefsSaveCallingThread(benchmark::State& state) {
    Folder folder;
    bf::PreferenceStore store;
    store.Open(folder.Path());
    Fill(store);
    int turn = 0;
    for (auto _ : state) {
        store.SetInt("OPEN_COUNT", ++turn);  // a change per save, as at a turn end
        store.Save();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(store.Serialize().size()));
    store.Flush();  // after the timed loop: the disk work is not the frame's
}
BENCHMARK(BM_PrefsSaveCallingThread);

// Save and wait until it is on disk.
void BM_PrefsSaveAndFlush(benchmark::State& state) {
    Folder folder;
    bf::PreferenceStore store;
    store.Open(folder.Path());
    Fill(store);
    int turn = 0;
    for (auto _ : state) {
        store.SetInt("OPEN_COUNT", ++turn);
        store.Save();
        store.Flush();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(store.Serialize().size()));
}
BENCHMARK(BM_PrefsSaveAndFlush)->Unit(benchmark::kMillisecond);

}  // namespace
