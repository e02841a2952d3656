// The headless script runner: a JSON Lines file, one command per line, run on the virtual
// clock. Lines that are empty or start with '#' are skipped. The first key of a line is the
// command; a failing or unknown command stops the run with a message naming the line.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/runtime/runtime.h"
#include "platform/runtime/script_registry.h"

namespace bf {

class ScriptRunner {
public:
    explicit ScriptRunner(Runtime& runtime) : m_Runtime(runtime) {}

    // The longest script read: the longest scenario is a few hundred lines.
    static constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;

    // 0 when every line passed; 1 with `error` set ("FILE:LINE: message", or "FILE: cannot run
    // the script: it is a folder, not a file") otherwise. Only a regular file is read.
    int RunFile(const std::filesystem::path& file, std::string& error);
    // Asked between lines and between the frames of an advance: true stops the run there (a
    // quit signal), as a failing line does.
    std::function<bool()> stopWhen;
    // One line; returns an error message or "".
    std::string RunLine(const std::string& line);

    // The runner's own commands and the "screens" and "time" dump sections.
    static void RegisterBuiltins();

    // A value in the dump by a dot path ("screens.-1", "board.5.3.type"), or nothing.
    static const Json* Find(const Json& dump, const std::string& path);

private:
    std::string Advance(const Json& line);
    std::string Open(const Json& line, bool dialog);
    std::string Expect(const Json& argument);
    std::string Dump(const Json& argument);
    std::string Pref(const Json& argument);

    Runtime& m_Runtime;
};

}  // namespace bf
