#include "platform/render/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>
#include <unordered_map>

#include "platform/render/draw_internal.h"
#include "platform/render/sdl_context.h"
#include "platform/runtime/log.h"
#include "platform/storage/files.h"
#include "platform/storage/late_content.h"
#include "platform/storage/resources.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

// Font files by index, by name without the extension (.ttf, .otf or .ttc): Comfortaa first;
// DejaVu Sans for the letters it lacks, then Noto Sans CJK (its first face, Japanese, which has
// the Hangul too) for Japanese and Korean (the browser's subset of it is an .otf).
constexpr const char* kFontNames[] = {"Comfortaa-Regular", "Comfortaa-Bold",      "Comfortaa-Light", "DejaVuSans",
                                      "DejaVuSans-Bold",   "NotoSansCJK-Regular", "NotoSansCJK-Bold"};
constexpr const char* kFontExtensions[] = {".ttf", ".otf", ".ttc"};
constexpr int kFontCount = 7;
constexpr int kFallbackRegular = 3, kFallbackBold = 4, kCjkRegular = 5, kCjkBold = 6;
// Noto Sans CJK, the largest, is about 20 MB.
constexpr std::size_t kMaxFontBytes = std::size_t{64} << 20;
// About ten seconds of frames: a label that changes now and then does not reopen its font.
constexpr unsigned long kFontKeepFrames = 120;

struct FontState {
    bool searched = false;
    bool warned = false;
    std::string files[kFontCount];
    struct OpenFont {
        TTF_Font* font = nullptr;
        unsigned long lastUsed = 0;  // the frame that last asked for it
    };
    std::map<std::pair<int, int>, OpenFont> fonts;   // (file, pixel size)
    std::unordered_map<uint64_t, bool> coverage;     // (file << 32 | code point)
};

FontState& F() {
    static FontState* f = new FontState;  // never destroyed; Display::Close frees the fonts
    return *f;
}

void SearchFolder(const fs::path& dir, FontState& f) {
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end; it != end;
         it.increment(ec)) {
        if (ec) break;
        const fs::path& file = it->path();
        if (std::find(std::begin(kFontExtensions), std::end(kFontExtensions), file.extension()) == std::end(kFontExtensions))
            continue;
        for (int i = 0; i < kFontCount; ++i)
            if (f.files[i].empty() && file.stem() == kFontNames[i]) f.files[i] = file.string();
    }
}

void FindFonts();

// Faces that came after the start (a browser fetches the CJK subset when a text needs it): the
// empty slots are searched again, and what could not be shown before is asked again.
void TakeInLateFonts(std::string_view path) {
    if (path != "Fonts") return;  // the folder's last notice: every face of it is in
    FontState& f = F();
    f.searched = false;
    f.coverage.clear();
    FindFonts();
    Text::OnFontsAdded().Invoke();
}

void FindFonts() {
    FontState& f = F();
    if (f.searched) return;
    f.searched = true;
    static const bool listening = (LateContent::OnArrived().Subscribe(&f, TakeInLateFonts), true);
    (void)listening;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Error("Text: the font library did not start: {}", TTF_GetError());
        return;
    }
    if (const char* dir = std::getenv("BF_FONT_DIR")) SearchFolder(dir, f);
    if (!Resources::Root().empty()) SearchFolder(Resources::Root() / "Fonts", f);
    std::vector<fs::path> system{"/usr/share/fonts/truetype/comfortaa", "/usr/share/fonts/truetype/dejavu",
                                 "/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME")) system.push_back(fs::path(home) / ".local/share/fonts");
    for (auto& dir : system) {
        bool missing = false;
        for (auto& file : f.files) missing = missing || file.empty();
        if (missing) SearchFolder(dir, f);
    }
    // Any found face stands in for a missing one of the same family.
    for (int i : {0, 1, 2})
        if (f.files[i].empty())
            for (int j : {1, 0, 2})
                if (!f.files[j].empty()) {
                    f.files[i] = f.files[j];
                    break;
                }
    for (auto [regular, bold] : {std::pair{kFallbackRegular, kFallbackBold}, std::pair{kCjkRegular, kCjkBold}}) {
        if (f.files[bold].empty()) f.files[bold] = f.files[regular];
        if (f.files[regular].empty()) f.files[regular] = f.files[bold];
    }
    if (f.files[1].empty()) Log::Error("Text: the Comfortaa font was not found (set BF_FONT_DIR or install fonts-comfortaa)");
    else if (f.files[kFallbackRegular].empty()) Log::Warning("Text: DejaVu Sans was not found; some letters may be missing");
    if (!f.files[1].empty() && f.files[kCjkRegular].empty())
        Log::Warning(
            "Text: Noto Sans CJK is not here (fonts-noto-cjk; a browser fetches it when a text needs it); Japanese and "
            "Korean letters are missing until it is");
}

