#include "platform/runtime/stack_trace.h"

#include <emscripten.h>
#include <unistd.h>

#include <vector>

namespace bf {

std::string StackTraceText(int skip) {
    const int flags = EM_LOG_C_STACK | EM_LOG_JS_STACK;
    const int size = emscripten_get_callstack(flags, nullptr, 0);
    if (size <= 0) return "(no stack trace)";
    std::vector<char> text(static_cast<std::size_t>(size));
    emscripten_get_callstack(flags, text.data(), size);
    std::string all(text.data());
    // The browser names its own frames first; this function's and the caller's skipped ones follow.
    std::size_t at = 0;
    for (int i = 0; i < skip + 1 && at != std::string::npos; ++i) at = all.find('\n', at + 1);
    return at == std::string::npos ? all : all.substr(at + 1);
}

void WriteStackTrace(int fd) {
    const std::string text = StackTraceText(1);
    if (::write(fd, text.data(), text.size()) < 0) return;
}

void PrepareStackTraces() {}

}  // namespace bf
