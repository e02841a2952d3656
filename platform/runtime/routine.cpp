/*
 * Runs coroutines from their eager first step to their end. Each wait first passes through
 * Suspending and then parks the routine's state in a heap or list; the frame phases take states
 * out again and hand them to Resume. The state is shared and outlives the coroutine frame, so
 * queues hold weak references and a stale entry is simply dropped. Finishing and stopping both
 * mark the state done, pass its waiters on and remove it from the live list.
 */
#include "platform/runtime/routine.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"

namespace bf {
namespace {
RoutineScheduler& Scheduler() { return Runtime::Current().Scheduler(); }
// Packs index and generation into one key: index 2, generation 5 gives 0x200000005. A new
// generation at the same index is counted apart.
std::uint64_t OwnerKey(Handle owner) { return std::uint64_t{owner.index} << 32 | owner.generation; }
}  // namespace

Routine Routine::promise_type::get_return_object() {
    state->frame = std::coroutine_handle<promise_type>::from_promise(*this);
    // The first step does not go through Resume, so the flag is set here; without it, a routine
    // stopping itself before its first wait would free the frame it is executing in.
    state->running = true;  // the eager first step
    Scheduler().Register(state);
    return Routine(state);
}

void Routine::promise_type::SetOwner(const Object& owner) { Scheduler().SetOwner(*state, owner.GetHandle()); }

// Logging swallows the exception, so the routine goes on to its final suspend and its waiters
// resume as after a normal end.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception("Routine failed: {}", e.what());
    } catch (...) {
        Log::Exception("Routine failed with an unknown exception");
    }
}

void Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    auto state = h.promise().state;  // keep it past the frame
    state->running = false;
    state->frame = nullptr;
    // Destroying the frame runs the destructors of its parameters and also frees this awaiter, so
    // only the local state is used afterwards.
    h.destroy();
    Scheduler().OnFinished(*state);
}

// When Suspending returns false the frame is gone, and this awaiter with it, so no member may be
// read on that path.
void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    if (Scheduler().Suspending(h.promise().state)) Scheduler().AddGameWait(h.promise().state, Runtime::Current().time.time + seconds);
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    if (Scheduler().Suspending(h.promise().state)) Scheduler().AddRealWait(h.promise().state, Runtime::Current().time.realtimeSinceStartup + seconds);
}
void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    if (Scheduler().Suspending(h.promise().state)) Scheduler().AddNextFrame(h.promise().state);
}
void WaitForEndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    if (Scheduler().Suspending(h.promise().state)) Scheduler().AddEndOfFrame(h.promise().state);
}
void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    if (Scheduler().Suspending(h.promise().state)) Scheduler().AddWaitUntil(h.promise().state, condition);
}

// Only a target that is not yet done gets here, because await_ready lets the others straight
// through. Its waiter list keeps the awaiting state alive.
void Routine::await_suspend(std::coroutine_handle<promise_type> awaiting) const {
    if (Scheduler().Suspending(awaiting.promise().state)) m_State->waiters.push_back(awaiting.promise().state);
}

// Takes the pointer by value because Stop may free the frame holding the promise's own copy. The
// running flag is cleared first, or Stop would merely defer again.
bool RoutineScheduler::Suspending(std::shared_ptr<detail::RoutineState> s) {
    s->running = false;
    if (!s->stopRequested) return true;
    Stop(s);
    return false;
}

RoutineScheduler::~RoutineScheduler() {
    auto live = std::move(m_Live);
    for (auto& s : live) {
        if (s->frame && !s->running) {
            // Routine handles can outlive the scheduler, so the state must read as done and
            // frameless before the frame goes.
            auto frame = s->frame;
            s->frame = nullptr;
            s->done = true;
            frame.destroy();
        }
    }
}

void RoutineScheduler::Register(const std::shared_ptr<detail::RoutineState>& s) {
    s->id = m_NextId++;
    m_Live.push_back(s);
    // An owner set by the promise constructor arrives before registration, when SetOwner skips the
    // count, so it is counted here.
    if (s->hasOwner) ++m_OwnedCounts[OwnerKey(s->owner)];
}

void RoutineScheduler::SetOwner(detail::RoutineState& s, Handle owner) {
    const bool live = s.id != 0 && !s.done;  // registered and not yet forgotten
    if (live && s.hasOwner) Disown(s.owner);
    s.owner = owner;
    s.hasOwner = true;
    if (live) ++m_OwnedCounts[OwnerKey(owner)];
}

// Erasing the entry at zero is what lets StopAllOwnedBy leave early on a missing key.
void RoutineScheduler::Disown(Handle owner) {
    auto it = m_OwnedCounts.find(OwnerKey(owner));
    if (it != m_OwnedCounts.end() && --it->second <= 0) m_OwnedCounts.erase(it);
}

void RoutineScheduler::AddGameWait(const std::shared_ptr<detail::RoutineState>& s, double wake) {
    m_GameWaits.push({wake, m_Seq++, s});
}
void RoutineScheduler::AddRealWait(const std::shared_ptr<detail::RoutineState>& s, double wake) {
    m_RealWaits.push({wake, m_Seq++, s});
}
void RoutineScheduler::AddNextFrame(const std::shared_ptr<detail::RoutineState>& s) { m_NextFrame.push_back(s); }
void RoutineScheduler::AddEndOfFrame(const std::shared_ptr<detail::RoutineState>& s) { m_EndOfFrame.push_back(s); }
void RoutineScheduler::AddWaitUntil(const std::shared_ptr<detail::RoutineState>& s, std::function<bool()> c) {
    m_Conditions.push_back({s, std::move(c)});
}

