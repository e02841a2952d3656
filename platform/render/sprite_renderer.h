// A sprite in the world: picture, tint, flip, sorting, greyscale amount and blending.
#pragma once

#include "platform/render/animation.h"
#include "platform/render/draw2d.h"
#include "platform/render/renderer2d.h"
#include "platform/render/sprite.h"

namespace bf {

enum class SpriteDrawMode { Simple, Sliced };

class SpriteRenderer : public Renderer2D, public IColorTarget, public ISpriteTarget {
public:
    bf::Sprite sprite;
    Color color = Color::White();
    bool flipX = false, flipY = false;
    float grayscale = 0;     // 0 full colour .. 1 grey
    bool additive = false;   // glows and sparks
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // World size to draw at instead of the sprite's own (Sliced keeps the borders' size).
    std::optional<Vector2> size;

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    void SetSprite(const bf::Sprite& s) override { sprite = s; }

    // The sprite's rectangle in the object's local space (pivot at the origin).
    Rect LocalRect() const;
    std::optional<Rect> WorldBounds() const override;
    void Draw(const Camera& camera) override;
};

// A sprite renderer added to `obj`, drawn on `layer` at `order`, at `size` world units when given.
SpriteRenderer* AddSpriteRenderer(GameObject* obj, const Sprite& sprite, const char* layer, int order,
                                  std::optional<Vector2> size = std::nullopt);

// The map from world units to screen pixels of a camera (y flipped).
Affine2D WorldToScreen(const Camera& camera);

}  // namespace bf