TTF_Font* FontAt(int file, int px) {
    FindFonts();
    FontState& f = F();
    if (file < 0 || file >= kFontCount || f.files[file].empty()) return nullptr;
    px = std::clamp(px, 4, 600);
    auto key = std::make_pair(file, px);
    if (auto it = f.fonts.find(key); it != f.fonts.end()) {
        it->second.lastUsed = detail::FrameNumber();
        return it->second.font;
    }
    // Through the checked reader: a font folder may hold anything under a font's name.
    OpenedFile opened = OpenRegularFile(f.files[file], kMaxFontBytes);
    FILE* stream = opened.fd.IsOpen() ? ::fdopen(opened.fd.Get(), "rb") : nullptr;
    if (stream) opened.fd.Release();  // the FILE owns it now, and the font the FILE
    TTF_Font* font = stream ? TTF_OpenFontRW(SDL_RWFromFP(stream, SDL_TRUE), 1, px) : nullptr;
    if (!font) Log::Error("Text: cannot open '{}': {}", f.files[file], stream ? TTF_GetError() : opened.why.c_str());
    f.fonts[key] = {font, detail::FrameNumber()};
    return font;
}

bool Provides(int file, uint32_t cp) {
    FontState& f = F();
    const uint64_t key = (static_cast<uint64_t>(file) << 32) | cp;
    if (auto it = f.coverage.find(key); it != f.coverage.end()) return it->second;
    TTF_Font* font = FontAt(file, 32);
    const bool has = font && TTF_GlyphIsProvided32(font, cp) != 0;
    f.coverage[key] = has;
    return has;
}

uint32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3f);
    return cp;
}

int PrimaryFile(FontStyle style, bool bold) {
    if (bold) return 1;
    return style == FontStyle::Bold ? 1 : style == FontStyle::Light ? 2 : 0;
}

int PixelSize(float fontSize, float ppu) { return std::clamp(static_cast<int>(std::lround(fontSize * ppu)), 4, 600); }

struct Metrics {
    float ascent, descent, height, lineSkip;  // local units; descent negative
};

Metrics MetricsOf(int file, float size, float ppu) {
    const int px = PixelSize(size, ppu);
    TTF_Font* font = FontAt(file, px);
    if (!font) return {size * 0.8f, -size * 0.2f, size, size * 1.2f};
    const float k = size / static_cast<float>(px);
    return {TTF_FontAscent(font) * k, TTF_FontDescent(font) * k, TTF_FontHeight(font) * k, TTF_FontLineSkip(font) * k};
}

// Width in pixels of the text set at `px` (0 without the font).
float PixelWidth(const std::string& text, int file, int px, bool italic) {
    TTF_Font* font = FontAt(file, px);
    if (!font) return 0;
    if (italic) TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    if (italic) TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    return static_cast<float>(w);
}

