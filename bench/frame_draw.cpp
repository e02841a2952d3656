// Cost of drawing a game-like frame offscreen: a 10 x 10 board of cells with blocks on half of
// them, three held pieces (30 blocks), a score label, a rich label and a button.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/render/display.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace bf {
namespace {

// The runtime is a member, so it is already constructed when the constructor body creates the
// first object, and it lives as long as the scene does.
struct Scene {
    Runtime runtime;

    Scene() {
        GameObject* cam = CreateGameObject("Main Camera");
        cam->transform.localPosition = {0, 0, -10};
        cam->AddComponent<Camera>()->orthographicSize = 6.4f;
        const char* colours[] = {"Red", "Green", "Blue", "Yellow", "Diamond"};
        // At this scale an image 128 pixels wide spans exactly one 0.63-unit cell.
        const float tile = 0.63f, ppu = 128 / tile;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // Subtracting 4.5 centres the ten columns on x = 0, from -2.835 to 2.835; row 0 is
                // the top one, at y = 3.835, and row 9 lies at -1.835.
                const Vector3 pos{(x - 4.5f) * tile, (4.5f - y) * tile + 1, 0};
                Add("Sprites/Board/tile.svg", pos, ppu, "Board", 0);
                if ((x + y) % 2 == 0)
                    Add(std::string("BlockSkins/100/") + colours[(x * 7 + y) % 5] + ".svg", pos, ppu, "Board", 1);
            }
        for (int p = 0; p < 3; ++p)
            for (int b = 0; b < 10; ++b) {
                // Integer division stacks the blocks in rows of three: b = 9 gives column -1 of
                // row 3, at y = -3.54.
                const Vector3 pos{(p - 1) * 2.2f + (b % 3 - 1) * 0.32f, -4.5f + (b / 3) * 0.32f, 0};
                // Doubling the pixels per unit halves a block to 0.315 units, which just fits the
                // 0.32 spacing.
                Add(std::string("BlockSkins/100/") + colours[p] + ".svg", pos, ppu * 2, "Piece", b);
            }
        GameObject* canvas = CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        Label* score = AddUi(canvas, "Score", {0, 820}, {600, 160})->AddComponent<Label>();
        score->text = "12,340";
        score->fontSize = 110;
        RichLabel* gems = AddUi(canvas, "Gems", {-300, 700}, {400, 90})->AddComponent<RichLabel>();
        gems->text = "+25<sprite=\"diamond\" index=0> <color=#FFD54A>Tuyệt vời!</color>";
        gems->fontSize = 56;
        GameObject* button = AddUi(canvas, "Pause", {420, 820}, {140, 140});
        button->AddComponent<Image>()->sprite = Sprite("Sprites/UI/button_primary.svg");
        button->AddComponent<Button>();
        Label* best = AddUi(canvas, "Best", {0, 720}, {600, 80})->AddComponent<Label>();
        best->text = "BEST 45,900";
        best->fontSize = 48;
        best->fontStyle = FontStyle::Regular;
    }

    void Add(const std::string& path, Vector3 pos, float ppu, const char* layer, int order) {
        GameObject* o = CreateGameObject(path);
        o->transform.localPosition = pos;
        AddSpriteRenderer(o, Sprite(path, ppu), layer, order);
    }

    // Returns the new object so that the caller can chain its widget onto it, after the rectangle
    // is set.
    static GameObject* AddUi(GameObject* parent, const char* name, Vector2 pos, Vector2 size) {
        GameObject* o = CreateGameObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o;
    }
};

void BM_DrawGameFrame(benchmark::State& state) {
    if (!Display::Open({true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))})) {
        state.SkipWithError("no display");
        return;
    }
    {
        // The inner block destroys the scene, and its runtime with it, before the display closes.
        Scene scene;
        // The only step taken: the timed loop redraws an unchanging scene, so its figure holds
        // drawing alone.
        scene.runtime.Step(1 / 60.f);
        RenderSystem::Current().Render(false);  // warm the caches
        // Taken before the loop, so a requested screenshot never enters the timing.
        if (const char* file = std::getenv("BF_BENCH_SCREENSHOT")) Display::Screenshot(file);
        for (auto _ : state) {
            RenderSystem::Current().Render(false);
            benchmark::ClobberMemory();
        }
        state.counters["draw_calls"] = static_cast<double>(Draw2D::DrawCalls());
    }
    Display::Close();
}
// Both sizes are 9:16, but the second has 5.76 times the pixels, which shows how the cost grows
// with resolution.
BENCHMARK(BM_DrawGameFrame)->Args({450, 800})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bf
