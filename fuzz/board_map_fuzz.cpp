// The board text map the runner's "board" command and saved tests use.
#include <string>

#include "core/board_rules.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    bf::ParseBoardMap(bf::fuzz::Text(data, size), 10, 10, error);
    return 0;
}