float WidthOf(const std::string& text, int file, float size, bool italic, float ppu) {
    const int px = PixelSize(size, ppu);
    if (!FontAt(file, px)) return static_cast<float>(Utf8Length(text)) * size * 0.5f;
    return PixelWidth(text, file, px, italic) * size / static_cast<float>(px);
}

// A piece of one line: a word, a space, a picture or a line break, of one font.
struct Atom {
    enum Kind { Word, Space, Picture, Break } kind = Word;
    std::string text;
    int file = 0;
    float size = 0;
    bool italic = false;
    std::optional<Color> color;
    Sprite sprite;
    float width = 0;
    bool breakBefore = false;  // a line may break before it though no space comes first
    int firstChar = 0, chars = 0;
};

// Kana, CJK ideographs and their punctuation and full-width forms.
bool BreaksAround(uint32_t cp) {
    return (cp >= 0x3000 && cp <= 0x30ff) || (cp >= 0x3400 && cp <= 0x9fff) || (cp >= 0xf900 && cp <= 0xfaff) ||
           (cp >= 0xff00 && cp <= 0xffef);
}

// Marks a Japanese line may not start with: closing brackets and stops, the long-vowel mark, small kana.
bool NoLineStart(uint32_t cp) {
    static constexpr std::u32string_view kMarks = U"、。，．・：；？！ー）」』】〉》〕］｝～…ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";
    return kMarks.find(static_cast<char32_t>(cp)) != std::u32string_view::npos || cp == ')' || cp == ']' || cp == '}' ||
           cp == ',' || cp == '.' || cp == '!' || cp == '?' || cp == ':' || cp == ';';
}

// Vietnamese letters with two marks (ấ, ể, ữ) rise above the font's ascent: a line holding them
// gets this share of the ascent as room above each line, so they do not touch the line before.
constexpr float kStackedMarkRoom = 0.15f;

bool HasStackedMarks(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodePoint(text, i);
        if (cp >= 0x1EA0 && cp <= 0x1EF9) return true;
    }
    return false;
}

// The first of `fonts` that has every letter of the text, or -1.
int WholeSpanFont(std::string_view text, const int (&fonts)[3]) {
    for (int file : fonts) {
        bool all = true;
        for (size_t i = 0; i < text.size() && all;) {
            const uint32_t cp = NextCodePoint(text, i);
            all = cp == ' ' || cp == '\t' || cp == '\n' || Provides(file, cp);
        }
        if (all) return file;
    }
    return -1;
}

