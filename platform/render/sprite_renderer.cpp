/*
 * Draws a sprite by mapping its local rectangle through the object's transform and then the camera
 * to screen pixels. LocalRect feeds both drawing and world bounds, so the two agree on size and
 * pivot.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>

namespace bf {

SpriteRenderer* AddSpriteRenderer(GameObject* obj, const Sprite& sprite, const char* layer, int order, std::optional<Vector2> size) {
    auto* sr = obj->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    sr->size = size;
    sr->SetSortingLayer(layer);
    sr->sortingOrder = order;
    return sr;
}

Affine2D WorldToScreen(const Camera& camera) {
    const Vector2 size = camera.ScreenSize();
    const Vector3 p = camera.transform().Position();
    const float ppu = camera.PixelsPerUnit();
    // Puts the camera's position at mid-screen. At 100 pixels per unit on an 800 by 600 screen, a
    // camera at (1, 2) gives offsets 300 and 500, so world (1, 2) lands on (400, 300).
    return {ppu, 0, 0, -ppu, size.x * 0.5f - p.x * ppu, size.y * 0.5f + p.y * ppu};
}

Rect SpriteRenderer::LocalRect() const {
    const Vector2 s = size.value_or(sprite.WorldSize());
    // A centred pivot and a size of 2 by 1 give {-1, -0.5, 2, 1}.
    return {-sprite.pivot.x * s.x, -sprite.pivot.y * s.y, s.x, s.y};
}

std::optional<Rect> SpriteRenderer::WorldBounds() const {
    if (!sprite.Valid()) return std::nullopt;
    const Rect r = LocalRect();
    if (r.width <= 0 || r.height <= 0) return std::nullopt;
    const Affine2D m = Affine2D::FromTransform(transform());
    const Vector2 pts[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x + r.width, r.y + r.height}),
                            m.Apply({r.x, r.y + r.height})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    // Rotation can make any corner the extreme one, so the upright box is taken over all four.
    for (auto& p : pts) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

void SpriteRenderer::Draw(const Camera& camera) {
    if (!sprite.Valid() || color.a <= 0) return;
    const Affine2D toScreen = WorldToScreen(camera) * Affine2D::FromTransform(transform());
    const DrawStyle style{color, additive ? BlendMode::Additive : BlendMode::Alpha, grayscale, flipX, flipY};
    const Rect local = LocalRect();
    if (drawMode == SpriteDrawMode::Sliced && sprite.border.Any()) {
        const float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100;
        // Borders go from picture pixels to local units: 20 pixels at 100 per unit become 0.2.
        const SpriteBorder b{sprite.border.left / ppu, sprite.border.bottom / ppu, sprite.border.right / ppu, sprite.border.top / ppu};
        const float pxPerPicturePx = toScreen.ScaleX() / ppu;
        Draw2D::SpriteSliced(sprite, toScreen, local, b, pxPerPicturePx, style);
    } else {
        Draw2D::Sprite(sprite, toScreen, local, style);
    }
}

}  // namespace bf
