#include "app/window_loop.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>

#include "app/idle_frames.h"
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
    double last = 0;      // seconds
    bool paused = false;  // no animation frames asked for until WakePageLoop
    long timer = 0;       // the timeout that ends the pause
};

PageLoop* g_Loop = nullptr;

void Poll(void*);

// One step; how long the loop may then wait (0: it must go on).
double StepOnce(PageLoop& loop) {
    bool quit = false;
    Display::PumpEvents(quit);
    const double now = emscripten_get_now() / 1000.0;
    const double real = now - loop.last;
    loop.last = now;
    const long drawn = loop.runtime->Service<RenderSystem>().FramesDrawn();
    loop.runtime->Step(static_cast<float>(std::clamp(real, 0.0, 1.0 / 3.0)));
    return IdleWait(*loop.runtime, drawn, 1.0 / 60);
}

void WaitFor(PageLoop& loop, double idle) {
    loop.paused = true;
    loop.timer = emscripten_set_timeout(Poll, idle * 1000, nullptr);
}

// One animation frame: the browser paces it and pauses it while the page is hidden. A frame that
// changed nothing pauses the loop, as the desktop window sleeps: a page that draws nothing new
// asks for no frames until an input, a visibility change or a call from the page wakes it.
void Frame(void* arg) {
    auto* loop = static_cast<PageLoop*>(arg);
    if (const double idle = StepOnce(*loop); idle > 0) {
        emscripten_pause_main_loop();
        WaitFor(*loop, idle);
    }
}

// While paused the game is still stepped when its next timer is due (and a few times a second),
// from a timeout, so the browser draws no frame for it; a step that starts something moving
// asks for animation frames again.
void Poll(void*) {
    PageLoop& loop = *g_Loop;
    loop.paused = false;
    if (const double idle = StepOnce(loop); idle > 0) WaitFor(loop, idle);
    else emscripten_resume_main_loop();
}

}  // namespace

void WakeWindowLoop() {
    if (!g_Loop || !g_Loop->paused) return;
    g_Loop->paused = false;
    emscripten_clear_timeout(g_Loop->timer);
    emscripten_resume_main_loop();
}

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
    g_Loop = new PageLoop{&runtime, emscripten_get_now() / 1000.0};
    emscripten_set_main_loop_arg(Frame, g_Loop, 0, true);
    return 0;
}

}  // namespace bf

// Called by the site's pre-script on every input, resize and visibility change: a paused loop
// asks for frames again.
extern "C" EMSCRIPTEN_KEEPALIVE void BfWake() { bf::WakeWindowLoop(); }
