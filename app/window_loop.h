// Window mode: runs frames at the display's refresh until the window is closed or a quit signal
// arrives (app/leaving.h). In a browser
// the page's animation frames drive it instead (window_loop_web.cpp).
#pragma once

#include "platform/runtime/runtime.h"

namespace bf {

// Needs an open display (Display::Open). Real frame time drives the clock (clamped to 1/3 s
// after a stall); the loop sleeps instead of spinning when vsync does not pace it, the window is
// minimised or nothing changes (idle_frames.h). The back key (Escape, Android back) goes to the screen stack. Returns 0 on a
// clean close, 1 without a display. In a browser it never returns: the page keeps the game (and
// `runtime`, so keep it off the stack) until the tab is closed.
int RunWindowLoop(Runtime& runtime);

// The page's loop pauses while nothing changes; a call from the page that changed the game
// outside a frame wakes it. The desktop's loop wakes on the window's own events: nothing to do.
void WakeWindowLoop();

}  // namespace bf
