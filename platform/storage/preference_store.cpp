#include "platform/storage/preference_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "platform/runtime/log.h"
#include "platform/storage/json_mapper.h"

namespace bf {
namespace fs = std::filesystem;

namespace {

// Temporaries sit in the same folder, so the rename cannot cross file systems, and each write
// has a name of its own, so nothing left in the way (or a second process) can make it fail.
std::string TempPrefix(const fs::path& file) { return file.filename().string() + ".tmp"; }

// Removes the regular files a cut-short save left; the store itself is intact.
void RemoveStaleTemporaries(const fs::path& file) {
    const std::string prefix = TempPrefix(file);
    std::error_code ec;
    // A folder that cannot be listed sets ec and ends the loop quietly; a leftover that cannot be
    // removed is skipped, since statError is separate from ec.
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statError;
        if (it->path().filename().string().starts_with(prefix) && it->is_regular_file(statError))
            fs::remove(it->path(), statError);
    }
}

}  // namespace

// Local time to the second, 15 characters, so two calls can give the same text; FreeAsideName
// numbers the names that clash.
std::string SetAsideStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The order matters: pending saves finish and their errors are logged, the thread ends, and the
// folder lock goes last so no other process can take the folder during a write.
PreferenceStore::~PreferenceStore() {
    Flush();
    StopWriter();
    Unlock();
}

bool PreferenceStore::Open(const fs::path& dir, std::string fileName) {
    if (IsOpen()) Flush();
    Unlock();
    m_Values.Clear();
    m_SetAside.clear();
    m_SavesRefused.clear();
    m_RefusalLogged = false;
    m_InUseElsewhere = false;
    m_File.clear();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        Log::Error("Preference folder {} cannot be created; preferences stay in memory", dir.string());
        return false;
    }
    m_File = dir / fileName;
    // One store per folder: two writing the same file would drop each other's saves.
    if (!m_Lock.Acquire(dir)) {
        m_InUseElsewhere = true;
        m_SavesRefused = "its folder " + dir.string() + " is in use by another running game";
        // A browser tab waits for its turn (a state, not a fault); a second desktop game is refused.
        const std::string line = "Preference folder " + dir.string() +
                                 " is in use by another running game; its store is read but nothing will be saved";
        if (FolderLock::CanTakeOver()) Log::Warning("{}", line);
        else Log::Error("{}", line);
    }
    Load();
    return true;
}

void PreferenceStore::HandOver() {
    Flush();
    m_InUseElsewhere = true;
    m_SavesRefused = "another game took its folder over";
    m_RefusalLogged = false;
    m_Lock.Release();
}

void PreferenceStore::Unlock() { m_Lock.Release(); }

void PreferenceStore::Load() {
    if (!m_InUseElsewhere) RemoveStaleTemporaries(m_File);
    FileRead read = ReadRegularFile(m_File, kMaxFileBytes);
    if (read.Missing()) {
        Log::Info("Preferences: new store {}", m_File.string());
        return;
    }
    if (read.error == FileError::PermissionDenied) {
        // The player's data is there, only not ours to read now (an owner or a mode to mend):
        // nothing is set aside, and nothing may be saved over it.
        m_SavesRefused = m_File.string() + " " + read.why;
        Log::Error("Preference store {} {}; it is left untouched, the game starts without it and saves nothing", m_File.string(),
                   read.why);
        return;
    }
    if (!read.Ok()) {
        SetAside(read.why);
        return;
    }
    LoadValues(read.bytes);
}

void PreferenceStore::LoadValues(const std::string& text) {
    std::string error;
    auto json = ParseJson(text, &error);
    if (!json) {
        SetAside("is not valid JSON (" + error + ")");
        return;
    }
    if (!json->is_object()) {
        SetAside("is not a JSON object");
        return;
    }
    std::vector<std::string> dropped;
    for (auto it = json->begin(); it != json->end(); ++it) {
        const Json& v = it.value();
        const std::size_t size = v.is_string() ? v.get_ref<const std::string&>().size() : 0;
        if (it.key().size() > kMaxKeyBytes || size > kMaxValueBytes) {
            // No key of the game is that long; keeping it would slow every save.
            dropped.push_back(Excerpt(it.key()) + " (" + std::to_string(it.key().size() + size) + " bytes)");
        } else if (v.is_string()) {
            m_Values.Set(it.key(), v.get<std::string>());
        } else if (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<int>::max()) {
            m_Values.Set(it.key(), static_cast<int>(v.get<std::uint64_t>()));
        } else if (v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                   v.get<std::int64_t>() <= std::numeric_limits<int>::max()) {
            m_Values.Set(it.key(), static_cast<int>(v.get<std::int64_t>()));
        } else if (v.is_number_float() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max()) {
            m_Values.Set(it.key(), static_cast<float>(v.get<double>()));
        } else {
            // Not a file this store wrote: keep it whole rather than drop the odd value.
            SetAside("holds " + std::string(v.type_name()) + " under key \"" + Excerpt(it.key()) + "\"");
            return;
        }
    }
    if (!dropped.empty()) {
        std::string keys;
        for (const auto& d : dropped) keys += (keys.empty() ? "" : ", ") + d;
        const bool kept = KeepCopyAside(text);
        Log::Error("Preference store {}: dropped {} over the bounds of {} bytes a key, {} a value: {}; {}", m_File.string(),
                   dropped.size() == 1 ? "an entry" : std::to_string(dropped.size()) + " entries", kMaxKeyBytes, kMaxValueBytes,
                   keys,
                   kept ? "the file as it was is kept as " + m_SetAside.string()
                        : "it could not be copied aside, so nothing will be saved over it");
    }
    Log::Info("Preferences: {} ({} keys)", m_File.string(), m_Values.Size());
}

