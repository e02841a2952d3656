/*
 * Runs a shell command on the desktop and gathers its exit code and output in a ProcessResult.
 */
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "tests/support/test_support.h"

namespace bf::test {

ProcessResult RunShell(const std::string& command) {
    ProcessResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    // A shell killed by a signal has no exit status, so it reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace bf::test
