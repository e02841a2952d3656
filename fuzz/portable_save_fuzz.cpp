// A typed or pasted progress code: any text is read or refused with a reason, and what is read
// exports again to a code that reads back the same.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "profile/portable_save.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto reading = bf::PortableSave::Read(bf::fuzz::Text(data, size));
    if (reading.ok() != reading.detail.empty()) std::abort();
    if (reading.ok()) {
        const std::string again = bf::PortableSave::Export(reading.moved);
        if (bf::PortableSave::Export(bf::PortableSave::Read(again).moved) != again) std::abort();
    }
    return 0;
}