fs::path PreferenceStore::FreeAsideName() const {
    std::error_code ec;
    const std::string base = m_File.string() + ".corrupt-" + SetAsideStamp();
    fs::path aside = base;
    // If the stamped name is taken, tries it with -2, then -3 and so on. symlink_status doesn't
    // follow links, so a dangling link also counts as taken.
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
    return aside;
}

// A copy, for a store read in part: the file stays in place until the next save replaces it,
// so the copy is synced first and never written over another file.
bool PreferenceStore::KeepCopyAside(const std::string& bytes) {
    if (!m_InUseElsewhere) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path aside = FreeAsideName();
            const FileError made = CreateNewFile(aside, bytes);
            if (made == FileError::None) {
                m_SetAside = aside;
                return true;
            }
            if (made != FileError::Exists) break;
        }
    }
    m_SavesRefused = m_File.string() + " could not be kept aside";
    return false;
}

void PreferenceStore::SetAside(const std::string& why) {
    m_Values.Clear();
    if (m_InUseElsewhere) {
        Log::Error("Preference store {} {}; the game holding its folder keeps it, this one starts empty", m_File.string(), why);
        return;
    }
    const fs::path aside = FreeAsideName();
    std::error_code ec;
    fs::rename(m_File, aside, ec);
    if (ec) {
        // Copy only a regular file: copying a pipe or a device would block or never end.
        std::error_code copyError;
        if (!fs::is_regular_file(m_File, copyError) || !fs::copy_file(m_File, aside, copyError)) {
            m_SavesRefused = m_File.string() + " could not be kept aside";
            Log::Error("Preference store {} {}; it could not be set aside as {} ({}), so it is left untouched "
                       "and nothing will be saved over it",
                       m_File.string(), why, aside.string(), ec.message());
            return;
        }
    }
    m_SetAside = aside;
    Log::Error("Preference store {} {}; set aside as {} and starting empty", m_File.string(), why, aside.string());
}

// Applies the same inclusive bounds as LoadValues, so an accepted entry is not dropped for its
// size at the next load. On refusal the setters leave the old value as it was.
bool PreferenceStore::Acceptable(std::string_view key, std::size_t valueBytes) const {
    if (key.size() <= kMaxKeyBytes && valueBytes <= kMaxValueBytes) return true;
    Log::Error("Preference \"{}\": {} bytes of key and {} of value is over the store's bounds ({} and {}); value kept",
               Excerpt(key), key.size(), valueBytes, kMaxKeyBytes, kMaxValueBytes);
    return false;
}

// A value of another type gives the default and is not converted: a key holding the int 5 reads as
// def here.
std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
    const Value* v = m_Values.Find(std::string(key));
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return std::string(def);
}

// A float is not rounded to an int, so a stored 1.5 returns def.
int PreferenceStore::GetInt(std::string_view key, int def) const {
    const Value* v = m_Values.Find(std::string(key));
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
    const Value* v = m_Values.Find(std::string(key));
    if (!v) return def;
    if (auto* f = std::get_if<float>(v)) return *f;
    // A hand-edited "1" for a volume is still meant as a number.
    if (auto* i = std::get_if<int>(v)) return static_cast<float>(*i);
    return def;
}

void PreferenceStore::SetString(std::string_view key, std::string value) {
    if (Acceptable(key, value.size())) m_Values.Set(std::string(key), std::move(value));
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    // Passes 0 because the value bound concerns strings; only the key can be refused here. The
    // same holds for SetFloat.
    if (Acceptable(key, 0)) m_Values.Set(std::string(key), value);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        // JSON has no such number; writing null would spoil the store on the next start.
        Log::Error("Preference \"{}\": {} is not a storable float; value kept", key, value);
        return;
    }
    if (Acceptable(key, 0)) m_Values.Set(std::string(key), value);
}

