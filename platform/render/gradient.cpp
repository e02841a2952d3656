/*
 * Blends colour and alpha separately, each from its own key list, so their keys may differ in
 * number and times. Sample finds the keys around t and interpolates.
 */
#include "platform/render/gradient.h"

#include <algorithm>

namespace bf {
namespace {

template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    // Keys may be authored out of order.
    const Key* lo = nullptr;
    const Key* hi = nullptr;
    for (const Key& k : keys) {
        // On equal times the last key listed wins here and the first wins for hi, so two keys at
        // one time make a hard step.
        if (k.time <= t && (!lo || k.time >= lo->time)) lo = &k;
        if (k.time >= t && (!hi || k.time < hi->time)) hi = &k;
    }
    if (!lo) return get(*hi);
    if (!hi) return get(*lo);
    if (hi->time <= lo->time) return get(*lo);
    // Keys at 0.2 and 0.6 with t 0.3 give f 0.25.
    const float f = (t - lo->time) / (hi->time - lo->time);
    return get(*lo) + (get(*hi) - get(*lo)) * f;
}

struct Rgb {
    float r, g, b;
    Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator-(Rgb o) const { return {r - o.r, g - o.g, b - o.b}; }
    Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
};

}  // namespace

Color Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.f, 1.f);
    const Rgb rgb = Sample(colorKeys, t, Rgb{1, 1, 1}, [](const ColorKey& k) { return Rgb{k.color.r, k.color.g, k.color.b}; });
    const float a = Sample(alphaKeys, t, 1.f, [](const AlphaKey& k) { return k.alpha; });
    return {rgb.r, rgb.g, rgb.b, a};
}

}  // namespace bf
