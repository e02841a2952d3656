/*
 * Turns images and labels into Draw2D and Text calls. Each DrawUi takes the parents' context,
 * works out its final colour, gives up early when almost transparent, and draws in the element's
 * local space through ctx.toScreen. Images then pick a rectangle and a drawing mode. Labels keep a
 * cached layout, keyed on everything that shapes it, and DrawUi records the pixel density that
 * later measuring uses.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace bf {

void Graphic::Awake() {
    if (!gameObject->GetComponent<RectTransform>()) gameObject->AddComponent<RectTransform>();
}

Color Graphic::FinalColor(const UiDrawContext& ctx) const {
    // The group opacity multiplies alpha alone, on top of the tint's own alpha: 0.8 with a tint
    // alpha of 1 and a group alpha of 0.5 gives 0.4.
    return {color.r * ctx.tint.r, color.g * ctx.tint.g, color.b * ctx.tint.b, color.a * ctx.tint.a * ctx.alpha};
}

bool Graphic::HitTest(Vector2 local) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->LocalRect().Contains(local);
}

// ---- Image ----------------------------------------------------------------------------------

namespace {

// The rectangle of the picture's shape, centred on `r`, that just covers it.
Rect CoverRect(const Sprite& sprite, Rect r) {
    const Vector2 px = sprite.PixelSize();
    if (px.x <= 0 || px.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    const Vector2 size = CoverSize({r.width, r.height}, px.x / px.y);
    // The overflow is split evenly: a covering size of 200 x 100 over a 100 x 100 rectangle moves
    // x by (100 - 200) / 2 = -50.
    return {r.x + (r.width - size.x) / 2, r.y + (r.height - size.y) / 2, size.x, size.y};
}

}  // namespace

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite.Valid()) return;
    // At 200 pixels per unit a 400 x 200 picture becomes 200 x 100 canvas units; a value of zero
    // or less counts as 100, one unit per pixel.
    const float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100;
    rt->SetSize(sprite.PixelSize() * (100.f / ppu));
}

void Image::DrawUi(const UiDrawContext& ctx) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Color c = FinalColor(ctx);
    if (c.a <= 0.002f) return;
    Rect r = rt->LocalRect();
    if (!sprite.Valid()) {
        Draw2D::SolidRect(ctx.toScreen, r, c, additive ? BlendMode::Additive : BlendMode::Alpha);
        return;
    }
    const DrawStyle style{c, additive ? BlendMode::Additive : BlendMode::Alpha, std::max(grayscale, ctx.grayscale)};
    // Tested before preserveAspect, so covering wins when both flags are set; the other image
    // types ignore it.
    if (coverAspect && type == ImageType::Simple) {
        // Drawn whole over a larger rectangle, clipped to its own.
        const Vector2 a = ctx.toScreen.Apply({r.x, r.y}), b = ctx.toScreen.Apply({r.x + r.width, r.y + r.height});
        // The map to the screen may flip an axis, so the corners can arrive in either order; the
        // minimum and the absolute difference keep the clip's size positive.
        Draw2D::PushClip({std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
        Draw2D::Sprite(sprite, ctx.toScreen, CoverRect(sprite, r), style);
        Draw2D::PopClip();
        return;
    }
    if (preserveAspect && type != ImageType::Sliced) {
        const Vector2 px = sprite.PixelSize();
        if (px.x > 0 && px.y > 0) {
            const float aspect = px.x / px.y;
            // The spare length is shared out by the pivot. A square picture in a 200 x 100
            // rectangle gets w = 100, and with pivot.x = 0.5 its left edge moves from -100 to -50.
            if (r.width / r.height > aspect) {
                const float w = r.height * aspect;
                r.x += (r.width - w) * rt->pivot.x, r.width = w;
            } else {
                const float h = r.width / aspect;
                r.y += (r.height - h) * rt->pivot.y, r.height = h;
            }
        }
    }
    switch (type) {
        case ImageType::Simple: Draw2D::Sprite(sprite, ctx.toScreen, r, style); break;
        case ImageType::Sliced: {
            if (!sprite.border.Any()) {
                Draw2D::Sprite(sprite, ctx.toScreen, r, style);
                break;
            }
            // Picture pixels to canvas units as for a native-size image.
            const float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100;
            // For 200 pixels per unit and a multiplier of 2, k = 100 / 200 / 2 = 0.25, so a 40
            // pixel border takes 10 canvas units. k times the screen scale is then the screen
            // pixels per picture pixel.
            const float k = 100.f / ppu / (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1);
            const SpriteBorder b{sprite.border.left * k, sprite.border.bottom * k, sprite.border.right * k, sprite.border.top * k};
            Draw2D::SpriteSliced(sprite, ctx.toScreen, r, b, k * ctx.toScreen.ScaleY(), style);
            break;
        }
        case ImageType::Filled: Draw2D::SpriteFilled(sprite, ctx.toScreen, r, fillMethod, fillAmount, fillReverse, style); break;
    }
}

// ---- Label ----------------------------------------------------------------------------------

TextSettings Label::Settings() const {
    TextSettings s;
    s.fontSize = fontSize;
    s.style = fontStyle;
    s.align = alignment;
    s.valign = verticalAlignment;
    s.wrap = wordWrap;
    s.rich = richText;
    s.lineSpacing = lineSpacing;
    s.autoSize = autoSize;
    s.minFontSize = minFontSize;
    return s;
}

const TextLayout& Label::Layout() {
    const RectTransform* rt = rectTransform();
    const Vector2 box = rt ? rt->Size() : Vector2{};
    // Measure at the pixel size drawn last (1 before the first draw); the layout is kept while
    // that size stays within 1/64, so small animations do not force a new one (drawing fits
    // each run to its measured width).
    CacheKey key{text, Settings(), box, std::round(m_LastPpu * 64.f) / 64.f};
    // The key holds the rounded density but a new layout is measured at the exact one: 1.005
    // rounds to 64/64 and keeps a layout made at 1, while 1.01 rounds to 65/64 and replaces it.
    if (!m_HasLayout || !(key == m_Key)) {
        m_Layout = Text::Layout(text, key.settings, box, m_LastPpu);
        m_Key = std::move(key);
        m_HasLayout = true;
    }
    return m_Layout;
}

// Goes past the layout cache and measures on each call, at the density of the last draw.
Vector2 Label::PreferredSize(float maxWidth) { return Text::Measure(text, Settings(), m_LastPpu, maxWidth); }

void Label::DrawUi(const UiDrawContext& ctx) {
    const RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    const Color c = FinalColor(ctx);
    if (c.a <= 0.002f) return;
    // Must be set before Layout(), which reads it for both the key and the measuring. Layout()
    // also brings m_Key up to date, whose settings the draws below use.
    m_LastPpu = ctx.pixelsPerUnit > 0 ? ctx.pixelsPerUnit : 1;
    const TextLayout& layout = Layout();
    const Rect box = rt->LocalRect();
    if (shadowColor) {
        Color sc = *shadowColor;
        // The shadow fades with its text: 0.5 under a text alpha of 0.5 draws at 0.25. It is drawn
        // first so the text lies over it, and its offset is applied in local units, so it scales
        // with the element.
        sc.a *= c.a;
        Text::Draw(layout, ctx.toScreen * Affine2D::Translation(shadowOffset), box, m_Key.settings, sc, maxVisibleCharacters, true);
    }
    Text::Draw(layout, ctx.toScreen, box, m_Key.settings, c, maxVisibleCharacters);
}

}  // namespace bf
