// How well a text stands out from what is drawn under it, measured on the screen as drawn: the
// frame with the label and without it, compared where the label changed the picture.
#pragma once

#include <optional>

namespace bf {
class Label;
}

namespace bf::test {

// The contrast ratio (1 to 21, as WCAG counts it) of the label's glyphs against what lies under
// them: the 90th percentile over the pixels the label changes, so a soft edge or a shadow does not
// lower it and a few stray pixels do not raise it. Nothing when the label changes no pixel (hidden,
// covered, empty). Needs an open display (Display::Open).
std::optional<float> TextContrast(Label& label);

// A headless display for the life of the object, to draw and read frames.
class HeadlessDisplay {
public:
    HeadlessDisplay(int width = 450, int height = 800);
    ~HeadlessDisplay();
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;
};

// What a game text must reach: 4.5:1, WCAG's AA for text.
inline constexpr float kLegibleContrast = 4.5f;

}  // namespace bf::test
