#include "app/idle_frames.h"

#include <algorithm>
#include <chrono>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/input/pointer.h"
#include "platform/render/renderer2d.h"
#include "platform/tween/tween.h"

namespace bf {
namespace {

constexpr double kIdlePoll = 0.1;

}  // namespace

double IdleWait(Runtime& runtime, long framesDrawnBefore, double frameSeconds) {
    const TimeState& t = runtime.time;
    const double wake = runtime.Scheduler().SecondsToNextWake(t.time, t.realtimeSinceStartup, t.timeScale);
    const RenderSystem& render = runtime.Service<RenderSystem>();
    const bool still = render.FramesDrawn() == framesDrawnBefore && !render.PicturesPending() &&
                       runtime.Service<TweenService>().ActiveCount() == 0 && !Input::GetMouseButton(0);
    return still && wake > frameSeconds ? std::min(wake, kIdlePoll) : 0;
}

bool ReturnFreedMemory() {
#ifdef __GLIBC__
    // glibc gives back only the top of its heap on free; what a screen freed in the middle stays
    // resident (about 5 MB after the game screen opens at 1080 x 2340) until trimmed.
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last{};
    const auto now = Clock::now();
    if (now - last < std::chrono::seconds(1)) return false;
    last = now;
    malloc_trim(0);
#endif
    return true;
}

}  // namespace bf
