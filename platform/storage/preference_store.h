// Key/value preference store (string, int and float by key), saved crash-safely off the main thread
// (on it, where the platform has no threads).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "platform/storage/files.h"
#include "platform/storage/folder_lock.h"
#include "platform/storage/ordered_dict.h"

namespace bf {

// The file is one compact JSON object, key → value in insertion order: ints as JSON integers,
// floats with the mapper's float rule (always a point or an exponent), strings as strings.
class PreferenceStore {
public:
    using Value = std::variant<std::string, int, float>;

    // Bounds on what the store reads and holds; a save rewrites every value, so one huge value
    // would slow every save after it. The game's own store is about 30 KB.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
    static constexpr std::size_t kMaxKeyBytes = 256;
    static constexpr std::size_t kMaxValueBytes = std::size_t{1} << 20;

    PreferenceStore() = default;
    ~PreferenceStore();  // flushes
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Locks dir (creating it when missing) and reads dir/fileName. A file that cannot be read or
    // parsed is renamed to "<fileName>.corrupt-YYYYMMDD-HHMMSS" and the store starts empty; one
    // with values over the bounds is copied there and read without them. A file this process may
    // not read (its mode or owner) is no damage: it is left as it is, the store starts empty and
    // saves nothing (SavesRefused). A store already open is flushed first. False when the folder
    // cannot be made.
    bool Open(const std::filesystem::path& dir, std::string fileName = "prefs.json");
    bool IsOpen() const { return !m_File.empty(); }
    const std::filesystem::path& FilePath() const { return m_File; }
    // Where the last damaged store was kept aside, if it was.
    const std::filesystem::path& SetAsidePath() const { return m_SetAside; }
    // Another store (in this process or another) holds the folder's lock: this one read the file
    // but never writes or moves anything there.
    bool InUseElsewhere() const { return m_InUseElsewhere; }
    // Another game takes the folder over (a browser tab, FolderLock::TakeOver): everything handed
    // over is written now, the lock is let go, and nothing is written after.
    void HandOver();
    // Why this store saves nothing for as long as it is open (its file may not be read, a damaged
    // one could not be kept aside, the folder is in use); empty when it saves.
    const std::string& SavesRefused() const { return m_SavesRefused; }

    // A key holding another type reads as the default (an int reads as a float, though).
    std::string GetString(std::string_view key, std::string_view def = "") const;
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    void SetString(std::string_view key, std::string value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);  // refuses NaN and infinities
    bool HasKey(std::string_view key) const;
    // The value's JSON text as a save writes it ("12345", "0.5", "\"text\""); empty when absent.
    std::string ValueText(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    std::vector<std::string> Keys() const;

    // Hands a copy of the values to the writer thread, which serialises and writes them; a save
    // waiting there is replaced by the newer one. The writer starts a write at most once per
    // `kWriteGap` (a headless game saves thousands of times a second) unless a Flush waits.
    void Save();
    static constexpr std::chrono::milliseconds kWriteGap{200};
    // Waits until everything handed over is on disk; false (and logged) when a write failed.
    bool Flush();
    // Takes what the writer finished: the first failure of a run of failed saves is logged and
    // handed to onSaveFailing, the rest are counted until a save succeeds again. Save and Flush
    // do it; the game does it once a frame too, so a failure is told at once.
    void ReportWriteResults();
    // Saves are failing (the last write failed).
    bool SavesFailing() const { return m_Failing; }
    // Called on the owner's thread when saves start failing (the disk is full, the folder went
    // away), once until one succeeds again; every save still tries.
    std::function<void(const std::string& why)> onSaveFailing;

    // The document Save writes.
    std::string Serialize() const;

private:
    using Entry = std::pair<std::string, Value>;
    struct Job {
        std::filesystem::path file;
        std::vector<Entry> values;
        std::uint64_t generation = 0;
    };

    void Load();
    void LoadValues(const std::string& text);
    void SetAside(const std::string& why);
    bool KeepCopyAside(const std::string& bytes);
    std::filesystem::path FreeAsideName() const;
    bool Acceptable(std::string_view key, std::size_t valueBytes) const;
    void Unlock();
    void WriterLoop();
    // Writes one job and records how it went; the caller does not hold the mutex.
    void WriteJob(const Job& job);
    void StopWriter();

    OrderedDict<std::string, Value> m_Values;
    std::filesystem::path m_File;
    std::filesystem::path m_SetAside;
    std::string m_SavesRefused;  // why nothing is saved; empty when saves are made
    bool m_RefusalLogged = false;
    bool m_InUseElsewhere = false;
    bool m_Failing = false;  // owner's thread: the last write reported failed
    int m_FailedSaves = 0;
    FolderLock m_Lock;  // the folder's, held while the store is open

    // Shared with the writer thread.
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::optional<Job> m_Pending;
    std::uint64_t m_Requested = 0;
    std::uint64_t m_Done = 0;
    bool m_LastWriteOk = true;
    bool m_Stop = false;
    int m_Flushing = 0;  // Flush calls waiting for the writer
    std::vector<std::string> m_WriteErrors;
    std::thread m_Writer;
    bool m_WriteInline = false;  // no thread can be made (a browser page): saves are written at once
    std::size_t m_WriteSizeHint = 0;  // the last document's size; used only by whoever writes
};

// The process-wide store the game reads everywhere. Used before Open, it opens
// UserDataDir()/prefs.json.
class PlayerPrefs {
public:
    static bool Open(const std::filesystem::path& dir, std::string fileName = "prefs.json");
    static PreferenceStore& Store();

    static std::string GetString(std::string_view key, std::string_view def = "") { return Store().GetString(key, def); }
    static int GetInt(std::string_view key, int def = 0) { return Store().GetInt(key, def); }
    static float GetFloat(std::string_view key, float def = 0.0f) { return Store().GetFloat(key, def); }
    static void SetString(std::string_view key, std::string value) { Store().SetString(key, std::move(value)); }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static void Save() { Store().Save(); }
    static bool Flush() { return Store().Flush(); }
};

// The user's data folder: SetUserDataDir's, else $XDG_DATA_HOME/Brightfold, else
// ~/.local/share/Brightfold (as SDL_GetPrefPath would give). Created when missing.
std::filesystem::path UserDataDir();
// The local time as "YYYYMMDD-HHMMSS", for the names of files kept aside.
std::string SetAsideStamp();
void SetUserDataDir(std::filesystem::path dir);

}  // namespace bf
