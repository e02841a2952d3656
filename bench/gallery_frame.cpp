// Cost of one frame of the developer gallery offscreen: every widget on a screen canvas, a
// scroll view clipping its rows, world sprites through a camera and two particle bursts;
// the runtime's step (layout, widgets, particles) and the draw.
#include <benchmark/benchmark.h>


#include "platform/render/display.h"
#include "platform/screens/screen_manager.h"
#include "platform/ui/ui_system.h"
#include "ui/gallery_screen.h"

namespace bf {
namespace {

void BM_GalleryFrame(benchmark::State& state) {
    if (!Display::Open({true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))})) {
        state.SkipWithError("no display");
        return;
    }
    {
        Runtime runtime;
        RegisterGalleryScreen();
        ScreenManager::Load("Gallery");
        ScreenManager::Instance().Flush();
        // Past the first burst and every first rasterisation.
        for (int i = 0; i < 30; ++i) runtime.Step(1 / 60.f);
        RenderSystem::Current().Render(false);
        if (ScreenManager::Instance().SceneNames() != std::vector<std::string>{"Gallery"})
            state.SkipWithError("the gallery did not open");
        else
            for (auto _ : state) {
                runtime.Step(1 / 60.f);
                RenderSystem::Current().Render(false);
                benchmark::ClobberMemory();
            }
        state.counters["draw_calls"] = static_cast<double>(Draw2D::DrawCalls());
    }
    Display::Close();
}
BENCHMARK(BM_GalleryFrame)->Args({450, 800})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bf
