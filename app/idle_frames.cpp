#include "app/idle_frames.h"

#include <algorithm>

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

}  // namespace bf
