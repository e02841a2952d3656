#include "app/window_loop.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/input/input_system.h"
#include "platform/render/display.h"
#include "platform/render/renderer2d.h"
#include "platform/runtime/log.h"
#include "platform/screens/screen_manager.h"
#include "platform/ui/ui_system.h"

namespace bf {
namespace {

struct PageLoop {
    Runtime* runtime = nullptr;
    double last = 0;  // seconds
};

// One animation frame: the browser paces it and pauses it while the page is hidden.
void Frame(void* arg) {
    auto* loop = static_cast<PageLoop*>(arg);
    bool quit = false;
    Display::PumpEvents(quit);
    const double now = emscripten_get_now() / 1000.0;
    const double real = now - loop->last;
    loop->last = now;
    loop->runtime->Step(static_cast<float>(std::clamp(real, 0.0, 1.0 / 3.0)));
}

}  // namespace

int RunWindowLoop(Runtime& runtime) {
    if (!Display::IsOpen()) {
        Log::Error("RunWindowLoop: no display is open");
        return 1;
    }
    runtime.Service<RenderSystem>();
    runtime.Service<InputSystem>();
    runtime.Service<UiSystem>();
    Display::OnBackKey().Subscribe(&runtime, [] { ScreenManager::Instance().HandleBackKey(); });
    // Lives as long as the page.
    auto* loop = new PageLoop{&runtime, emscripten_get_now() / 1000.0};
    emscripten_set_main_loop_arg(Frame, loop, 0, true);
    return 0;
}

}  // namespace bf
