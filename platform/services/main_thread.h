// Work handed to the main thread: other threads post closures, and the runtime runs them in the
// input phase of the next frame. Also runs main-thread work after a delay of real time.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/runtime.h"

namespace bf {

class MainThreadDispatcher : public RuntimeService {
public:
    // The thread-safe end that other threads keep. Posting after the runtime has gone is
    // harmless: the work is simply never run.
    class Queue {
    public:
        void Post(std::function<void()> work);

    private:
        friend class MainThreadDispatcher;
        std::mutex m_Mutex;
        std::vector<std::function<void()>> m_Work;
    };

    MainThreadDispatcher();
    ~MainThreadDispatcher() override;

    // The dispatcher of the current runtime (made on first use).
    static MainThreadDispatcher& Instance();

    std::shared_ptr<Queue> SharedQueue() const { return m_Queue; }
    // From any thread.
    void Post(std::function<void()> work) { m_Queue->Post(std::move(work)); }
    // Main thread only: runs `work` in the first frame at least `seconds` of real time from now.
    void PostAfter(double seconds, std::function<void()> work);

    // Runs what is due now (each frame does this itself).
    void RunPending();

private:
    struct Delayed {
        double due;
        std::function<void()> work;
    };
    std::shared_ptr<Queue> m_Queue = std::make_shared<Queue>();
    std::vector<Delayed> m_Delayed;
};

}  // namespace bf
