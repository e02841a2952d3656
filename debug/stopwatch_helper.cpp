/*
 * Logs how long a stretch of code took and how far the process's resident memory grew over it. The
 * start time, name and first size are static, so one measurement runs at a time and a second
 * BeginMeasure replaces the first. BeginMeasure alone sets the name, so a memory line carries the
 * name of the latest timed stretch.
 */
#include "debug/stopwatch_helper.h"

#include <unistd.h>

#include <sstream>

#include <fmt/format.h>

#include "platform/runtime/log.h"
#include "platform/storage/files.h"

namespace bf {

void StopwatchHelper::BeginMeasure(const std::string& name) {
    functionName = name;
    m_Stopwatch = std::chrono::steady_clock::now();
}

void StopwatchHelper::EndMeasure() {
    if (!m_Stopwatch) return Log::Warning("StopwatchHelper: EndMeasure without BeginMeasure");
    Log::Info(TookLine(functionName, std::chrono::steady_clock::now() - *m_Stopwatch));
    m_Stopwatch.reset();
}

void StopwatchHelper::BeginMeasureMemory() { lastMemorySize = CurrentMemory(); }

void StopwatchHelper::EndMeasureMemory() { Log::Info(MemoryLine(functionName, lastMemorySize, CurrentMemory())); }

std::int64_t StopwatchHelper::CurrentMemory() {
    // Two numbers in pages: the whole size, then the resident part.
    const FileRead statm = ReadRegularFile("/proc/self/statm", 4096);
    std::istringstream numbers(statm.bytes);
    std::int64_t size = 0, resident = 0;
    if (!(numbers >> size >> resident)) return 0;
    // The file counts pages: 1,500 resident pages of 4,096 bytes give 6,144,000 bytes.
    return resident * static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
}

std::string StopwatchHelper::TookLine(const std::string& name, std::chrono::steady_clock::duration elapsed) {
    return fmt::format("{0} took {1} ms", name, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::string StopwatchHelper::MemoryLine(const std::string& name, std::int64_t before, std::int64_t now) {
    return fmt::format("{0}: {1} KiB. Current memory: {2}", name, (now - before) / 1024, now);
}

}  // namespace bf
