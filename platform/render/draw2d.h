// Immediate drawing on the display, in screen pixels. Components build a map from their local
// space (y up) to the screen and draw sprites, solid shapes and strips through it. Nothing
// here keeps state between frames except the texture cache.
#pragma once

#include <vector>

#include "platform/physics/affine2d.h"
#include "platform/render/sprite.h"

namespace bf {

enum class BlendMode { Alpha, Additive };

enum class FillMethod { Horizontal, Vertical, Radial360 };

struct DrawStyle {
    Color color = Color::White();
    BlendMode blend = BlendMode::Alpha;
    float grayscale = 0;  // 0 full colour .. 1 grey
    bool flipX = false, flipY = false;
};

class Draw2D {
public:
    // True while a display is open to draw on.
    static bool Ready();

    // The sprite's picture stretched over `local` (a rectangle in the space `toScreen` maps).
    // SVGs are rasterised at the size the rectangle has on screen.
    static void Sprite(const bf::Sprite& sprite, const Affine2D& toScreen, Rect local, const DrawStyle& style);
    // Nine-slice: corners keep their size (`border` in local units), edges and centre stretch.
    // `pixelsPerPicturePixel` is the screen size of one picture pixel, at which SVGs rasterise.
    static void SpriteSliced(const bf::Sprite& sprite, const Affine2D& toScreen, Rect local, SpriteBorder border,
                             float pixelsPerPicturePixel, const DrawStyle& style);
    // Part of the picture, as a progress fill: `amount` 0..1 from the left, the bottom, or
    // clockwise from the top (`reverse` flips the direction).
    static void SpriteFilled(const bf::Sprite& sprite, const Affine2D& toScreen, Rect local, FillMethod method,
                             float amount, bool reverse, const DrawStyle& style);
    static void SolidRect(const Affine2D& toScreen, Rect local, Color color, BlendMode blend = BlendMode::Alpha);
    static void FillScreen(Color color);
    // A ribbon through screen points with a width and colour per point (trails); optionally
    // textured with a sprite stretched along it.
    static void Ribbon(const std::vector<Vector2>& points, const std::vector<float>& widths,
                       const std::vector<Color>& colors, BlendMode blend, const bf::Sprite* texture = nullptr);

    // Clipping to screen rectangles; nested clips intersect.
    static void PushClip(Rect screen);
    static void PopClip();
    static bool Clipped(Rect screenBounds);  // entirely outside the current clip

    // Frame bookkeeping (the draw system calls these). Between BeginFrame and FinishFrame the
    // draws are recorded; FinishFrame clears the screen to `clear` and sends them to SDL, or,
    // with `onlyIfChanged`, does nothing and answers false when they are exactly the frame sent
    // last, and otherwise may draw only where they differ. Draws outside a frame go to SDL at once.
    static void BeginFrame();
    static bool FinishFrame(Color clear, bool onlyIfChanged);
    // The screen lost what was sent (a resize, an expose): the next frame is sent whatever it holds.
    static void ForgetShownFrame();
    // Where the renderer keeps the pixels it showed, a changed frame is drawn only in the regions
    // where it differs: how many the last one sent had (0: it was drawn whole).
    static size_t RedrawnRegionCount();
    static void EndFrame();
    static long DrawCalls();
};

}  // namespace bf