std::vector<Atom> Atomise(const std::vector<RichSpan>& spans, const TextSettings& st, float ppu, int& charCount) {
    std::vector<Atom> atoms;
    int chars = 0;
    for (auto& span : spans) {
        const float size = span.size.value_or(st.fontSize) * span.sizeScale;
        if (span.kind == RichSpan::Kind::LineBreak) {
            Atom a;
            a.kind = Atom::Break;
            a.size = size;
            a.file = PrimaryFile(st.style, span.bold);
            a.firstChar = chars;
            atoms.push_back(a);
            continue;
        }
        if (span.kind == RichSpan::Kind::Sprite) {
            Atom a;
            a.kind = Atom::Picture;
            a.size = size;
            a.file = PrimaryFile(st.style, span.bold);
            a.color = span.color;
            if (const Sprite* s = SpriteAtlas::Find(span.spriteName, span.spriteIndex)) a.sprite = *s;
            else Log::Warning("Text: no sprite '{}' index {} in the atlas", span.spriteName, span.spriteIndex);
            const Metrics m = MetricsOf(a.file, size, ppu);
            const Vector2 px = a.sprite.PixelSize();
            a.width = px.y > 0 ? m.height * px.x / px.y : m.height;
            a.firstChar = chars;
            a.chars = 1;
            chars += 1;
            atoms.push_back(a);
            continue;
        }
        const int primary = PrimaryFile(st.style, span.bold);
        const bool bold = primary == 1;
        const int fonts[] = {primary, bold ? kFallbackBold : kFallbackRegular, bold ? kCjkBold : kCjkRegular};
        const std::string& t = span.text;
        // One face for the whole span when one has every letter, so a Vietnamese or Japanese
        // text is not set in two fonts; otherwise the first face that has the letter.
        const int whole = WholeSpanFont(t, fonts);
        bool afterWide = false;
        bool afterSlash = false;
        size_t i = 0;
        while (i < t.size()) {
            const size_t start = i;
            const uint32_t cp = NextCodePoint(t, i);
            const bool space = cp == ' ' || cp == '\t';
            int file = whole;
            if (file < 0) {
                file = primary;
                if (!space)
                    for (int candidate : fonts)
                        if (Provides(candidate, cp)) {
                            file = candidate;
                            break;
                        }
            }
            const Atom::Kind kind = space ? Atom::Space : Atom::Word;
            // Japanese has no spaces: a line may break before or after any of its letters, though
            // not before closing marks and small kana. A folder's path has none either: it may
            // break after each slash.
            const bool wide = BreaksAround(cp);
            const bool breakBefore = !space && (((wide || afterWide) && !NoLineStart(cp)) || afterSlash);
            afterWide = wide;
            afterSlash = cp == '/';
            if (!atoms.empty() && !breakBefore) {
                Atom& last = atoms.back();
                if (last.kind == kind && (kind == Atom::Space || last.file == file) && last.size == size &&
                    last.italic == span.italic && last.color == span.color && last.chars > 0) {
                    last.text.append(t, start, i - start);
                    ++last.chars;
                    ++chars;
                    continue;
                }
            }
            Atom a;
            a.kind = kind;
            a.text.assign(t, start, i - start);
            a.file = space ? primary : file;
            a.size = size;
            a.italic = span.italic;
            a.color = span.color;
            a.breakBefore = breakBefore;
            a.firstChar = chars;
            a.chars = 1;
            ++chars;
            atoms.push_back(std::move(a));
        }
    }
    for (auto& a : atoms)
        if (a.kind == Atom::Word || a.kind == Atom::Space) a.width = WidthOf(a.text, a.file, a.size, a.italic, ppu);
    charCount = chars;
    return atoms;
}