void RoutineScheduler::ResumeHeap(TimedHeap& heap, double now, uint64_t phaseStart) {
    // Waits added during this phase (a zero wait, say) belong to the next frame.
    while (!heap.empty() && heap.top().wake <= now && heap.top().seq < phaseStart) {
        // The state is locked before the pop, which destroys the top entry, and popped before
        // Resume, which may push a new wait onto this heap.
        auto state = heap.top().state.lock();
        heap.pop();
        if (state) Resume(state);
    }
}

void RoutineScheduler::ResumeDue(double gameTime, double realTime) {
    // One mark serves both heaps, so a real-time wait added by a routine woken from the game heap
    // is held back too.
    const uint64_t phaseStart = m_Seq;
    ResumeHeap(m_GameWaits, gameTime, phaseStart);
    ResumeHeap(m_RealWaits, realTime, phaseStart);

    // Taken into a local, so a routine resumed by this loop that waits for another frame is not
    // picked up by it again.
    auto nextFrame = std::move(m_NextFrame);
    m_NextFrame.clear();
    for (auto& w : nextFrame)
        if (auto s = w.lock()) Resume(s);

    auto conditions = std::move(m_Conditions);
    m_Conditions.clear();
    for (auto& c : conditions) {
        auto s = c.state.lock();
        // A stopped routine's condition must not be called, since what it captured by reference
        // may have gone with the frame.
        if (!s || s->done) continue;
        if (c.condition()) Resume(s);
        else m_Conditions.push_back(std::move(c));
    }
}

double RoutineScheduler::SecondsToNextWake(double gameTime, double realTime, float timeScale) const {
    if (!m_NextFrame.empty() || !m_Ready.empty() || !m_EndOfFrame.empty()) return 0;
    double next = std::numeric_limits<double>::infinity();
    if (!m_RealWaits.empty()) next = std::min(next, m_RealWaits.top().wake - realTime);
    // Game seconds are converted to real ones: 3 seconds left at scale 0.5 take 6. At scale 0 game
    // waits cannot end, so they are left out.
    if (!m_GameWaits.empty() && timeScale > 0) next = std::min(next, (m_GameWaits.top().wake - gameTime) / timeScale);
    return std::max(next, 0.0);
}

void RoutineScheduler::ResumeEndOfFrame() {
    auto waits = std::move(m_EndOfFrame);
    m_EndOfFrame.clear();
    for (auto& w : waits)
        if (auto s = w.lock()) Resume(s);
}

void RoutineScheduler::Resume(const std::shared_ptr<detail::RoutineState>& s) {
    if (s->done || !s->frame || s->running) return;
    // A routine whose owner no longer exists is stopped instead of being resumed into code that
    // would use it.
    if (s->hasOwner && !Object::Resolve(s->owner)) {
        Stop(s);
        return;
    }
    s->running = true;
    s->frame.resume();
    s->running = false;
    // Catches a routine that stopped itself and then suspended on something that does not call
    // Suspending.
    if (s->stopRequested && !s->done) Stop(s);
    DrainReady();
}

void RoutineScheduler::DrainReady() {
    while (!m_Ready.empty()) {
        // Resumed waiters can finish and queue waiters of their own, so batches are taken until
        // none is left.
        auto ready = std::move(m_Ready);
        m_Ready.clear();
        for (auto& w : ready)
            if (auto s = w.lock()) Resume(s);
    }
}

void RoutineScheduler::OnFinished(detail::RoutineState& s) {
    s.done = true;
    for (auto& w : s.waiters) m_Ready.push_back(w);
    s.waiters.clear();
    Forget(s);
}

void RoutineScheduler::Stop(std::shared_ptr<detail::RoutineState> s) {
    if (!s || s->done) return;
    if (s->running) {  // stopped from inside itself: freed once it has suspended
        s->stopRequested = true;
        return;
    }
    // The state is marked done and forgotten before the frame is destroyed, so a destructor in the
    // frame that stops this routine again returns at the top. The by-value pointer keeps the state
    // alive once the live list drops it.
    s->done = true;
    // Waiters of a stopped routine go on at the next frame.
    for (auto& w : s->waiters) m_NextFrame.push_back(w);
    s->waiters.clear();
    Forget(*s);
    if (auto frame = s->frame) {
        s->frame = nullptr;
        frame.destroy();
    }
}

void RoutineScheduler::StopAllOwnedBy(Handle owner) {
    // Asked for every component that is disabled or destroyed; most own no routine.
    if (!m_OwnedCounts.contains(OwnerKey(owner))) return;
    // Collected first because Stop reorders and shrinks the live list through Forget.
    std::vector<std::shared_ptr<detail::RoutineState>> owned;
    for (auto& s : m_Live)
        if (s->hasOwner && s->owner == owner) owned.push_back(s);
    for (auto& s : owned) Stop(s);
}

void RoutineScheduler::Forget(detail::RoutineState& s) {
    auto it = std::find_if(m_Live.begin(), m_Live.end(), [&](const auto& p) { return p.get() == &s; });
    if (it != m_Live.end()) {
        if (s.hasOwner) Disown(s.owner);
        // Swap and pop, so order is not kept: removing 2 from [1, 2, 3, 4] leaves [1, 4, 3]. A
        // second call finds nothing and leaves the owner count alone.
        std::swap(*it, m_Live.back());
        m_Live.pop_back();
    }
}

size_t RoutineScheduler::LiveCount() const { return m_Live.size(); }

}  // namespace bf
