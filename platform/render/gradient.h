// A colour gradient: colour keys and alpha keys on 0..1, blended linearly.
#pragma once

#include <vector>

#include "platform/runtime/math.h"

namespace bf {

struct Gradient {
    struct ColorKey {
        Color color;  // alpha ignored
        float time = 0;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
    };
    std::vector<ColorKey> colorKeys{{Color::White(), 0}, {Color::White(), 1}};
    std::vector<AlphaKey> alphaKeys{{1, 0}, {1, 1}};

    Gradient() = default;
    // From one colour (with its alpha) to another.
    Gradient(Color from, Color to) : colorKeys{{from, 0}, {to, 1}}, alphaKeys{{from.a, 0}, {to.a, 1}} {}

    Color Evaluate(float t) const;
};

}  // namespace bf
