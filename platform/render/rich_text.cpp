/*
 * Cuts a string into spans in one pass, splitting at line breaks and understood tags. Each opening
 * tag changes a running style and its closing tag restores the enclosing one, so nested tags work;
 * a span copies the style in force where it is made. Stripping markup goes through the same
 * parser, so both agree on what counts as a tag.
 */
#include "platform/render/rich_text.h"

#include <cctype>
#include <charconv>

namespace bf {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values, which bytes of non-ASCII
    // text can be where char is signed.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Strips each end separately, so the quotes need not match.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The tags open at the current point of the scan. Bold and italic are depths, so <b><b>x</b>y</b>
// keeps y bold. The two size stacks grow and shrink together, one entry in each per open size tag.
struct Style {
    std::vector<Color> colors;
    int bold = 0, italic = 0;
    std::vector<float> scales;
    std::vector<std::optional<float>> sizes;
};

// The value of `key=` inside a tag body ("sprite=\"diamond\" index=0"), or nothing.
std::optional<std::string_view> Attribute(std::string_view body, std::string_view key) {
    size_t pos = 0;
    while (pos < body.size()) {
        const size_t at = body.find(key, pos);
        if (at == std::string_view::npos) return std::nullopt;
        // The key must begin the body or follow a space, so looking for "index" passes over
        // "myindex=2".
        const bool startOk = at == 0 || body[at - 1] == ' ';
        size_t eq = at + key.size();
        while (eq < body.size() && body[eq] == ' ') ++eq;
        if (startOk && eq < body.size() && body[eq] == '=') {
            size_t v = eq + 1;
            while (v < body.size() && body[v] == ' ') ++v;
            if (v < body.size() && (body[v] == '"' || body[v] == '\'')) {
                const char q = body[v];
                // A quoted value may hold spaces and ends at the same kind of quote that opened
                // it; without that quote there is no value.
                const size_t end = body.find(q, v + 1);
                if (end == std::string_view::npos) return std::nullopt;
                return body.substr(v + 1, end - v - 1);
            }
            size_t end = v;
            while (end < body.size() && body[end] != ' ') ++end;
            return body.substr(v, end - v);
        }
        pos = at + 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Color> ParseColor(std::string_view value) {
    value = Trim(value);
    if (value.empty()) return std::nullopt;
    if (value[0] == '#') {
        const std::string_view hex = value.substr(1);
        for (char c : hex)
            if (HexDigit(c) < 0) return std::nullopt;
        // Two digits starting at `i`, scaled to 0..1: "80" is 8 * 16 + 0 = 128, about 0.502. The
        // loop above has already refused non-hex characters, so HexDigit cannot give -1 here.
        auto byte = [&](size_t i) { return (HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])) / 255.f; };
        if (hex.size() == 6) return Color{byte(0), byte(2), byte(4), 1};
        if (hex.size() == 8) return Color{byte(0), byte(2), byte(4), byte(6)};
        // One digit over 15 equals the doubled digit over 255: 8 / 15 and 0x88 / 255 are both
        // about 0.533.
        if (hex.size() == 3) return Color{HexDigit(hex[0]) / 15.f, HexDigit(hex[1]) / 15.f, HexDigit(hex[2]) / 15.f, 1};
        return std::nullopt;
    }
    static const std::pair<const char*, unsigned> names[] = {
        {"black", 0x000000}, {"white", 0xffffff}, {"red", 0xff0000},    {"green", 0x00ff00}, {"blue", 0x0000ff},
        {"yellow", 0xffff00}, {"orange", 0xff8000}, {"purple", 0xa020f0}, {"grey", 0x808080}, {"gray", 0x808080},
        {"cyan", 0x00ffff}, {"magenta", 0xff00ff}, {"lightblue", 0xadd8e6}};
    const std::string lower = Lower(value);
    for (auto& [name, rgb] : names)
        if (lower == name) return Color::Hex(rgb);
    return std::nullopt;
}

std::vector<RichSpan> ParseRichText(std::string_view text, bool rich) {
    std::vector<RichSpan> spans;
    Style st;
    // The innermost colour and absolute size win, while scales multiply: 50% inside 50% gives
    // 0.25.
    auto current = [&] {
        RichSpan s;
        if (!st.colors.empty()) s.color = st.colors.back();
        s.bold = st.bold > 0;
        s.italic = st.italic > 0;
        for (float f : st.scales) s.sizeScale *= f;
        if (!st.sizes.empty()) s.size = st.sizes.back();
        return s;
    };
    // Extends the last span when it is text of the same style, otherwise starts a new one. A
    // sprite or line break in between prevents merging.
    auto addText = [&](std::string_view piece) {
        if (piece.empty()) return;
        RichSpan s = current();
        if (!spans.empty()) {
            RichSpan& last = spans.back();
            if (last.kind == RichSpan::Kind::Text && last.color == s.color && last.bold == s.bold && last.italic == s.italic &&
                last.sizeScale == s.sizeScale && last.size == s.size) {
                last.text.append(piece);
                return;
            }
        }
        s.text = std::string(piece);
        spans.push_back(std::move(s));
    };
    auto addBreak = [&] {
        RichSpan s = current();
        s.kind = RichSpan::Kind::LineBreak;
        spans.push_back(std::move(s));
    };
    // Handles one tag body; false when the tag is not understood (it then stays as text).
    auto tag = [&](std::string_view body) -> bool {
        const std::string lower = Lower(body);
        if (lower == "b") return ++st.bold, true;
        // Clamped at zero, so a stray closing tag does not cancel a later opening one.
        if (lower == "/b") return st.bold = std::max(0, st.bold - 1), true;
        if (lower == "i") return ++st.italic, true;
        if (lower == "/i") return st.italic = std::max(0, st.italic - 1), true;
        if (lower == "br" || lower == "br/" || lower == "br /") return addBreak(), true;
        if (lower == "/color") {
            if (!st.colors.empty()) st.colors.pop_back();
            return true;
        }
        // Pops both stacks, whichever form of size tag was opened; a stray closing tag changes
        // nothing.
        if (lower == "/size") {
            if (!st.scales.empty()) st.scales.pop_back();
            if (!st.sizes.empty()) st.sizes.pop_back();
            return true;
        }
        if (!body.empty() && body[0] == '#') {
            auto c = ParseColor(body);
            if (!c) return false;
            st.colors.push_back(*c);
            return true;
        }
        if (lower.starts_with("color=")) {
            auto c = ParseColor(body.substr(6));
            if (!c) return false;
            st.colors.push_back(*c);
            return true;
        }
        if (lower.starts_with("size=")) {
            std::string_view v = Trim(body.substr(5));
            const bool percent = !v.empty() && v.back() == '%';
            if (percent) v.remove_suffix(1);
            float n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The whole value must be a positive number: "12px" leaves characters over, so the tag
            // is refused before either stack changes.
            if (ec != std::errc() || end != v.data() + v.size() || n <= 0) return false;
            // Each form pushes to both stacks. An absolute size pushes scale 1; a percentage
            // repeats the enclosing absolute size, so it scales that. <size=40><size=50%> leaves
            // scales {1, 0.5} and sizes {40, 40}, which gives size 40 with scale 0.5.
            st.scales.push_back(percent ? n / 100.f : 1.f);
            st.sizes.push_back(percent ? std::optional<float>() : std::optional<float>(n));
            if (percent && st.sizes.size() > 1) st.sizes.back() = st.sizes[st.sizes.size() - 2];
            return true;
        }
        if (lower.starts_with("sprite")) {
            // Taken from the original body rather than the lowered copy, so the sprite's name
            // keeps its case.
            std::string_view rest = body.substr(6);
            RichSpan s = current();
            s.kind = RichSpan::Kind::Sprite;
            std::string_view name;
            if (!rest.empty() && rest[0] == '=') {
                // <sprite="name" …> or <sprite=name …>
                std::string_view v = rest.substr(1);
                if (!v.empty() && (v[0] == '"' || v[0] == '\'')) {
                    const size_t end = v.find(v[0], 1);
                    if (end == std::string_view::npos) return false;
                    name = v.substr(1, end - 1);
                } else {
                    name = v.substr(0, v.find(' '));
                }
            } else if (auto n = Attribute(rest, "name")) {
                name = *n;
            }
            if (auto idx = Attribute(rest, "index")) {
                int i = 0;
                auto [end, ec] = std::from_chars(idx->data(), idx->data() + idx->size(), i);
                // A malformed or negative index refuses the whole tag; a missing one leaves index
                // 0.
                if (ec != std::errc() || end != idx->data() + idx->size() || i < 0) return false;
                s.spriteIndex = i;
            }
            // No span has been added yet, so a refusal here leaves the tag to appear as text.
            if (name.empty()) return false;
            s.spriteName = std::string(name);
            spans.push_back(std::move(s));
            return true;
        }
        return false;
    };

    // `textStart` is the first byte not yet put in a span; whatever lies between it and `i` is
    // pending text.
    size_t i = 0, textStart = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            addText(text.substr(textStart, i - textStart));
            addBreak();
            textStart = ++i;
            continue;
        }
        // Carriage returns are dropped, so "\r\n" makes a single break.
        if (c == '\r') {
            addText(text.substr(textStart, i - textStart));
            textStart = ++i;
            continue;
        }
        if (rich && c == '<') {
            const size_t close = text.find('>', i + 1);
            const size_t nextOpen = text.find('<', i + 1);
            // The '>' must come before another '<'. In "a < b <b>c" the first '<' therefore stays
            // text, and the second opens a tag.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
                const std::string_view body = text.substr(i + 1, close - i - 1);
                const std::string_view before = text.substr(textStart, i - textStart);
                // Style changes apply after the text before the tag is added.
                addText(before);
                // If the tag is refused, pending text starts at its '<' and the scan moves on by
                // one byte, so the tag is added as written with the text after it.
                textStart = i;
                if (tag(body)) {
                    i = close + 1;
                    textStart = i;
                    continue;
                }
            }
        }
        ++i;
    }
    addText(text.substr(textStart));
    return spans;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (auto& s : ParseRichText(text)) {
        if (s.kind == RichSpan::Kind::Text) out += s.text;
        else if (s.kind == RichSpan::Kind::LineBreak) out += '\n';
    }
    return out;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so a two-byte "é" counts once.
int Utf8Length(std::string_view s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// `n` is the index of the code point that byte `i` belongs to. In "aéb", index 2 gives offset 3,
// because "é" takes bytes 1 and 2.
size_t Utf8Offset(std::string_view s, int index) {
    int n = -1;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
        if (n == index) return i;
    }
    return s.size();
}

}  // namespace bf
