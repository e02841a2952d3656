// Clamped list access and the seeded shuffle the batches rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "base/function_helper.h"
#include "tests/profile/profile_fixture.h"

namespace bf::test {
namespace {

// Pins down the fallback rules of FunctionHelper: what an out-of-range index or a missing key
// gives back, when that is logged, and how many random draws a shuffle spends. Misses are checked
// through the log lines the fixture collects, the shuffle by replaying it from a restored
// generator.
class FunctionHelperTest : public ProfileFixture {};

TEST_F(FunctionHelperTest, IndexOrHighest) {
    const std::vector<int> list{10, 20, 30};
    struct Case {
        int index;
        bool showError;
        int expected;
        bool logged;
    };
    // An index past the end falls back to the last entry and a negative one to the first, so 3
    // gives 30 and -1 gives 10. The flag decides about the logging alone: 7 still gives 30,
    // silently.
    const Case cases[] = {{0, true, 10, false}, {2, true, 30, false}, {3, true, 30, true},
                          {-1, true, 10, true}, {7, false, 30, false}};
    for (const auto& c : cases) {
        lines.clear();
        EXPECT_EQ(FunctionHelper::GetIndexOrHighest(list, c.index, c.showError, -5), c.expected) << c.index;
        EXPECT_EQ(Logged(LogLevel::Error, "Error: array out of bound, index " + std::to_string(c.index)), c.logged) << c.index;
    }
    EXPECT_EQ(FunctionHelper::GetIndexOrHighest(std::vector<int>{}, 0, true, -5), -5);
    EXPECT_EQ(FunctionHelper::GetIndexOrHighest(std::array<int, 2>{4, 8}, 9, false, 0), 8);
}

TEST_F(FunctionHelperTest, DictionaryMissIsLogged) {
    OrderedDict<int, std::string> map{{3, "three"}};
    EXPECT_EQ(*FunctionHelper::GetDict(map, 3, true), "three");
    EXPECT_EQ(FunctionHelper::GetDict(map, 4, true), nullptr);
    EXPECT_TRUE(Logged(LogLevel::Error, "Error: dictionary does not contain index 4"));
}

TEST_F(FunctionHelperTest, ShuffleDrawsOncePerEntryButTheLastAndReplaysFromSeedAndSteps) {
    std::vector<int> list(12);
    std::iota(list.begin(), list.end(), 0);
    SeededRandom rnd(777);
    rnd.Next(0, 5);  // a state part-way through a game
    auto first = list;
    FunctionHelper::Shuffle(first, &rnd);
    EXPECT_EQ(rnd.Steps(), 1 + 11);
    EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), list.begin()));
    EXPECT_NE(first, list);

    auto second = list;
    FunctionHelper::Shuffle(second, &rnd);
    SeededRandom restored;
    // 12 steps are the single Next plus the 11 draws of the first shuffle, which is where the
    // generator stood when it began on second.
    restored.Restore(777, 12);
    auto again = list;
    FunctionHelper::Shuffle(again, &restored);
    EXPECT_EQ(again, second);

    std::vector<int> one{5};
    FunctionHelper::Shuffle(one);  // a generator of its own; nothing to swap
    EXPECT_EQ(one, std::vector<int>{5});
}

}  // namespace
}  // namespace bf::test
