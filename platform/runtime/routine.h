// Timed routines on C++20 coroutines. A routine starts at once and runs up to its first wait;
// the scheduler resumes it from heaps ordered by wake-up time (game time and real time), at
// the next frame, or at the end of the frame. A routine belongs to an owner component and is
// stopped with it; a stopped routine's frame is freed and never resumed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/runtime/handle.h"

namespace bf {

class Component;

namespace detail {

struct RoutineState {
    std::coroutine_handle<> frame;
    Handle owner;           // null handle = no owner
    bool hasOwner = false;
    bool done = false;      // finished or stopped
    bool running = false;   // inside resume()
    bool stopRequested = false;
    uint64_t id = 0;
    std::vector<std::shared_ptr<RoutineState>> waiters;
};

}  // namespace detail

class Routine {
public:
    struct promise_type {
        std::shared_ptr<detail::RoutineState> state = std::make_shared<detail::RoutineState>();

        promise_type() = default;
        // A member routine of a component is owned by that component from its first step.
        // (Lvalue parameters: GCC 12 deduces a forwarding reference to *this wrongly.)
        template <class First, class... Rest>
        explicit promise_type(First& first, Rest&...) {
            using Self = std::remove_cvref_t<First>;
            if constexpr (std::is_class_v<Self> && std::is_base_of_v<Component, Self>) {
                SetOwner(static_cast<const Object&>(first));
            }
        }

        Routine get_return_object();
        std::suspend_never initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

    private:
        void SetOwner(const Object& owner);
    };

    Routine() = default;

    bool IsNull() const { return !m_State; }
    // Finished or stopped (a null routine counts as done).
    bool Done() const { return !m_State || m_State->done; }
    bool Running() const { return !Done(); }
    explicit operator bool() const { return !IsNull(); }
    uint64_t Id() const { return m_State ? m_State->id : 0; }

    // co_await another routine: resumes when it has finished or been stopped.
    bool await_ready() const noexcept { return Done(); }
    void await_suspend(std::coroutine_handle<promise_type> awaiting) const;
    void await_resume() const noexcept {}

    const std::shared_ptr<detail::RoutineState>& State() const { return m_State; }

private:
    explicit Routine(std::shared_ptr<detail::RoutineState> s) : m_State(std::move(s)) {}
    std::shared_ptr<detail::RoutineState> m_State;
};

// Waits. Each is `co_await`ed inside a routine.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Resumes in the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Resumes after drawing, before objects marked for destruction go.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first routine phase where the condition holds (checked once a frame).
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Owns every live routine of one runtime and resumes them when their waits end.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void Register(const std::shared_ptr<detail::RoutineState>& s);
    void AddGameWait(const std::shared_ptr<detail::RoutineState>& s, double wakeTime);
    void AddRealWait(const std::shared_ptr<detail::RoutineState>& s, double wakeTime);
    void AddNextFrame(const std::shared_ptr<detail::RoutineState>& s);
    void AddEndOfFrame(const std::shared_ptr<detail::RoutineState>& s);
    void AddWaitUntil(const std::shared_ptr<detail::RoutineState>& s, std::function<bool()> condition);

    // Frame phases: due game and real waits, next-frame waits and conditions; then end of frame.
    void ResumeDue(double gameTime, double realTime);
    void ResumeEndOfFrame();

    void Stop(std::shared_ptr<detail::RoutineState> s);
    // The routine stops when the owner is disabled or destroyed.
    void SetOwner(detail::RoutineState& s, Handle owner);
    void StopAllOwnedBy(Handle owner);
    // Called by a finishing routine: its waiters resume right after it.
    void OnFinished(detail::RoutineState& s);
    // Every wait calls this as its routine suspends; false when the routine was stopped while
    // it ran, in which case its frame is already freed and the wait must not be scheduled.
    bool Suspending(std::shared_ptr<detail::RoutineState> s);

    size_t LiveCount() const;
    // Real seconds until a wait may end: 0 with next-frame waits pending, infinity with none.
    // Conditions are not counted; they are polled whenever a frame runs.
    double SecondsToNextWake(double gameTime, double realTime, float timeScale) const;

private:
    struct TimedWait {
        double wake;
        uint64_t seq;
        std::weak_ptr<detail::RoutineState> state;
        bool operator>(const TimedWait& o) const { return wake != o.wake ? wake > o.wake : seq > o.seq; }
    };
    using TimedHeap = std::priority_queue<TimedWait, std::vector<TimedWait>, std::greater<TimedWait>>;
    struct ConditionWait {
        std::weak_ptr<detail::RoutineState> state;
        std::function<bool()> condition;
    };

    void ResumeHeap(TimedHeap& heap, double now, uint64_t phaseStart);
    void Resume(const std::shared_ptr<detail::RoutineState>& s);
    void DrainReady();
    void Forget(detail::RoutineState& s);
    void Disown(Handle owner);

    uint64_t m_Seq = 0;
    uint64_t m_NextId = 1;
    TimedHeap m_GameWaits, m_RealWaits;
    std::vector<std::weak_ptr<detail::RoutineState>> m_NextFrame, m_EndOfFrame, m_Ready;
    std::vector<ConditionWait> m_Conditions;
    std::vector<std::shared_ptr<detail::RoutineState>> m_Live;
    std::unordered_map<std::uint64_t, int> m_OwnedCounts;  // live routines per owner
};

}  // namespace bf
