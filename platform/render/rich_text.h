// Rich-text markup: <color=#RRGGBB>…</color> (also #RRGGBBAA, #RGB and names such as "red"),
// <#RRGGBB>…</color>, <b>…</b>, <i>…</i>, <size=N> or <size=N%>…</size>, <br>, and inline
// pictures <sprite="name" index=0> from the sprite atlas. A tag that is not understood stays
// in the text as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/math.h"

namespace bf {

struct RichSpan {
    enum class Kind { Text, Sprite, LineBreak };
    Kind kind = Kind::Text;
    std::string text;                 // Text: UTF-8
    std::optional<Color> color;       // none: the label's colour
    bool bold = false, italic = false;
    float sizeScale = 1;              // relative to the label's font size
    std::optional<float> size;        // absolute size from <size=N>
    std::string spriteName;           // Sprite
    int spriteIndex = 0;
    bool operator==(const RichSpan&) const = default;
};

// Spans in order; neighbouring text of the same style is merged. With `rich` false the text
// is taken literally (only line breaks split it).
std::vector<RichSpan> ParseRichText(std::string_view text, bool rich = true);

// "#RRGGBB", "#RRGGBBAA", "#RGB", or a colour name ("red", "white", …); quotes allowed.
std::optional<Color> ParseColor(std::string_view value);

// The text a reader sees: tags removed, pictures dropped.
std::string StripRichText(std::string_view text);

// Number of UTF-8 code points.
int Utf8Length(std::string_view s);
// Byte offset of the code point at `index` (the size when past the end).
size_t Utf8Offset(std::string_view s, int index);

}  // namespace bf