bool PreferenceStore::HasKey(std::string_view key) const { return m_Values.Contains(std::string(key)); }

// Gives the value as it would stand in the JSON file. A missing key gives empty text, whereas a
// stored empty string gives a pair of quotes.
std::string PreferenceStore::ValueText(std::string_view key) const {
    const Value* v = m_Values.Find(std::string(key));
    std::string out;
    if (!v) return out;
    if (auto* s = std::get_if<std::string>(v)) AppendJsonString(out, *s);
    else if (auto* i = std::get_if<int>(v)) out = std::to_string(*i);
    else out = FormatFloat(std::get<float>(*v));
    return out;
}

// Changes memory only, as DeleteAll does; the file keeps the key until the next Save.
void PreferenceStore::DeleteKey(std::string_view key) { m_Values.Remove(std::string(key)); }

void PreferenceStore::DeleteAll() { m_Values.Clear(); }

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(m_Values.Size());
    for (const auto& [key, value] : m_Values) keys.push_back(key);
    return keys;
}

namespace {

// The document of the entries (key → value pairs, in order); sizeHint saves the regrowth of a
// store that changes little.
template <class Entries>
std::string SerializeEntries(const Entries& entries, std::size_t sizeHint) {
    std::string out;
    // Reserves an eighth more than the last size, so a hint of 8000 gives room for 9000 bytes.
    out.reserve(sizeHint + sizeHint / 8);
    out += '{';
    bool first = true;
    for (const auto& [key, value] : entries) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, key);
        out += ':';
        if (auto* s = std::get_if<std::string>(&value)) {
            AppendJsonString(out, *s);
        } else if (auto* i = std::get_if<int>(&value)) {
            // The longest int, -2147483648, takes 11 characters. to_chars adds no terminator, so
            // the length comes from r.ptr.
            char buf[16];
            auto r = std::to_chars(buf, buf + sizeof buf, *i);
            out.append(buf, static_cast<std::size_t>(r.ptr - buf));
        } else {
            out += FormatFloat(std::get<float>(value));
        }
    }
    out += '}';
    return out;
}

}  // namespace

std::string PreferenceStore::Serialize() const { return SerializeEntries(m_Values, 0); }

void PreferenceStore::Save() {
    ReportWriteResults();
    if (!IsOpen()) {
        Log::Error("Preferences saved before a store was opened; nothing written");
        return;
    }
    if (!m_SavesRefused.empty()) {
        // Said once: every turn saves, and the reason does not change while the store is open.
        if (!m_RefusalLogged && m_InUseElsewhere && FolderLock::CanTakeOver()) Log::Warning("Preferences not saved: {}", m_SavesRefused);
        else if (!m_RefusalLogged) Log::Error("Preferences not saved: {}; nothing will be saved while the game runs", m_SavesRefused);
        m_RefusalLogged = true;
        return;
    }
    // A copy of the values is all the caller pays; the writer thread turns it into the document.
    Job job{m_File, std::vector<Entry>(m_Values.begin(), m_Values.end()), 0};
    bool wakeWriter = false;
    {
        std::lock_guard lock(m_Mutex);
        job.generation = ++m_Requested;
        if (!m_Writer.joinable() && !m_WriteInline) {
            try {
                m_Writer = std::thread([this] { WriterLoop(); });
            } catch (const std::system_error&) {
                m_WriteInline = true;
                Log::Info("Preferences: no writer thread on this platform; saves are written at once");
            }
        }
        // A save waiting already means the writer is awake or waiting out its gap: it takes the
        // newest when it gets there, and a wake-up per save would cost a system call each.
        wakeWriter = !m_WriteInline && !m_Pending;
        if (!m_WriteInline) m_Pending = std::move(job);
    }
    if (m_WriteInline) WriteJob(job);
    else if (wakeWriter) m_Changed.notify_all();
}

bool PreferenceStore::Flush() {
    {
        std::unique_lock lock(m_Mutex);
        const std::uint64_t target = m_Requested;
        ++m_Flushing;  // the writer does not wait out its gap for a save someone waits for
        m_Changed.notify_all();
        m_Changed.wait(lock, [&] { return m_Done >= target; });
        --m_Flushing;
    }
    ReportWriteResults();
    std::lock_guard lock(m_Mutex);
    return m_LastWriteOk;
}

void PreferenceStore::WriterLoop() {
    std::unique_lock lock(m_Mutex);
    auto lastWrite = std::chrono::steady_clock::time_point{};
    for (;;) {
        m_Changed.wait(lock, [&] { return m_Pending || m_Stop; });
        if (!m_Pending) return;  // stopping, nothing left
        // Saves closer together than the gap are written as one, the newest: every save is
        // still on disk within the gap, and at once when the game flushes (focus loss, quit).
        m_Changed.wait_until(lock, lastWrite + kWriteGap, [&] { return m_Stop || m_Flushing > 0; });
        Job job = std::move(*m_Pending);
        m_Pending.reset();
        lock.unlock();
        lastWrite = std::chrono::steady_clock::now();
        WriteJob(job);
        lock.lock();
    }
}

