/*
 * Checks that seeded random draws can be replayed from a seed and a step count, and that callback
 * lists keep their order and survive changes during a call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/callback_list.h"
#include "platform/runtime/random.h"

namespace bf {
namespace {

TEST(SeededRandom, EveryDrawIsOneStepWhateverTheRange) {
    SeededRandom a(1234);
    std::vector<int> drawn;
    // Includes an empty range, {5, 5}, and a reversed one, {7, 2}: both still use up a step.
    const int ranges[][2] = {{0, 10}, {5, 5}, {-3, 3}, {0, 1000000}, {7, 2}, {0, 2}};
    for (auto& r : ranges) drawn.push_back(a.Next(r[0], r[1]));
    EXPECT_EQ(a.Steps(), 6);
    // Replaying the count of draws restores the state, whatever ranges were used.
    SeededRandom b(0);
    // Three steps are skipped, so the next draw is the fourth, drawn[3].
    b.Restore(1234, 3);
    EXPECT_EQ(b.Next(0, 1000000), drawn[3]);
    // A reversed range returns its lower argument.
    EXPECT_EQ(b.Next(7, 2), 7);
    EXPECT_EQ(b.Next(0, 2), drawn[5]);
}

TEST(SeededRandom, StaysInsideHalfOpenRange) {
    SeededRandom r(7);
    for (int i = 0; i < 10000; ++i) {
        const int v = r.Next(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
    }
}

TEST(Random, SeededGeneralSourceRepeats) {
    Random::InitState(99);
    const int a = Random::Range(0, 1000);
    const float f = Random::Value();
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1000), a);
    EXPECT_EQ(Random::Value(), f);
}

struct Counter {
    std::vector<int>* out;
    int id;
    int Answer() {
        out->push_back(id);
        return id;
    }
};

TEST(CallbackList, InvokesInOrderYieldsLastAndUnsubscribesTheMatchingOne) {
    std::vector<int> calls;
    Counter a{&calls, 1}, b{&calls, 2};
    CallbackList<int()> list;
    EXPECT_TRUE(list.Empty());
    list.Subscribe(&a, &Counter::Answer);
    list.Subscribe(&b, &Counter::Answer);
    list.Subscribe(&a, &Counter::Answer);
    // With several subscribers the result is that of the last one called, here the second entry of
    // a.
    EXPECT_EQ(list.Invoke(), 1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
    list.Unsubscribe(&a, &Counter::Answer);  // the latest subscription of a
    calls.clear();
    EXPECT_EQ(list.Invoke(), 2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST(CallbackList, SubscriberMayUnsubscribeWhileInvoked) {
    CallbackList<void(int)> list;
    int seen = 0;
    list.Subscribe(&seen, [&](int v) {
        seen += v;
        // The callback removes itself while running; the second Invoke then finds no subscriber
        // and seen stays at 3.
        list.UnsubscribeAll(&seen);
    });
    list.Invoke(3);
    list.Invoke(3);
    EXPECT_EQ(seen, 3);
}

}  // namespace
}  // namespace bf
