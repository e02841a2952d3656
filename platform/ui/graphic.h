// Things a canvas draws: images (sprites, nine-slice panels, fills, or plain colour) and text
// labels. A graphic with `raycastTarget` catches the pointer over its rectangle.
#pragma once

#include <string>

#include "platform/render/animation.h"
#include "platform/render/draw2d.h"
#include "platform/render/renderer2d.h"
#include "platform/render/text.h"
#include "platform/ui/rect_transform.h"

namespace bf {

// What the parents of an element add to its drawing.
struct UiDrawContext {
    Affine2D toScreen;        // the element's local space to screen pixels
    float alpha = 1;          // product of the opacity groups above
    Color tint = Color::White();  // pressed buttons darken their subtree
    float grayscale = 0;      // disabled buttons grey their subtree
    float pixelsPerUnit = 1;  // screen pixels per local unit, for rasterising
};

class Graphic : public Component, public IColorTarget {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    RectTransform* rectTransform() const { return gameObject->GetComponent<RectTransform>(); }
    // The colour to draw with after the parents' alpha and tint.
    Color FinalColor(const UiDrawContext& ctx) const;

    virtual void DrawUi(const UiDrawContext& ctx) = 0;
    // Whether the point (in the element's local space) catches the pointer.
    virtual bool HitTest(Vector2 local) const;

protected:
    void Awake() override;
};

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic, public ISpriteTarget {
public:
    Sprite sprite;             // none: a plain rectangle of `color`
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;  // the whole picture in its shape, inside the rectangle
    bool coverAspect = false;     // the picture in its shape over the whole rectangle, its overflow cropped
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool fillReverse = false;  // right to left, top to bottom, or counter-clockwise
    float pixelsPerUnitMultiplier = 1;  // nine-slice borders are divided by it
    float grayscale = 0;
    bool additive = false;

    void SetSprite(const Sprite& s) override { sprite = s; }
    // Sizes the element to the sprite's own size (canvas units = picture pixels * 100 / ppu).
    void SetNativeSize();
    void DrawUi(const UiDrawContext& ctx) override;
};

class Label : public Graphic {
public:
    std::string text;
    float fontSize = 48;
    FontStyle fontStyle = FontStyle::Bold;
    TextAlign alignment = TextAlign::Center;
    TextVAlign verticalAlignment = TextVAlign::Middle;
    bool wordWrap = true;
    bool richText = false;
    bool autoSize = false;
    float minFontSize = 18;
    float lineSpacing = 1;
    int maxVisibleCharacters = -1;  // -1 shows all (the typewriter counts up)
    // A soft drop shadow under the text, in canvas units.
    std::optional<Color> shadowColor;
    Vector2 shadowOffset{0, -4};

    Label() { raycastTarget = false; }

    void SetText(std::string value) { text = std::move(value); }
    TextSettings Settings() const;
    // The layout at the current size (cached while nothing changes).
    const TextLayout& Layout();
    int CharacterCount() { return Layout().characterCount; }
    // Size the text wants: unwrapped, or wrapped at maxWidth.
    Vector2 PreferredSize(float maxWidth = 0);

    void DrawUi(const UiDrawContext& ctx) override;

private:
    struct CacheKey {
        std::string text;
        TextSettings settings;
        Vector2 box;
        float ppu = 0;
        bool operator==(const CacheKey&) const = default;
    };
    CacheKey m_Key;
    TextLayout m_Layout;
    bool m_HasLayout = false;
    float m_LastPpu = 1;
};

// A label that understands the rich-text tags (<sprite="diamond" index=0>, <color=…>).
class RichLabel : public Label {
public:
    RichLabel() { richText = true; }
};

}  // namespace bf
