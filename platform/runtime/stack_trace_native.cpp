/*
 * Captures the desktop call stack with execinfo into fixed arrays, 48 frames deep for the text and
 * 64 for the descriptor.
 */
#include "platform/runtime/stack_trace.h"

#include <execinfo.h>

#include <cstdlib>

namespace bf {

std::string StackTraceText(int skip) {
    void* frames[48];
    const int count = ::backtrace(frames, 48);
    char** symbols = ::backtrace_symbols(frames, count);
    if (!symbols) return "(no stack trace)";
    std::string text;
    // This function is one more frame to leave out.
    for (int i = skip + 1; i < count; ++i) text += std::string(symbols[i]) + "\n";
    // The strings live inside this one malloc'd block, so they are copied first and freed
    // together.
    std::free(symbols);
    return text;
}

void WriteStackTrace(int fd) {
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
}

void PrepareStackTraces() {
    void* frame[1];
    ::backtrace(frame, 1);
}

}  // namespace bf
