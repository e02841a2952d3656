#include "app/window_loop.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>

#include "app/idle_frames.h"
#include "platform/input/input_system.h"
#include "platform/render/display.h"
#include "platform/render/renderer2d.h"
#include "platform/runtime/log.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui_system.h"

namespace bf {
namespace {

struct PageLoop {
    Runtime* runtime = nullptr;
    double last = 0;      // seconds
    bool framing = true;  // the browser's animation frames drive the loop
    long timer = 0;       // a step waiting in a timeout, or 0
};

PageLoop* g_Loop = nullptr;

// clang-format off
EM_JS(int, PageHidden, (), { return document.hidden ? 1 : 0; });
// clang-format on

// One step; how long the loop may then wait (0: it must go on).
double StepOnce(PageLoop& loop) {
    bool quit = false;
    Display::PumpEvents(quit);
    const double now = emscripten_get_now() / 1000.0;
    const double real = now - loop.last;
    loop.last = now;
    const long drawn = loop.runtime->Service<RenderSystem>().FramesDrawn();
    loop.runtime->Step(static_cast<float>(std::clamp(real, 0.0, 1.0 / 3.0)));
    // A browser tells of a pad's buttons only when asked, at each step: while a pad is plugged in
    // the loop keeps its frames, or a short press between two idle steps would be lost.
    if (Display::PadCount() > 0) return 0;
    return IdleWait(*loop.runtime, drawn, 1.0 / 60);
}

void Frames(PageLoop& loop, bool on) {
    if (loop.framing == on) return;
    loop.framing = on;
    if (on) emscripten_resume_main_loop();
    else emscripten_pause_main_loop();
}

void Poll(void*);

// What drives the next step. Animation frames while something changes on a visible page, as the
// desktop window runs. A still page asks for no frames (no frame drawn, no WebGL call): its next
// step comes from a timeout when the game's next timer is due, a few times a second at most, or
// sooner from an input, a visibility change or a call from the page (WakeWindowLoop). A hidden
// page is left as a closed window is (the game saved when it was hidden, LeaveApp) and steps no
// more until it is shown again.
void Schedule(PageLoop& loop, double idle) {
    const bool hidden = PageHidden() != 0;
    Frames(loop, idle == 0 && !hidden);
    if (idle > 0 && !hidden) loop.timer = emscripten_set_timeout(Poll, idle * 1000, nullptr);
}

void Frame(void* arg) { Schedule(*static_cast<PageLoop*>(arg), StepOnce(*static_cast<PageLoop*>(arg))); }

void Poll(void*) {
    g_Loop->timer = 0;
    Schedule(*g_Loop, StepOnce(*g_Loop));
}

}  // namespace

void WakeWindowLoop() {
    if (!g_Loop) return;
    if (g_Loop->timer) emscripten_clear_timeout(g_Loop->timer);
    g_Loop->timer = 0;
    Schedule(*g_Loop, 0);
}

int RunWindowLoop(Runtime& runtime) {
    if (!Display::IsOpen()) {
        Log::Error("RunWindowLoop: no display is open");
        return 1;
    }
    runtime.Service<RenderSystem>();
    runtime.Service<InputSystem>();
    runtime.Service<UiSystem>();
    // Keys and pads: the focus of the screens, and the back key (Escape, a pad's B).
    runtime.Service<FocusSystem>();
    // Lives as long as the page.
    g_Loop = new PageLoop{&runtime, emscripten_get_now() / 1000.0};
    emscripten_set_main_loop_arg(Frame, g_Loop, 0, true);
    return 0;
}

}  // namespace bf

// Called by the site's pre-script on every input, resize and visibility change: a paused loop
// asks for frames again.
extern "C" EMSCRIPTEN_KEEPALIVE void BfWake() { bf::WakeWindowLoop(); }
