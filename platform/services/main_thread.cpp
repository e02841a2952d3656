/*
 * Runs closures on the main thread in the runtime's input phase. Other threads append to a
 * mutex-guarded queue they share, while delayed work sits in an unguarded list that only the main
 * thread may touch. The frame hook drains both, immediate work first and then what has fallen due.
 */
#include "platform/services/main_thread.h"

#include <algorithm>

namespace bf {

void MainThreadDispatcher::Queue::Post(std::function<void()> work) {
    std::lock_guard lock(m_Mutex);
    m_Work.push_back(std::move(work));
}

MainThreadDispatcher::MainThreadDispatcher() {
    Runtime::Current().AddPhaseHook(FramePhase::Input, this, [this] { RunPending(); });
}

MainThreadDispatcher::~MainThreadDispatcher() {
    if (Runtime::HasCurrent()) Runtime::Current().RemovePhaseHooks(this);
}

MainThreadDispatcher& MainThreadDispatcher::Instance() { return Runtime::Current().Service<MainThreadDispatcher>(); }

void MainThreadDispatcher::PostAfter(double seconds, std::function<void()> work) {
    m_Delayed.push_back({Time::RealTime() + std::max(0.0, seconds), std::move(work)});
}

void MainThreadDispatcher::RunPending() {
    std::vector<std::function<void()>> work;
    {
        // Swapping under the lock and running after it is released lets a closure call Post
        // without deadlocking on the non-recursive mutex.
        std::lock_guard lock(m_Queue->m_Mutex);
        work.swap(m_Queue->m_Work);
    }
    // Delayed work in the order it falls due; work may post more, which waits for a later frame.
    const double now = Time::RealTime();
    std::vector<Delayed> due;
    for (auto it = m_Delayed.begin(); it != m_Delayed.end();) {
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = m_Delayed.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) { return a.due < b.due; });
    for (auto& w : work) w();
    for (auto& d : due) d.work();
}

}  // namespace bf
