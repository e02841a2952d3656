// Cost of resuming routines and of advancing tweens, per frame.
#include <benchmark/benchmark.h>

#include "platform/runtime/runtime.h"
#include "platform/tween/tween.h"

namespace bf {
namespace {

struct Ticker : Component {
    Routine Tick();
};

Routine Ticker::Tick() {
    for (;;) co_await NextFrame();
}

struct Waiter : Component {
    Routine Wait();
};

Routine Waiter::Wait() {
    // Every waiter starts in the same frame, and 0.05 s is about three steps of 1/60 s, so the
    // waiters fall due together and the steps between pay only for keeping them waiting.
    for (;;) co_await WaitForSeconds(0.05f);
}

void BM_RoutineResumeEveryFrame(benchmark::State& state) {
    Runtime runtime;
    for (int i = 0; i < state.range(0); ++i) CreateGameObject("t")->AddComponent<Ticker>()->Tick();
    for (auto _ : state) runtime.Step(1 / 60.f);
    // Each step resumes every ticker once, so items per second is the rate of single resumptions.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutineResumeEveryFrame)->Arg(10)->Arg(100)->Arg(1000);

void BM_TimedWaitHeap(benchmark::State& state) {
    Runtime runtime;
    for (int i = 0; i < state.range(0); ++i) CreateGameObject("w")->AddComponent<Waiter>()->Wait();
    for (auto _ : state) runtime.Step(1 / 60.f);
    // Items count the waiters held per step, not the resumptions, which come only about every
    // third step.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TimedWaitHeap)->Arg(100)->Arg(1000);

void BM_TweenUpdate(benchmark::State& state) {
    Runtime runtime;
    std::vector<GameObject*> objects;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = CreateGameObject("o");
        // At 1/60 s a step, 1e6 s is 60 million steps, and the loops are endless, so no tween
        // finishes and the load stays constant.
        Tweens::Move(o->transform, {10, 10}, 1e6f).SetLoops(-1);
        objects.push_back(o);
    }
    for (auto _ : state) runtime.Step(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenUpdate)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace bf
