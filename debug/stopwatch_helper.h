// Timing and memory lines for finding slow or hungry code by hand: wrap it in a Begin/End pair.
// Memory is the process's resident size (what the system gives it), read from /proc/self/statm.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace bf {

class StopwatchHelper {
public:
    static inline std::optional<std::chrono::steady_clock::time_point> m_Stopwatch;
    static inline std::string functionName;
    static inline std::int64_t lastMemorySize = 0;  // bytes

    static void BeginMeasure(const std::string& name);
    // Writes "NAME took N ms" (whole milliseconds) and stops the stopwatch.
    static void EndMeasure();
    static void BeginMeasureMemory();
    // Writes "NAME: N KiB. Current memory: BYTES": the growth since the begin, rounded toward zero.
    static void EndMeasureMemory();

    // The resident size in bytes; 0 when the system does not say.
    static std::int64_t CurrentMemory();
    // The lines, as EndMeasure and EndMeasureMemory write them.
    static std::string TookLine(const std::string& name, std::chrono::steady_clock::duration elapsed);
    static std::string MemoryLine(const std::string& name, std::int64_t before, std::int64_t now);
};

}  // namespace bf