void PreferenceStore::WriteJob(const Job& job) {
    const std::string bytes = SerializeEntries(job.values, m_WriteSizeHint);
    // Needs no lock: writes are inline only if the thread could not start, so one thread alone
    // uses the hint.
    m_WriteSizeHint = bytes.size();
    std::string error = WriteAtomically(job.file, bytes, job.generation);
    std::lock_guard lock(m_Mutex);
    // Logged by the owner's thread: log listeners expect the main thread.
    if (!error.empty()) m_WriteErrors.push_back("Preferences not saved: " + error);
    m_LastWriteOk = error.empty();
    // Moves on after a failed write too; otherwise Flush would wait forever. m_LastWriteOk carries
    // the outcome.
    m_Done = job.generation;
    // The writer and Flush wait on the same condition variable, so waking just one could pick the
    // wrong waiter.
    m_Changed.notify_all();
}

void PreferenceStore::ReportWriteResults() {
    std::vector<std::string> errors;
    bool lastOk = true;
    {
        std::lock_guard lock(m_Mutex);
        errors.swap(m_WriteErrors);
        lastOk = m_LastWriteOk;
    }
    // One line for a run of failures: a full disk fails every turn's save the same way.
    if (!errors.empty() && m_FailedSaves == 0) Log::Error("{}; the game goes on and keeps trying", errors.front());
    m_FailedSaves += static_cast<int>(errors.size());
    if (lastOk && m_FailedSaves > 0) {
        Log::Info("Preferences saved again after {} failed {}", m_FailedSaves, m_FailedSaves == 1 ? "save" : "saves");
        m_FailedSaves = 0;
    }
    const bool wasFailing = m_Failing;
    m_Failing = !lastOk && m_FailedSaves > 0;
    if (m_Failing && !wasFailing && onSaveFailing) onSaveFailing(errors.empty() ? std::string() : errors.front());
}

void PreferenceStore::StopWriter() {
    {
        std::lock_guard lock(m_Mutex);
        // Set under the lock so the writer cannot miss it between testing its condition and going
        // to sleep.
        m_Stop = true;
    }
    m_Changed.notify_all();
    // There is nothing to join if no save was made or writes were inline.
    if (m_Writer.joinable()) m_Writer.join();
}

// ---- process-wide store ----

namespace {

struct ProcessPrefs {
    // Logging here first makes the log outlive this object, whose destructor flushes and may log.
    ProcessPrefs() { Log::Info("Preferences: process-wide store created"); }
    PreferenceStore store;
    // Set once any open has been tried, so a failed one is not repeated at each access; the store
    // then works in memory.
    bool defaultTried = false;
};

ProcessPrefs& Process() {
    static ProcessPrefs prefs;
    return prefs;
}

struct UserDirState {
    std::mutex mutex;
    fs::path dir;
};

UserDirState& UserDir() {
    static UserDirState state;
    return state;
}

// A relative XDG_DATA_HOME is ignored, as the XDG rules ask, and HOME is tried next; the current
// folder is the last resort.
fs::path DefaultUserDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return fs::path(xdg) / "Brightfold";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "Brightfold";
    std::error_code ec;
    return fs::current_path(ec) / "Brightfold";
}

}  // namespace

bool PlayerPrefs::Open(const fs::path& dir, std::string fileName) {
    auto& prefs = Process();
    // Set before opening, so that if this folder fails, Store does not quietly switch to the
    // default one.
    prefs.defaultTried = true;
    return prefs.store.Open(dir, std::move(fileName));
}

PreferenceStore& PlayerPrefs::Store() {
    auto& prefs = Process();
    if (!prefs.store.IsOpen() && !prefs.defaultTried) {
        prefs.defaultTried = true;
        prefs.store.Open(UserDataDir());
    }
    return prefs.store;
}

// Returns the path even if the folder could not be created; the caller finds out when using it.
// The lock covers only the choice of path, not the disk work.
fs::path UserDataDir() {
    fs::path dir;
    {
        auto& state = UserDir();
        std::lock_guard lock(state.mutex);
        dir = state.dir.empty() ? DefaultUserDataDir() : state.dir;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) Log::Error("User data folder {} cannot be created: {}", dir.string(), ec.message());
    return dir;
}

// Affects later UserDataDir calls, not a store already open, so call it before the first Store. An
// empty path brings back the default.
void SetUserDataDir(fs::path dir) {
    auto& state = UserDir();
    std::lock_guard lock(state.mutex);
    state.dir = std::move(dir);
}

}  // namespace bf
