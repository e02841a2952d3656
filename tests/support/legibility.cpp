/*
 * Draws the same scene with and without a label and rates the contrast at the pixels that differ.
 * Colours pass from sRGB to linear light, then to luminance, then to a ratio.
 */
#include "tests/support/legibility.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/display.h"
#include "platform/render/renderer2d.h"
#include "platform/ui/graphic.h"

namespace bf::test {
namespace {

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
float Contrast(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    // The 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Pixels Frame() {
    RenderSystem::Current().Render(false);
    Pixels px;
    Display::ReadPixels(px);
    return px;
}

}  // namespace

std::optional<float> TextContrast(Label& label) {
    const Pixels with = Frame();
    label.SetEnabled(false);
    const Pixels without = Frame();
    label.SetEnabled(true);
    if (with.width != without.width || with.height != without.height || with.rgba.empty()) return std::nullopt;
    std::vector<float> ratios;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const Color a = with.At(x, y), b = without.At(x, y);
            // Smaller differences are left out, so faint edge pixels do not count as text.
            if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.05f) ratios.push_back(Contrast(a, b));
        }
    if (ratios.size() < 20) return std::nullopt;
    // With 20 ratios the index is 18, the second highest; nth_element puts it in place without a
    // full sort.
    auto at = ratios.begin() + static_cast<long>(ratios.size() * 9 / 10);
    std::nth_element(ratios.begin(), at, ratios.end());
    return *at;
}

HeadlessDisplay::HeadlessDisplay(int width, int height) { Display::Open({true, width, height}); }
HeadlessDisplay::~HeadlessDisplay() { Display::Close(); }

}  // namespace bf::test
