/*
 * Opens, reads, appends to, creates and replaces files through POSIX descriptors, turning each
 * failure into a text and, for most calls, a FileError. Reads and appends open without blocking
 * and then check the descriptor itself, so the kind is judged on the very file that is used. The
 * two whole-file writers share one order: write, fsync, close, then sync the folder, with the
 * atomic one renaming just before that last step. The first failure in that chain is the one
 * reported, and one before the folder sync also removes the file just made.
 */
#include "platform/storage/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace bf {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// ENOTDIR counts as missing because a part of the path before the last is not a folder, so no file
// can have that name.
FileError ErrorOfErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return FileError::Missing;
        case EACCES:
        case EPERM: return FileError::PermissionDenied;
        case EISDIR:
        case ENXIO: return FileError::NotRegular;  // a folder; a pipe nobody reads, a device with no driver
        case EEXIST: return FileError::Exists;
        default: return FileError::IoError;
    }
}

// Worded to follow a path that the caller puts in front. A folder opened for reading does not end
// here: that open succeeds, and CheckRegular refuses it afterwards.
std::string OpenFailure(int error) {
    if (error == EISDIR) return "is a folder, not a file";
    if (error == ENXIO) return "is a pipe or a device, not a file";
    return "cannot be opened (" + ErrnoText(error) + ")";
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

std::string TooLarge(std::uintmax_t size, std::size_t maxBytes) {
    return "is too large (" + std::to_string(size) + " bytes, at most " + std::to_string(maxBytes) + ")";
}

// The opened descriptor must be a regular file; false (and why) otherwise.
bool CheckRegular(int fd, FileError& error, std::string& why, std::uintmax_t* size = nullptr) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = FileError::IoError;
        why = "cannot be read (" + ErrnoText(errno) + ")";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = FileError::NotRegular;
        why = KindOf(st.st_mode);
        return false;
    }
    if (size) *size = static_cast<std::uintmax_t>(st.st_size);
    return true;
}

// Returns an empty text once everything is written. A write may take only part: of 10 bytes it may
// take 4, and the next round sends the other 6 from offset 4.
std::string WriteAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A signal came before any byte was taken, so the same piece is tried again.
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 sets no errno and would keep the loop going for ever, so it is reported as
        // EIO.
        if (n <= 0) return ErrnoText(n < 0 ? errno : EIO);
        written += static_cast<std::size_t>(n);
    }
    return {};
}

// The temporary sits beside its target, since a rename cannot cross file systems. For "a.json",
// process 42 and generation 7 it is "a.json.tmp-42-7".
fs::path TempPath(const fs::path& file, std::uint64_t generation) {
    fs::path tmp = file;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(generation);
    return tmp;
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this check, moving an object onto itself would close the descriptor it is meant to
    // keep.
    if (this != &other) {
        Reset();
        m_Fd = other.Release();
    }
    return *this;
}

// The caller owns the descriptor from here on; the destructor then finds -1 and closes nothing.
int FileDescriptor::Release() {
    const int fd = m_Fd;
    m_Fd = -1;
    return fd;
}

void FileDescriptor::Reset() {
    if (m_Fd >= 0) ::close(m_Fd);
    m_Fd = -1;
}

OpenedFile OpenRegularFile(const fs::path& file, std::size_t maxBytes) {
    OpenedFile opened;
    // Non-blocking, so opening a pipe with no writer returns at once; a regular file ignores it.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.IsOpen()) {
        opened.error = ErrorOfErrno(errno);
        opened.why = opened.error == FileError::Missing ? "does not exist" : OpenFailure(errno);
        return opened;
    }
    if (!CheckRegular(fd.Get(), opened.error, opened.why, &opened.size)) return opened;
    // Refuses early by the size the system reports. ReadRegularFile counts the bytes again, as
    // that size can be out of date.
    if (opened.size > maxBytes) {
        opened.error = FileError::TooLarge;
        opened.why = TooLarge(opened.size, maxBytes);
        return opened;
    }
    // A library reading the descriptor expects ordinary reads.
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    // Only a file that passed every check gets here, so an open fd in the result means success; on
    // the earlier returns the local one closes itself.
    opened.fd = std::move(fd);
    return opened;
}

