#include "app/window_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "app/idle_frames.h"
#include "app/leaving.h"
#include "platform/input/input_system.h"
#include "platform/render/display.h"
#include "platform/render/renderer2d.h"
#include "platform/runtime/log.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui_system.h"

namespace bf {
namespace {

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// $BF_FRAME_LOG names a file that gets one line per frame, for the whole-process benchmarks:
// when the frame began (monotonic seconds), its wall and process-CPU milliseconds.
class FrameLog {
public:
    FrameLog() {
        if (const char* path = std::getenv("BF_FRAME_LOG")) m_File = std::fopen(path, "w");
    }
    ~FrameLog() {
        if (m_File) std::fclose(m_File);
    }
    void Begin() {
        if (!m_File) return;
        m_Wall = Seconds(CLOCK_MONOTONIC);
        m_Cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    }
    void End() {
        if (!m_File) return;
        std::fprintf(m_File, "%.6f %.3f %.3f\n", m_Wall, (Seconds(CLOCK_MONOTONIC) - m_Wall) * 1e3,
                     (Seconds(CLOCK_PROCESS_CPUTIME_ID) - m_Cpu) * 1e3);
        std::fflush(m_File);
    }

private:
    std::FILE* m_File = nullptr;
    double m_Wall = 0, m_Cpu = 0;
};

}  // namespace

void WakeWindowLoop() {}

int RunWindowLoop(Runtime& runtime) {
    if (!Display::IsOpen()) {
        Log::Error("RunWindowLoop: no display is open");
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    // The systems that must see the first frame's events and draw it.
    runtime.Service<RenderSystem>();
    runtime.Service<InputSystem>();
    runtime.Service<UiSystem>();
    // Keys and pads: the focus of the screens, and the back key (Escape, a pad's B).
    runtime.Service<FocusSystem>();

    const double frame = 1.0 / std::max(Display::RefreshRate(), 30);
    auto last = Clock::now();
    bool quit = false;
    FrameLog log;
    RenderSystem& render = runtime.Service<RenderSystem>();
    bool trimWanted = false;  // frames were drawn since the allocator last gave pages back
    while (!quit) {
        const auto start = Clock::now();
        log.Begin();
        Display::PumpEvents(quit);
        if (quit || QuitSignal()) break;
        if (Display::Minimised()) {
            // Nothing to draw: wait for the window to come back without burning a core.
            Display::WaitForEvent(0.25);
            last = Clock::now();
            continue;
        }
        const double real = std::chrono::duration<double>(start - last).count();
        last = start;
        const long drawn = render.FramesDrawn();
        runtime.Step(static_cast<float>(std::clamp(real, 0.0, 1.0 / 3.0)));
        log.End();
        // Nothing changes: sleep until an event comes or the next wait ends.
        if (const double idle = IdleWait(runtime, drawn, frame); idle > 0) {
            if (trimWanted && ReturnFreedMemory()) trimWanted = false;
            Display::WaitForEvent(idle);
            continue;
        }
        trimWanted = true;
        // A frame held back for its pictures showed nothing: make the rest of them at once.
        if (render.FramesDrawn() == drawn && render.PicturesPending()) continue;
        // Vsync usually holds the present; when it does not, sleep out the rest of the frame.
        const double spent = std::chrono::duration<double>(Clock::now() - start).count();
        if (spent < frame * 0.9) std::this_thread::sleep_for(std::chrono::duration<double>(frame - spent));
    }
    return 0;
}

}  // namespace bf
