// Without libFuzzer (GCC builds) each target runs its corpus once, so the suite still replays
// every input that ever found a fault.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A corpus input is small; libFuzzer's own default bound is 1 MB.
constexpr std::size_t kMaxInputBytes = std::size_t{16} << 20;

int main(int argc, char** argv) {
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(argv[i])) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else {
            files.emplace_back(argv[i]);
        }
        for (const auto& file : files) {
            const bf::FileRead read = bf::ReadRegularFile(file, kMaxInputBytes);
            if (!read.Ok()) {
                std::fprintf(stderr, "%s %s\n", file.string().c_str(), read.why.c_str());
                return 1;
            }
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(read.bytes.data()), read.bytes.size());
            ++inputs;
        }
    }
    std::printf("replayed %d inputs\n", inputs);
    return inputs > 0 ? 0 : 1;
}