TextLayout LayoutAt(const std::vector<RichSpan>& spans, TextSettings st, Vector2 box, float ppu) {
    TextLayout out;
    out.fontSize = st.fontSize;
    std::vector<Atom> atoms = Atomise(spans, st, ppu, out.characterCount);

    // Greedy breaking by word groups (words and pictures with no space between).
    std::vector<std::vector<const Atom*>> lines(1);
    float x = 0;
    bool wrapped = false;
    const bool wrap = st.wrap && box.x > 0;
    for (size_t i = 0; i < atoms.size();) {
        const Atom& a = atoms[i];
        if (a.kind == Atom::Break) {
            lines.back().push_back(&a);
            lines.emplace_back();
            x = 0;
            wrapped = false;
            ++i;
            continue;
        }
        if (a.kind == Atom::Space) {
            // A line that wrapped does not start with the space it wrapped at.
            if (!(wrapped && lines.back().empty())) {
                lines.back().push_back(&a);
                x += a.width;
            }
            ++i;
            continue;
        }
        size_t j = i;
        float groupWidth = 0;
        while (j < atoms.size() && (atoms[j].kind == Atom::Word || atoms[j].kind == Atom::Picture) && (j == i || !atoms[j].breakBefore))
            groupWidth += atoms[j++].width;
        // The spaces before the group stay inside the line when the group joins it.
        if (wrap && x > 0 && x + groupWidth > box.x + 1e-3f) {
            while (!lines.back().empty() && lines.back().back()->kind == Atom::Space) lines.back().pop_back();
            lines.emplace_back();
            x = 0;
            wrapped = true;
        }
        for (size_t k = i; k < j; ++k) lines.back().push_back(&atoms[k]);
        x += groupWidth;
        i = j;
    }

    // Line metrics and placement.
    struct LineInfo {
        size_t end = 0;  // the atoms drawn: trailing spaces and the break are not
        float ascent = 0, descent = 0, skip = 0;
    };
    std::vector<LineInfo> info(lines.size());
    // Every line of a text with such letters gets the room, so its lines stay evenly spaced.
    float stackedRoom = 0;
    for (const Atom& a : atoms)
        if (a.kind == Atom::Word && HasStackedMarks(a.text))
            stackedRoom = std::max(stackedRoom, MetricsOf(a.file, a.size, ppu).ascent * kStackedMarkRoom);
    const Metrics base = MetricsOf(PrimaryFile(st.style, false), st.fontSize, ppu);
    float total = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        LineInfo& li = info[l];
        auto& line = lines[l];
        size_t end = line.size();
        while (end > 0 && (line[end - 1]->kind == Atom::Space || line[end - 1]->kind == Atom::Break)) --end;
        li.end = end;
        for (const Atom* a : line) {
            const Metrics m = MetricsOf(a->file, a->size, ppu);
            li.ascent = std::max(li.ascent, m.ascent);
            li.descent = std::min(li.descent, m.descent);
            li.skip = std::max(li.skip, m.lineSkip);
        }
        if (li.skip == 0) li = {0, base.ascent, base.descent, base.lineSkip};
        li.ascent += stackedRoom;
        li.skip += stackedRoom;
        li.skip *= st.lineSpacing;
        total += l + 1 < lines.size() ? li.skip : (li.ascent - li.descent);
    }
    float top = st.valign == TextVAlign::Top ? 0 : st.valign == TextVAlign::Middle ? (box.y - total) * 0.5f : box.y - total;
    for (size_t l = 0; l < lines.size(); ++l) {
        const LineInfo& li = info[l];
        const float baseline = top + li.ascent;
        // Placed from 0, then moved into alignment once the line's drawn width is known.
        float cx = 0;
        const size_t lineStart = out.items.size();
        for (size_t k = 0; k < li.end; ++k) {
            const Atom* a = lines[l][k];
            if (a->kind == Atom::Break) continue;
            // Neighbouring atoms of one font, size and colour share one run; the run's own width
            // (kerning across the joins, whole-pixel rounding) decides where the next item goes,
            // so no item starts inside the one before it.
            TextItem* last = out.items.size() > lineStart ? &out.items.back() : nullptr;
            if (a->kind != Atom::Picture && last && last->kind == TextItem::Kind::Run && last->font == a->file &&
                last->fontSize == a->size && last->italic == a->italic && last->hasColor == a->color.has_value() &&
                (!a->color || last->color == *a->color) && last->firstChar + last->charCount == a->firstChar) {
                last->text += a->text;
                last->charCount += a->chars;
                last->box.width = WidthOf(last->text, last->font, last->fontSize, last->italic, ppu);
                cx = last->box.x + last->box.width;
                continue;
            }
            const Metrics m = MetricsOf(a->file, a->size, ppu);
            TextItem item;
            item.kind = a->kind == Atom::Picture ? TextItem::Kind::Picture : TextItem::Kind::Run;
            item.text = a->text;
            item.font = a->file;
            item.italic = a->italic;
            item.sprite = a->sprite;
            item.color = a->color.value_or(Color::White());
            item.hasColor = a->color.has_value();
            item.box = {cx, baseline - m.ascent, a->width, m.height};
            item.fontSize = a->size;
            item.firstChar = a->firstChar;
            item.charCount = a->chars;
            out.items.push_back(std::move(item));
            cx += a->width;
        }
        const float shift = st.align == TextAlign::Left ? 0 : st.align == TextAlign::Center ? (box.x - cx) * 0.5f : box.x - cx;
        for (size_t k = lineStart; k < out.items.size(); ++k) out.items[k].box.x += shift;
        out.size.x = std::max(out.size.x, cx);
        top += li.skip;
    }
    out.size.y = total;
    out.lineCount = static_cast<int>(lines.size());
    return out;
}