FileRead ReadRegularFile(const fs::path& file, std::size_t maxBytes) {
    FileRead result;
    OpenedFile opened = OpenRegularFile(file, maxBytes);
    if (!opened.fd.IsOpen()) {
        result.error = opened.error;
        result.why = std::move(opened.why);
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(opened.size));
    std::size_t got = 0;
    // The size may change under us (and /proc files say 0): read to the end, never past the bound.
    for (;;) {
        if (got == result.bytes.size()) {
            // Room for one byte over the limit is what reveals a file that is too large. With a
            // limit of 10 and a reported size of 8, the buffer grows to 11; if the file has grown
            // to 12, got reaches 11 and the loop stops.
            if (got > maxBytes) break;
            result.bytes.resize(std::min(maxBytes + 1, got + 4096));
        }
        const ssize_t n = ::read(opened.fd.Get(), result.bytes.data() + got, result.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = FileError::IoError;
            result.why = "cannot be read (" + ErrnoText(errno) + ")";
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Cuts off the unused tail of the buffer, which was grown ahead of the last read.
    result.bytes.resize(got);
    if (result.Ok() && got > maxBytes) {
        result.error = FileError::TooLarge;
        result.why = "is too large (over " + std::to_string(maxBytes) + " bytes)";
    }
    // A failed read hands out no partial content.
    if (!result.Ok()) result.bytes.clear();
    return result;
}

std::string AppendFile::Open(const fs::path& file, FileError* error) {
    Close();
    m_File = file;
    FileError kind = FileError::None;
    std::string why;
    // O_NONBLOCK: a pipe with nobody reading fails at once (ENXIO) instead of waiting for one.
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
    if (!fd.IsOpen()) {
        kind = ErrorOfErrno(errno);
        why = OpenFailure(errno);
    } else if (CheckRegular(fd.Get(), kind, why)) {
        // Kept only when regular; otherwise the object stays closed and Append answers "is not
        // open".
        m_Fd = std::move(fd);
    }
    if (error) *error = kind;
    return why;
}

std::string AppendFile::Append(std::string_view bytes) {
    if (!m_Fd.IsOpen()) return "is not open";
    if (std::string failure = WriteAll(m_Fd.Get(), bytes); !failure.empty()) return "cannot be written (" + failure + ")";
    return {};
}

std::string AppendToFile(const fs::path& file, std::string_view bytes) {
    AppendFile out;
    if (std::string why = out.Open(file); !why.empty()) return why;
    return out.Append(bytes);
}

FileError CreateNewFile(const fs::path& file, std::string_view bytes, std::string* why) {
    auto fail = [&](FileError error, std::string text) {
        if (why) *why = std::move(text);
        return error;
    };
    // O_EXCL: never a file that is there, nor whatever a link points to.
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644));
    if (!fd.IsOpen()) {
        // Copied at once, because later calls may change errno.
        const int error = errno;
        return fail(ErrorOfErrno(error), error == EEXIST ? "exists already" : OpenFailure(error));
    }
    std::string failure;
    if (std::string error = WriteAll(fd.Get(), bytes); !error.empty()) failure = "cannot be written (" + error + ")";
    if (failure.empty() && ::fsync(fd.Get()) != 0) failure = "cannot be flushed (" + ErrnoText(errno) + ")";
    // Closed by hand, as a destructor could not report the error; Release keeps it from being
    // closed a second time. An earlier failure keeps its own text.
    if (::close(fd.Release()) != 0 && failure.empty()) failure = "cannot be closed (" + ErrnoText(errno) + ")";
    // The name was free before this call, so the file removed is the one made here, and a retry
    // does not meet a half-written one.
    if (!failure.empty()) {
        ::unlink(file.c_str());
        return fail(FileError::IoError, failure);
    }
    if (failure = SyncFolder(file.parent_path()); !failure.empty()) return fail(FileError::IoError, failure);
    return FileError::None;
}

// Write, flush to the device, rename over the file, flush the folder entry. A kill at any moment
// leaves the old file or the new one under the name; the temporary is never read.
std::string WriteAtomically(const fs::path& file, const std::string& bytes, std::uint64_t generation) {
    const fs::path tmp = TempPath(file, generation);
    FileDescriptor fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd.IsOpen()) return "cannot create " + tmp.string() + ": " + ErrnoText(errno);
    std::string failure;
    if (std::string error = WriteAll(fd.Get(), bytes); !error.empty()) failure = "cannot write " + tmp.string() + ": " + error;
    if (failure.empty() && ::fsync(fd.Get()) != 0) failure = "cannot flush " + tmp.string() + ": " + ErrnoText(errno);
    if (::close(fd.Release()) != 0 && failure.empty()) failure = "cannot close " + tmp.string() + ": " + ErrnoText(errno);
    // Only complete, flushed bytes may take the name; after any failure above, the old file is
    // left as it was.
    if (failure.empty() && ::rename(tmp.c_str(), file.c_str()) != 0)
        failure = "cannot rename " + tmp.string() + " to " + file.string() + ": " + ErrnoText(errno);
    if (!failure.empty()) {
        ::unlink(tmp.c_str());
        return failure;
    }
    // Without this the rename itself may not survive a power cut (or a closed browser tab).
    return SyncFolder(file.parent_path());
}

}  // namespace bf
