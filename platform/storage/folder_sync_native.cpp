/*
 * Fsyncs a folder so that files created or renamed in it survive a crash.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/storage/files.h"

namespace bf {

std::string SyncFolder(const std::filesystem::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string failure;
    // EINVAL and EROFS mean this folder cannot be flushed; like a failed open, they return empty
    // text.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        failure = "cannot flush folder " + dir.string() + ": " + std::generic_category().message(errno);
    ::close(fd);
    return failure;
}

}  // namespace bf