bool Fits(const TextLayout& l, Vector2 box) { return l.size.x <= box.x + 1e-3f && l.size.y <= box.y + 1e-3f; }

// ---- Glyph run textures -------------------------------------------------------------------

struct RunTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    unsigned long lastUsed = 0;
};
using RunKey = std::tuple<std::string, int, int, bool>;
std::map<RunKey, RunTexture>& g_Runs = *new std::map<RunKey, RunTexture>;
unsigned g_RunGeneration = 0;

RunTexture* RunFor(const std::string& text, int file, int px, bool italic) {
    SDL_Renderer* r = sdl::Renderer();
    if (!r || text.empty()) return nullptr;
    if (g_RunGeneration != sdl::RendererGeneration()) {
        g_Runs.clear();
        g_RunGeneration = sdl::RendererGeneration();
    }
    RunKey key{text, file, px, italic};
    if (auto it = g_Runs.find(key); it != g_Runs.end()) {
        it->second.lastUsed = detail::FrameNumber();
        return it->second.texture ? &it->second : nullptr;
    }
    RunTexture& rt = g_Runs[key];
    rt.lastUsed = detail::FrameNumber();
    TTF_Font* font = FontAt(file, px);
    if (!font) return nullptr;
    if (italic) TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (italic) TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    if (!s) return nullptr;
    rt.texture = SDL_CreateTextureFromSurface(r, s);
    rt.w = s->w;
    rt.h = s->h;
    SDL_FreeSurface(s);
    return rt.texture ? &rt : nullptr;
}

}  // namespace

namespace detail {
void EvictUnusedText() {
    const unsigned long now = FrameNumber();
    // A size a pop-in or a scaled label passed through is closed once it has gone unused for a
    // while (each open size holds its face and glyph cache, about 60 KB; a game screen at
    // 1080 px had opened 50); a label still shown keeps its run texture and needs no font.
    FontState& f = F();
    for (auto it = f.fonts.begin(); it != f.fonts.end();) {
        if (it->second.font && now - it->second.lastUsed > kFontKeepFrames) {
            TTF_CloseFont(it->second.font);
            it = f.fonts.erase(it);
        } else {
            ++it;
        }
    }
    if (g_RunGeneration != sdl::RendererGeneration()) return;
    for (auto it = g_Runs.begin(); it != g_Runs.end();) {
        if (now - it->second.lastUsed > 120) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = g_Runs.erase(it);
        } else {
            ++it;
        }
    }
}
}  // namespace detail

TextLayout Text::Layout(std::string_view text, const TextSettings& settings, Vector2 boxSize, float ppu) {
    if (!(ppu > 0)) ppu = 1;
    const auto spans = ParseRichText(text, settings.rich);
    TextSettings st = settings;
    TextLayout layout = LayoutAt(spans, st, boxSize, ppu);
    if (!settings.autoSize) return layout;
    while (!Fits(layout, boxSize) && st.fontSize > settings.minFontSize) {
        const float scale = std::max(settings.minFontSize, st.fontSize * 0.92f) / st.fontSize;
        st.fontSize *= scale;
        // Tagged sizes shrink with the label.
        auto scaled = spans;
        for (auto& s : scaled)
            if (s.size) s.size = *s.size * (st.fontSize / settings.fontSize);
        layout = LayoutAt(scaled, st, boxSize, ppu);
    }
    return layout;
}

Vector2 Text::Measure(std::string_view text, const TextSettings& settings, float ppu, float maxWidth) {
    TextSettings st = settings;
    st.autoSize = false;
    st.wrap = maxWidth > 0;
    return Layout(text, st, {maxWidth, 0}, ppu).size;
}

