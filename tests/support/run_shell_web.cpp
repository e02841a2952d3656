/*
 * Runs a shell command from the browser build's suite by blocking in node's spawnSync, then copies
 * the text back through the WebAssembly heap. Standard error follows all of standard output here,
 * whatever order they were written in.
 */
#include <emscripten.h>

#include <cstdlib>

#include "tests/support/test_support.h"

namespace bf::test {
namespace {

// clang-format off
// The exit code, with the output (a malloc'ed string) in *output.
EM_JS(int, NodeRunShell, (const char* command, char** output), {
    const done = require("child_process").spawnSync("/bin/sh", ["-c", UTF8ToString(command)],
                                                   { encoding: "utf8", maxBuffer: 256 * 1024 * 1024 });
    const text = (done.stdout || "") + (done.stderr || "");
    const size = lengthBytesUTF8(text) + 1;
    const buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    setValue(output, buffer, "*");
    return done.status === null ? -1 : done.status;
});
// clang-format on

}  // namespace

ProcessResult RunShell(const std::string& command) {
    ProcessResult result;
    char* output = nullptr;
    result.exitCode = NodeRunShell(command.c_str(), &output);
    if (output) result.output = output;
    // The JavaScript side took this buffer with _malloc, so it is freed here once copied.
    std::free(output);
    return result;
}

}  // namespace bf::test
