/*
 * Takes root's two file overrides away from the calling thread and from later child processes, and
 * gives the thread its own back at the end.
 */
#include "tests/support/file_modes.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace bf::test {
namespace {

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Capabilities are a thread's own: the raw calls change only the calling thread.
bool SetEffective(bool withOverrides) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    // Only the effective set changes. The permitted set keeps both bits, which is what lets the
    // destructor raise them again.
    data[0].effective = withOverrides ? data[0].effective | (data[0].permitted & kOverrides) : data[0].effective & ~kOverrides;
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

FileModesBind::FileModesBind() {
    // Any other user is taken to obey file modes already, so nothing is dropped or restored.
    if (::geteuid() != 0) {
        m_Holds = true;
        return;
    }
    const bool children =
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 && ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
    m_Restore = SetEffective(false);
    m_Holds = children && m_Restore;
}

FileModesBind::~FileModesBind() {
    if (m_Restore) SetEffective(true);
}

}  // namespace bf::test