void Text::Draw(const TextLayout& layout, const Affine2D& toScreen, Rect box, const TextSettings& settings, Color color,
                int maxVisible, bool plain) {
    (void)settings;
    if (!sdl::Renderer() || color.a <= 0.002f) return;
    const float boxTop = box.y + box.height;
    for (const TextItem& item : layout.items) {
        if (maxVisible >= 0 && item.firstChar >= maxVisible) continue;
        Color c = item.hasColor && !plain ? Color{item.color.r, item.color.g, item.color.b, item.color.a * color.a} : color;
        // Local rectangle (y up) of the item.
        const Rect local{box.x + item.box.x, boxTop - item.box.y - item.box.height, item.box.width, item.box.height};
        if (item.kind == TextItem::Kind::Picture) {
            if (item.sprite.Valid()) {
                if (!item.hasColor && !plain) c = Color{1, 1, 1, color.a};
                Draw2D::Sprite(item.sprite, toScreen, local, DrawStyle{c});
            }
            continue;
        }
        std::string text = item.text;
        if (maxVisible >= 0 && item.firstChar + item.charCount > maxVisible)
            text = text.substr(0, Utf8Offset(text, maxVisible - item.firstChar));
        const float screenScale = toScreen.ScaleY();
        const int px = PixelSize(item.fontSize, screenScale);
        RunTexture* rt = RunFor(text, item.font, px, item.italic);
        if (!rt) continue;
        // The run fills the width the layout measured, whatever pixel size it is drawn at now
        // (a scale animation, a layout kept from a nearby scale): drawn at its own width, a run
        // measured at another size would run into its neighbour or leave a gap.
        const float k = item.fontSize / static_cast<float>(px);
        const float fullWidth = text.size() == item.text.size() ? static_cast<float>(rt->w) : PixelWidth(item.text, item.font, px, item.italic);
        const float kx = fullWidth > 0 ? item.box.width / fullWidth : k;
        const Rect quad{local.x, local.y + local.height - rt->h * k, rt->w * kx, rt->h * k};
        Vector2 p[4] = {toScreen.Apply({quad.x, quad.y}), toScreen.Apply({quad.x + quad.width, quad.y}),
                        toScreen.Apply({quad.x + quad.width, quad.y + quad.height}), toScreen.Apply({quad.x, quad.y + quad.height})};
        const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // A run stretched into its measured width keeps every glyph's ink where it belongs only
        // when sampled at pixel centres; a run at its own size is a plain copy.
        const bool stretched = std::fabs(std::fabs(p[1].x - p[0].x) - static_cast<float>(rt->w)) > 0.5f;
        detail::DrawQuad(rt->texture, p, uv, c, BlendMode::Alpha, stretched);
    }
}

bool Text::FontsAvailable() {
    FindFonts();
    return !F().files[1].empty();
}

bool Text::CanShow(std::string_view text) {
    if (!FontsAvailable()) return true;  // nothing is drawn at all
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodePoint(text, i);
        if (cp < 0x80) continue;
        bool found = false;
        for (int file = 0; file < kFontCount && !found; ++file) found = Provides(file, cp);
        if (!found) return false;
    }
    return true;
}

CallbackList<void()>& Text::OnFontsAdded() {
    static CallbackList<void()> list;
    return list;
}

std::vector<std::string> Text::FontFiles() {
    FindFonts();
    return {std::begin(F().files), std::end(F().files)};
}

void Text::ClearCache() {
    if (g_RunGeneration == sdl::RendererGeneration())
        for (auto& [k, r] : g_Runs)
            if (r.texture) SDL_DestroyTexture(r.texture);
    g_Runs.clear();
}

size_t Text::CachedRuns() { return g_Runs.size(); }

size_t Text::OpenFonts() { return F().fonts.size(); }

void Text::CloseFonts() {
    ClearCache();
    FontState& f = F();
    for (auto& [key, open] : f.fonts)
        if (open.font) TTF_CloseFont(open.font);
    f.fonts.clear();
    f.coverage.clear();
    f.searched = false;
    for (auto& file : f.files) file.clear();
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace bf
