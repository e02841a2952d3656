/*
 * Checks the line formatters with fixed numbers, then takes a real measurement and catches its
 * lines from the log. The name given to BeginMeasure labels the memory line too, and an end
 * without a running measurement only logs a notice.
 */
#include "debug/stopwatch_helper.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "platform/runtime/log.h"

namespace bf {
namespace {

TEST(StopwatchHelperTest, LinesUseWholeMillisecondsAndWholeKibTowardZero) {
    using namespace std::chrono;
    EXPECT_EQ(StopwatchHelper::TookLine("Deal", microseconds(12999)), "Deal took 12 ms");
    EXPECT_EQ(StopwatchHelper::MemoryLine("Deal", 4096, 4096 + 2047), "Deal: 1 KiB. Current memory: 6143");
    EXPECT_EQ(StopwatchHelper::MemoryLine("Deal", 8192, 8192 - 1023), "Deal: 0 KiB. Current memory: 7169");
    // -3000 / 1024 is about -2.9 and is cut to -2, where rounding down would give -3. The current
    // size stays in bytes.
    EXPECT_EQ(StopwatchHelper::MemoryLine("Deal", 8192, 8192 - 3000), "Deal: -2 KiB. Current memory: 5192");
}

TEST(StopwatchHelperTest, AMeasuredBlockWritesItsLinesWithTheRealResidentSize) {
    std::vector<std::string> lines;
    Log::OnLine().Subscribe(&lines, [&](LogLevel, const std::string& line) { lines.push_back(line); });
    StopwatchHelper::BeginMeasure("Fill");
    StopwatchHelper::BeginMeasureMemory();
    // Touch 8 MiB so the resident size grows for certain.
    std::vector<char> block(8 << 20);
    for (std::size_t i = 0; i < block.size(); i += 4096) block[i] = 1;
    StopwatchHelper::EndMeasure();
    StopwatchHelper::EndMeasureMemory();
    StopwatchHelper::EndMeasure();  // a second end: nothing to stop
    // The subscription holds a reference to lines, so it has to end before that vector goes out of
    // scope.
    Log::OnLine().UnsubscribeAll(&lines);

    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("Fill took [0-9]+ ms"))) << lines[0];
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[1], m, std::regex("Fill: (-?[0-9]+) KiB. Current memory: ([0-9]+)"))) << lines[1];
    // The bound is 1 MiB below the block's size, which leaves room for other memory given back
    // meanwhile.
    EXPECT_GE(std::stoll(m[1]), 7 * 1024);
    EXPECT_GT(std::stoll(m[2]), 8 << 20);
    EXPECT_EQ(lines[2], "StopwatchHelper: EndMeasure without BeginMeasure");
    // Reading the block after the measurement keeps its writes in use.
    EXPECT_GT(block[4096], 0);
}

}  // namespace
}  // namespace bf
