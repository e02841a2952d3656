// One line of a headless script against the whole game: any line runs or fails with a message.
// Lines that write files, resize or step long stretches of time are skipped: they are not about
// reading the line, and would litter the disk or stall the run.
#include <string>

#include "app/game_setup.h"
#include "app/script_runner.h"
#include "fuzz/fuzz_support.h"
#include "platform/storage/json_mapper.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bf::Runtime* runtime = [] {
        bf::Resources::SetRoot(BF_SOURCE_CONTENT);
        bf::PlayerPrefs::Open(bf::fuzz::Scratch("script"));
        auto* rt = new bf::Runtime();
        bf::RegisterGameModules();
        return rt;
    }();
    static bf::ScriptRunner runner(*runtime);
    const std::string line(bf::fuzz::Text(data, size));
    if (line.find('\n') != std::string::npos) return 0;
    if (auto json = bf::ParseJson(line); json && json->is_object() && !json->empty()) {
        const std::string& command = json->begin().key();
        if (command == "dump" || command == "screenshot" || command == "resize" || command == "advance") return 0;
    }
    runner.RunLine(line);
    return 0;
}
