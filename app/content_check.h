// The checks of the packaged data files. Each loader reports a fault it finds as an error line
// naming the file and the JSON path, and refuses the entry; CheckContent loads everything the
// game reads at once, so the faults show at start rather than when a file is first used.
#pragma once

#include <string>
#include <vector>

namespace bf {

// Needs a current runtime. The fault lines, each also logged as an error.
std::vector<std::string> CheckContent();

// `brightfold --check-content [--content DIR]`: prints every fault; 1 when there is any.
int RunContentCheck();

}  // namespace bf
