#include "app/window_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/input/input_system.h"
#include "platform/render/display.h"
#include "platform/render/renderer2d.h"
#include "platform/runtime/log.h"
#include "platform/screens/screen_manager.h"
#include "platform/ui/ui_system.h"

namespace bf {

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
    Display::OnBackKey().Subscribe(&runtime, [] { ScreenManager::Instance().HandleBackKey(); });

    const double frame = 1.0 / std::max(Display::RefreshRate(), 30);
    auto last = Clock::now();
    bool quit = false;
    while (!quit) {
        const auto start = Clock::now();
        Display::PumpEvents(quit);
        if (quit) break;
        if (Display::Minimised()) {
            // Nothing to draw: wait for the window to come back without burning a core.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = Clock::now();
            continue;
        }
        const double real = std::chrono::duration<double>(start - last).count();
        last = start;
        runtime.Step(static_cast<float>(std::clamp(real, 0.0, 1.0 / 3.0)));
        // Vsync usually holds the present; when it does not, sleep out the rest of the frame.
        const double spent = std::chrono::duration<double>(Clock::now() - start).count();
        if (spent < frame * 0.9) std::this_thread::sleep_for(std::chrono::duration<double>(frame - spent));
    }
    Display::OnBackKey().UnsubscribeAll(&runtime);
    return 0;
}

}  // namespace bf
