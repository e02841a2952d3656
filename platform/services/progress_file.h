// The player's progress code as a file, to carry it to another device: saved where the player
// finds it and opened from there (progress_file_native.cpp: the documents folder; _web.cpp: a
// download, and the browser's file picker).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace bf {

class ProgressFile {
public:
    static constexpr const char* kStem = "brightfold-progress";
    static constexpr std::size_t kMaxBytes = 16 * 1024;  // a code is a few hundred signs

    struct Saved {
        bool ok = false;
        std::string where;  // the file as the player finds it (a path, or the download's name)
        std::string why;    // when not saved
    };
    // Saves `text` as a new file, "brightfold-progress-YYYYMMDD-HHMMSS.txt": on the desktop in
    // Folder(), never over another file; in a browser as a download.
    static Saved Save(const std::string& text);

    // The text of a file the player gives: on the desktop the newest progress file in Folder();
    // in a browser the one chosen in the file picker (`done` then comes later, or never when the
    // picker is cancelled). Nothing, with why, when there is none or it cannot be read.
    using Done = std::function<void(std::optional<std::string> text, const std::string& why)>;
    static void Open(Done done);

    // Where the desktop saves and looks: $XDG_DOCUMENTS_DIR, else ~/Documents where it exists,
    // else the home folder. Empty in a browser (downloads and the picker; no folder to name).
    static std::filesystem::path Folder();
    // The browser's file picker answers (app/platform_hooks_web.cpp); the desktop has none.
    static void Chosen(std::optional<std::string> text, const std::string& why);
};

}  // namespace bf
