// When a window may stop stepping: both window loops (the desktop's, the page's) ask this after
// each step, so "nothing changes" means the same on every platform.
#pragma once

#include "platform/runtime/runtime.h"

namespace bf {

// How long the loop may wait for an event before it steps again, or 0 when it must go on: a frame
// that showed nothing new (the frames drawn still `framesDrawnBefore`), with nothing moving, no
// pointer held and no routine due within `frameSeconds`, may wait until the next routine is due,
// at most a tenth of a second, so conditions and frame-driven code still run a few times a second.
double IdleWait(Runtime& runtime, long framesDrawnBefore, double frameSeconds);

// Called while a window is still after drawing: the pages the allocator holds free (a closed
// screen's objects, texts and documents) go back to the system, at most once a second; false
// when it is too soon (ask again on a later still step). Nothing where the C library cannot.
bool ReturnFreedMemory();

}  // namespace bf
