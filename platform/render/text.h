// Text on SDL_ttf: Comfortaa, with DejaVu Sans for the glyphs Comfortaa lacks (Vietnamese).
// Fonts are found in $BF_FONT_DIR, the content folder's "Fonts" (where a browser adds the CJK faces
// when a text needs them), or the system font folders.
// Layout works in the caller's local units; glyph runs are rasterised at the pixel size they
// are drawn at and cached by text, font and size (colour is applied when drawing).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/affine2d.h"
#include "platform/render/rich_text.h"
#include "platform/render/sprite.h"
#include "platform/runtime/callback_list.h"

namespace bf {

enum class FontStyle { Regular, Bold, Light };
enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextSettings {
    float fontSize = 48;        // local units (canvas units on a canvas)
    FontStyle style = FontStyle::Bold;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = true;
    bool rich = true;
    float lineSpacing = 1;      // multiple of the font's line height
    bool autoSize = false;      // shrink down to minFontSize until the text fits the box
    float minFontSize = 18;
    bool operator==(const TextSettings&) const = default;
};

struct TextItem {
    enum class Kind { Run, Picture };
    Kind kind = Kind::Run;
    std::string text;           // Run
    int font = 0;               // index into the loaded font files
    bool italic = false;
    Sprite sprite;              // Picture
    Color color;                // multiplied by the label colour
    bool hasColor = false;
    Rect box;                   // local units from the layout box's top-left, y down
    float fontSize = 0;         // local units
    int firstChar = 0, charCount = 0;
};

struct TextLayout {
    std::vector<TextItem> items;
    Vector2 size;               // extent of the laid-out text
    float fontSize = 0;         // after auto size
    int characterCount = 0;
    int lineCount = 0;
};

class Text {
public:
    // Lays the text out in a box of `boxSize` local units; `pixelsPerUnit` is the screen size
    // of one local unit (measuring happens at the drawn pixel size).
    static TextLayout Layout(std::string_view text, const TextSettings& settings, Vector2 boxSize, float pixelsPerUnit);
    // Draws a layout placed in `box` (local units, y up) through `toScreen`; only the first
    // `maxVisible` characters when it is not negative.
    // `plain` draws everything in `color` (shadows), ignoring colour tags.
    static void Draw(const TextLayout& layout, const Affine2D& toScreen, Rect box, const TextSettings& settings,
                     Color color, int maxVisible = -1, bool plain = false);
    // Size of the text unwrapped (or wrapped at maxWidth when above 0), in local units.
    static Vector2 Measure(std::string_view text, const TextSettings& settings, float pixelsPerUnit, float maxWidth = 0);

    // Whether the primary font was found (a missing font is logged once; text then uses
    // rough box metrics and draws nothing).
    static bool FontsAvailable();
    // Whether the found faces have every letter of the text (true without any font: then
    // nothing is drawn at all, boxes neither).
    static bool CanShow(std::string_view text);
    static std::vector<std::string> FontFiles();
    // Raised when faces that arrived after the start (LateContent's "Fonts") have been taken in.
    static CallbackList<void()>& OnFontsAdded();
    static void ClearCache();
    // Frees the fonts and the run textures (Display::Close calls it).
    static void CloseFonts();
    static size_t CachedRuns();
    // Font sizes open now; one not asked for in the last 120 drawn frames is closed.
    static size_t OpenFonts();
};

}  // namespace bf
