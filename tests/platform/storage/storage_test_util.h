// Small helpers for the storage tests: a scratch folder, whole-file I/O, captured log lines.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/log.h"

namespace bf::storage_test {

// Owns a folder under the system's temporary directory, from construction until destruction.
// Copying is disabled because two owners would delete the same folder.
class ScratchDir {
public:
    ScratchDir() {
        static std::atomic<int> counter{0};
        // A random part too: under node every process of the browser build's suite has pid 42.
        std::random_device random;
        m_Path = std::filesystem::temp_directory_path() / ("bf-storage-" + std::to_string(::getpid()) + "-" +
                                                           std::to_string(random()) + "-" + std::to_string(counter++));
        // Clears whatever an earlier run left under the same name, so the folder starts out empty.
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~ScratchDir() {
        // The overload with an error code doesn't report failures by throwing, which in a
        // destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path operator/(const std::string& name) const { return m_Path / name; }

    // Lists direct entries only, folders included. The order is unspecified, so comparing the
    // whole list is dependable only for a single entry.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_Path)) names.push_back(e.path().filename().string());
        return names;
    }

private:
    std::filesystem::path m_Path;
};

// A file that can't be opened gives an empty string, the same as an empty file.
inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes missing parent folders and replaces old content. The stream is a temporary, so the file is
// closed before the next statement runs.
inline void WriteAll(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Error and exception lines written while it lives.
class ErrorLines {
public:
    // The handler captures this, so the object must stay at one address; hence no copies.
    ErrorLines() {
        Log::OnLine().Subscribe(this, [this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error || level == LogLevel::Exception) m_Lines.push_back(line);
        });
    }
    // Without this the log would go on calling a handler whose object is gone.
    ~ErrorLines() { Log::OnLine().UnsubscribeAll(this); }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;
    const std::vector<std::string>& Lines() const { return m_Lines; }
    std::string All() const {
        std::string all;
        for (const auto& l : m_Lines) all += l + "\n";
        return all;
    }

private:
    std::vector<std::string> m_Lines;
};

}  // namespace bf::storage_test
