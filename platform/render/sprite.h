// Pictures: a sprite is a picture file under the content folder (SVG or PNG), optionally a
// pixel rectangle of it, with a pivot, a size in world units and 9-slice borders.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/math.h"

namespace bf {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;  // picture pixels
    bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
    bool operator==(const SpriteBorder&) const = default;
};

struct Sprite {
    std::string path;              // resource path, e.g. "Sprites/UI/diamond.svg"
    std::optional<Rect> rect;      // pixels of the picture at its own size, origin top-left
    Vector2 pivot{0.5f, 0.5f};     // fraction of the rect, from the bottom-left
    float pixelsPerUnit = 100;     // picture pixels per world unit (and per canvas unit / 100)
    SpriteBorder border;

    Sprite() = default;
    Sprite(std::string p, float ppu = 100) : path(std::move(p)), pixelsPerUnit(ppu) {}

    bool Valid() const { return !path.empty(); }
    // Pixel size of the rect, or of the whole picture; zero when the file cannot be read.
    Vector2 PixelSize() const;
    Vector2 WorldSize() const;
    bool operator==(const Sprite& o) const = default;
};

// The picture's own size in pixels (an SVG's width and height), or nothing when the file is
// missing or unreadable (one error line per file). Works without a display.
std::optional<Vector2> PictureSize(std::string_view path);
// An SVG's size from its root element when its width and height are whole pixel numbers (the
// size the rasteriser gives it); nothing when only the rasteriser can tell.
std::optional<Vector2> SvgHeaderSize(std::string_view text);

// Named sprites for rich text (<sprite="diamond" index=0>) and for code that looks pictures
// up by name. "diamond" and "ads" are there from the start.
class SpriteAtlas {
public:
    static void Register(std::string name, Sprite sprite);
    static void Register(std::string name, std::vector<Sprite> sprites);
    // The sprite at the index, or null.
    static const Sprite* Find(std::string_view name, int index = 0);
};

}  // namespace bf
