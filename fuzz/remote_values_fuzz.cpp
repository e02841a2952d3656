// A fetched remote configuration document: checked, then made the active values.
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/runtime/runtime.h"
#include "platform/services/remote_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bf::Runtime runtime;  // the values live on it
    std::string error;
    if (auto values = bf::RemoteValues::ParseDocument(bf::fuzz::Text(data, size), &error)) {
        bf::RemoteValues::Instance().SetActiveValues(*values, &error);
        bf::RemoteValues::Instance().DumpState();
    }
    return 0;
}
