// The desktop's progress files: new files in the documents folder, the newest one opened.
#include "platform/services/progress_file.h"

#include <cstdlib>
#include <system_error>

#include "platform/storage/files.h"
#include "platform/storage/preference_store.h"

namespace bf {
namespace fs = std::filesystem;

// An empty variable counts as unset. XDG_DOCUMENTS_DIR is returned without checking that it
// exists, and Save makes a missing folder. Without HOME the game's own data folder serves instead.
fs::path ProgressFile::Folder() {
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && *documents) return documents;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return UserDataDir();
    std::error_code error;
    if (fs::is_directory(fs::path(home) / "Documents", error)) return fs::path(home) / "Documents";
    return home;
}

ProgressFile::Saved ProgressFile::Save(const std::string& text) {
    Saved saved;
    const fs::path folder = Folder();
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string stem = std::string(kStem) + "-" + SetAsideStamp();
    // Two saves with the same stamp want the same name, so the second tries the stem with "-2",
    // then "-3", up to "-100". Only a taken name moves on; another error ends the search with its
    // reason in `why`.
    for (int n = 1; n <= 100; ++n) {
        const fs::path file = folder / (stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".txt");
        const FileError made = CreateNewFile(file, text + "\n", &saved.why);
        if (made == FileError::None) {
            saved.ok = true;
            saved.where = file.string();
            saved.why.clear();
            return saved;
        }
        if (made != FileError::Exists) return saved;
    }
    return saved;
}

// Picks by modification time, not by the stamp in the name. `done` runs before Open returns, on
// success and on failure.
void ProgressFile::Open(Done done) {
    const fs::path folder = Folder();
    std::error_code error;
    fs::path newest;
    fs::file_time_type newestTime;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kStem) || it->path().extension() != ".txt") continue;
        const auto time = it->last_write_time(error);
        // A file whose time cannot be read is passed over; the increment that follows sets `error`
        // afresh, so the scan goes on.
        if (error) continue;
        if (newest.empty() || time > newestTime) {
            newest = it->path();
            newestTime = time;
        }
    }
    if (newest.empty()) {
        done(std::nullopt, "no " + std::string(kStem) + " file in " + folder.string());
        return;
    }
    const FileRead read = ReadRegularFile(newest, kMaxBytes);
    if (!read.Ok()) {
        done(std::nullopt, newest.string() + ": " + read.why);
        return;
    }
    done(read.bytes, "");
}

}  // namespace bf
