/*
 * Takes an flock on the folder's own descriptor, so the lock lasts while m_Fd stays open.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime/log.h"
#include "platform/storage/folder_lock.h"

namespace bf {

bool FolderLock::Acquire(const std::filesystem::path& dir) {
    Release();
    m_Fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_Fd < 0 || ::flock(m_Fd, LOCK_EX | LOCK_NB) == 0) return true;
    // errno is read before Release, whose close may overwrite it; errors other than EWOULDBLOCK
    // count as success, without a lock.
    const bool held = errno == EWOULDBLOCK;
    Release();
    return !held;
}

void FolderLock::Release() {
    if (m_Fd >= 0) ::close(m_Fd);
    m_Fd = -1;
}

bool FolderLock::CanTakeOver() { return false; }

void FolderLock::TakeOver() { Log::Error("FolderLock: a desktop game cannot take over another's folder; close the other game"); }

}  // namespace bf
