// Shared by the fuzz targets: a scratch folder per target, quiet logs, and, when the compiler has
// no libFuzzer, a main that replays every file of the corpora given on the command line.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace bf::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A fresh folder under the temp folder, the same one for the whole run of a target, removed at
// exit.
inline const std::filesystem::path& Scratch(const char* name) {
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder = [name] {
        Folder f{std::filesystem::temp_directory_path() / ("bf-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()))};
        std::filesystem::remove_all(f.path);
        std::filesystem::create_directories(f.path);
        ::setenv("BF_LOG_QUIET", "1", 1);
        return f;
    }();
    return folder.path;
}

}  // namespace bf::fuzz
