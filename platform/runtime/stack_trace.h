// The current call stack as text for crash reports: execinfo on the desktop
// (stack_trace_native.cpp), the browser's own stack in a page (stack_trace_web.cpp).
#pragma once

#include <string>

namespace bf {

// One frame a line, the innermost `skip` frames left out.
std::string StackTraceText(int skip);
// The same onto a file descriptor, allocating nothing on the desktop (a signal handler's use).
void WriteStackTrace(int fd);
// The desktop's unwinder loads (and allocates) on first use: done here, before any handler needs it.
void PrepareStackTraces();

}  // namespace bf
