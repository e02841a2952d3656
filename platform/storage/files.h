// The one way the game and its tools touch a file by name. Every read takes only a regular file
// of at most a given size and never blocks (a pipe, a device or a folder under the name is
// refused, not opened for reading); an appender never blocks either; a new file is created only
// where no file is, and is on the disk before the call returns. Failures come back typed, with a
// text for a person; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace bf {

enum class FileError {
    None,
    Missing,           // no file of that name
    NotRegular,        // a folder, a pipe, a device or a socket
    TooLarge,          // over the caller's limit
    PermissionDenied,  // the file is there, but this process may not use it
    Exists,            // CreateNewFile: the name is taken
    IoError,           // anything else the system said
};

// The result of a read: the bytes, or why not ("is a pipe, not a file", "is too large (…)",
// "cannot be opened (Permission denied)"; the path is the caller's to add).
struct FileRead {
    FileError error = FileError::None;
    std::string bytes;
    std::string why;

    bool Ok() const { return error == FileError::None; }
    bool Missing() const { return error == FileError::Missing; }
};

// A descriptor that closes itself.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_Fd(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_Fd(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_Fd; }
    bool IsOpen() const { return m_Fd >= 0; }
    int Release();
    void Reset();

private:
    int m_Fd = -1;
};

// A regular file opened for reading, checked on the opened descriptor (so a link is judged by
// what it leads to, and nothing can be swapped in between the check and the read). For files
// that a library reads itself (a font, a streamed sound): hand it the descriptor.
struct OpenedFile {
    FileDescriptor fd;
    std::uintmax_t size = 0;
    FileError error = FileError::None;
    std::string why;
};
OpenedFile OpenRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

// The whole of a regular file of at most maxBytes.
FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

// Appends to a regular file, creating it. Opening never blocks: a pipe with nobody reading and
// one with a reader are refused alike.
class AppendFile {
public:
    // Empty when open; otherwise why not (and `error`, when asked for, says what kind).
    std::string Open(const std::filesystem::path& file, FileError* error = nullptr);
    bool IsOpen() const { return m_Fd.IsOpen(); }
    // Writes all of `bytes` at the end; the failure as text, or empty.
    std::string Append(std::string_view bytes);
    void Close() { m_Fd.Reset(); }

private:
    FileDescriptor m_Fd;
    std::filesystem::path m_File;
};

// Opens, appends and closes: for a record written now and then (an exported stage).
std::string AppendToFile(const std::filesystem::path& file, std::string_view bytes);

// Writes `bytes` to a file of that name only if there is none (a link counts as one), then syncs
// the file and its folder, so the copy is on the disk before whatever the caller does next.
// Exists when the name is taken: choose another.
FileError CreateNewFile(const std::filesystem::path& file, std::string_view bytes, std::string* why = nullptr);

// Writes bytes to file so that a crash at any moment leaves the old file or the new one whole;
// `generation` tells this process's temporaries apart. The failure as text, or empty.
std::string WriteAtomically(const std::filesystem::path& file, const std::string& bytes, std::uint64_t generation);

// Makes a finished rename in the folder last: fsync on the desktop, the browser's IndexedDB copy
// of the folder (folder_sync_native.cpp, _web.cpp). The failure as text, or empty.
std::string SyncFolder(const std::filesystem::path& dir);

}  // namespace bf
