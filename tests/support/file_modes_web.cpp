#include "tests/support/file_modes.h"

namespace bf::test {

// A page's files have no modes to speak of.
FileModesBind::FileModesBind() = default;
FileModesBind::~FileModesBind() = default;

}  // namespace bf::test
