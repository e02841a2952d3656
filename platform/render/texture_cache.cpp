#include "platform/render/texture_cache.h"

#include <SDL_image.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <cmath>
#include <vector>

#include "platform/render/display.h"
#include "platform/render/draw_internal.h"
#include "platform/render/sdl_context.h"
#include "platform/render/sprite.h"
#include "platform/runtime/log.h"
#include "platform/storage/resources.h"

namespace bf {

TextureCache& TextureCache::Get() {
#ifdef __GLIBC__
    // Pictures are large blocks that come and go; served from the heap, a freed one can stay
    // resident behind smaller blocks. Mapped on their own, they go back to the system when freed.
    [[maybe_unused]] static const bool mapped = mallopt(M_MMAP_THRESHOLD, 256 << 10) == 1;
#endif
    // Never destroyed: SDL may already be gone when statics die.
    static TextureCache* cache = new TextureCache;
    return *cache;
}

size_t TextureCache::CeilingBytes() {
    const Vector2 screen = Display::PixelSize();
    const auto screenBytes = static_cast<size_t>(screen.x) * static_cast<size_t>(screen.y) * 4;
    return std::max<size_t>(size_t{16} << 20, screenBytes * 3 / 2);
}

// Rounds to the nearest pixel within 1 to 4096, so 99.6 gives 100. The negated test also sends NaN
// to 1, which a plain pixels <= 1 would let through.
int TextureCache::ExactSize(float pixels) {
    if (!(pixels > 1)) return 1;
    return static_cast<int>(std::lround(std::min(pixels, 4096.f)));
}

// Rounds up, so a stepped texture is not smaller than the size asked for, up to the 4096 cap. To
// 16 pixels the steps are multiples of 4 (10 gives 12); above that there are eight steps per
// doubling.
int TextureCache::Quantise(float pixels) {
    if (!(pixels > 1)) return 1;
    if (pixels > 4096) pixels = 4096;
    if (pixels <= 16) return static_cast<int>(std::ceil(pixels / 4) * 4);
    // For 100 pixels, log2 times 8 is about 53.15, which goes up to 54, and 2^(54/8) is about
    // 107.6, giving 108. The small subtraction keeps an exact step such as 128 from being lifted
    // to the next one by float error.
    const float steps = std::ceil(std::log2(pixels) * 8.f - 1e-4f);
    return static_cast<int>(std::ceil(std::exp2(steps / 8.f)));
}

void MakeGreyscale(SDL_Surface* s) {
    // The loop reads pixels as Uint32, so surfaces of another depth are left as they are.
    // Rasterise delivers ARGB8888, which passes.
    if (!s || s->format->BytesPerPixel != 4) return;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // The pitch is in bytes and may exceed the width times 4, so the row is found by byte
        // arithmetic before the cast.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            // The 0.5 turns the truncating cast into rounding: pure red gives 76.245 + 0.5, stored
            // as 76. Alpha is kept.
            const auto l = static_cast<Uint8>(std::min(255.f, 0.299f * r + 0.587f * g + 0.114f * b + 0.5f));
            row[x] = SDL_MapRGBA(s->format, l, l, l, a);
        }
    }
    SDL_UnlockSurface(s);
}

namespace {

double SecondsSince(Uint64 counter) {
    return static_cast<double>(SDL_GetPerformanceCounter() - counter) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Every pixel of the 32-bit surface fully covers.
bool Opaque(SDL_Surface* s) {
    if (s->format->BytesPerPixel != 4 || !s->format->Amask) return s->format->Amask == 0;
    const Uint32 mask = s->format->Amask;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & mask) != mask) return false;
    }
    return true;
}

size_t PixelBytes(const TextureRef& t) { return static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4; }

// The value of attribute `name` in the tag (a whole name: "width" is not "stroke-width").
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        std::size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside. The result is a view into the tag and lives only as long as that text.
        const std::size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

// A whole number of pixels ("128" or "128px"), the only form read without the rasteriser.
std::optional<int> WholePixels(std::string_view text) {
    if (text.ends_with("px")) text.remove_suffix(2);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "12.5", "100%" and "10em" are refused, as are zero,
    // negative and overflowing values.
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// The SVG text with its root sized to w x h, stretched to fill it: the rasteriser keeps a
// picture's shape, so a size of another shape (a panel a pixel taller than wide) would come out
// a pixel short and be stretched again by every copy.
std::string SvgStretchedTo(const std::string& text, int w, int h) {
    const std::size_t open = text.find("<svg");
    const std::size_t close = open == std::string::npos ? open : text.find('>', open);
    if (close == std::string::npos) return text;
    std::string tag = text.substr(open, close - open);
    auto set = [&](std::string_view name, const std::string& value) {
        if (const auto old = Attribute(std::string_view(tag).substr(4), name)) {
            const std::size_t at = static_cast<std::size_t>(old->data() - tag.data());
            tag.replace(at, old->size(), value);
        } else {
            const bool selfClosing = tag.ends_with("/");
            tag.insert(selfClosing ? tag.size() - 1 : tag.size(), " " + std::string(name) + "=\"" + value + "\"");
        }
    };
    set("width", std::to_string(w));
    set("height", std::to_string(h));
    set("preserveAspectRatio", "none");
    return text.substr(0, open) + tag + text.substr(close);
}

// Rows [first, first + rows) of the picture rasterised at w x h, as an SVG of their own: the
// root's viewBox cut to the band and sized w x rows. Empty when the root has no plain viewBox.
std::string SvgBand(const std::string& text, int nativeW, int nativeH, int w, int h, int first, int rows) {
    const std::size_t open = text.find("<svg");
    const std::size_t close = open == std::string::npos ? open : text.find('>', open);
    if (close == std::string::npos) return {};
    const std::string_view tag = std::string_view(text).substr(open + 4, close - open - 4);
    float box[4] = {0, 0, static_cast<float>(nativeW), static_cast<float>(nativeH)};
    if (const auto viewBox = Attribute(tag, "viewBox")) {
        std::string numbers(*viewBox);
        std::replace(numbers.begin(), numbers.end(), ',', ' ');
        char* at = numbers.data();
        for (float& v : box) {
            char* end = nullptr;
            v = std::strtof(at, &end);
            if (end == at) return {};
            at = end;
        }
    }
    if (box[2] <= 0 || box[3] <= 0) return {};
    const float unitsPerRow = box[3] / static_cast<float>(h);
    char cut[128];
    std::snprintf(cut, sizeof cut, "%.9g %.9g %.9g %.9g", box[0], box[1] + unitsPerRow * static_cast<float>(first), box[2],
                  unitsPerRow * static_cast<float>(rows));
    std::string band = SvgStretchedTo(text, w, rows);
    const std::size_t bandClose = band.find('>', band.find("<svg"));
    std::string bandTag = band.substr(0, bandClose);
    if (const auto old = Attribute(std::string_view(bandTag).substr(bandTag.find("<svg") + 4), "viewBox")) {
        const std::size_t pos = static_cast<std::size_t>(old->data() - bandTag.data());
        bandTag.replace(pos, old->size(), cut);
    } else {
        bandTag += std::string(" viewBox=\"") + cut + "\"";
    }
    return bandTag + band.substr(bandClose);
}

}  // namespace

std::optional<Vector2> SvgHeaderSize(std::string_view text) {
    const std::size_t open = text.find("<svg");
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = text.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view tag = text.substr(open + 4, close - open - 4);
    const auto w = Attribute(tag, "width"), h = Attribute(tag, "height");
    const auto pw = w ? WholePixels(*w) : std::nullopt, ph = h ? WholePixels(*h) : std::nullopt;
    // Both sides are needed. With one absent or in another unit, LoadSource falls back to
    // rasterising the picture to learn its size.
    if (!pw || !ph) return std::nullopt;
    return Vector2{static_cast<float>(*pw), static_cast<float>(*ph)};
}

TextureCache::Source* TextureCache::LoadSource(const std::string& path) {
    auto it = m_Sources.find(path);
    if (it != m_Sources.end()) return it->second.failed ? nullptr : &it->second;
    Source& src = m_Sources[path];
    // Marked failed until a size is known, so each early return below leaves a remembered failure
    // and later calls return null without reading the file again.
    src.failed = true;
    auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error("Picture not found: '{}'", path);
        return nullptr;
    }
    src.bytes = std::move(*text);
    // SDL does not copy this memory, so the bytes must stay unchanged while the stream is open.
    // They are kept afterwards because Rasterise decodes from them again for each new size.
    SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), static_cast<int>(src.bytes.size()));
    src.svg = IMG_isSVG(rw) != 0;
    // Start-up asks the size of every picture: an SVG's header says it without a rasterisation.
    if (const auto size = src.svg ? SvgHeaderSize(src.bytes) : std::nullopt) {
        SDL_RWclose(rw);
        src.width = static_cast<int>(size->x);
        src.height = static_cast<int>(size->y);
        src.failed = false;
        return &src;
    }
    SDL_Surface* probe = src.svg ? IMG_LoadSVG_RW(rw) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!probe) {
        Log::Error("Picture '{}' cannot be read: {}", path, IMG_GetError());
        return nullptr;
    }
    src.width = probe->w;
    src.height = probe->h;
    SDL_FreeSurface(probe);
    src.failed = false;
    return &src;
}

std::optional<Vector2> TextureCache::NativeSize(const std::string& path) {
    Source* src = LoadSource(path);
    if (!src) return std::nullopt;
    return Vector2{static_cast<float>(src->width), static_cast<float>(src->height)};
}

SDL_Surface* TextureCache::Rasterise(const Source& src, int w, int h) {
    std::string stretched;
    const std::string* bytes = &src.bytes;
    if (src.svg && src.width > 0 && src.height > 0 && static_cast<long>(w) * src.height != static_cast<long>(h) * src.width) {
        stretched = SvgStretchedTo(src.bytes, w, h);
        bytes = &stretched;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* raw = src.svg ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!raw) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return s;
}

void TextureCache::CheckRenderer() {
    if (m_Generation != sdl::RendererGeneration()) {
        // The textures belonged to a renderer that is gone; SDL freed them with it.
        m_Textures.clear();
        m_Bytes = 0;
        m_Generation = sdl::RendererGeneration();
    }
}

TextureRef TextureCache::Acquire(const std::string& path, float pixelW, float pixelH, bool grey) {
    SDL_Renderer* renderer = sdl::Renderer();
    if (!renderer) return {};
    CheckRenderer();
    Source* src = LoadSource(path);
    if (!src) return {};
    if (!src->svg) return Find({path, 0, 0, grey}, *src, renderer);
    Key exact{path, ExactSize(pixelW), ExactSize(pixelH), grey};
    if (auto it = m_Textures.find(exact); it != m_Textures.end()) {
        it->second.lastUsed = m_Frame;
        return it->second.ref;
    }
    // A size asked for two frames running is at rest: rasterised as it is, a copy needs no
    // stretching. A size that changes every frame (a scale animation, a growing particle) uses
    // the nearest coarser step instead, so it costs a few rasterisations, not one per frame.
    // Frames drawn on demand (headless) stand alone and are always at rest.
    // A picture held at no size yet is taken to be at rest too: drawn for the first time, most
    // are, and a pop-in starts small.
    const auto pending = m_Pending.find(exact);
    if (Display::Headless() || (pending != m_Pending.end() && pending->second + 1 == m_Frame) || m_Bands.contains(exact) ||
        !AnySizeOf(path, grey).texture) {
        if (pending != m_Pending.end()) m_Pending.erase(pending);
        return Find(exact, *src, renderer);
    }
    m_Pending[exact] = m_Frame;
    return Find({path, Quantise(pixelW), Quantise(pixelH), grey}, *src, renderer);
}

TextureRef TextureCache::AnySizeOf(const std::string& path, bool grey) const {
    TextureRef best;
    for (auto it = m_Textures.lower_bound({path, std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), false});
         it != m_Textures.end() && std::get<0>(it->first) == path; ++it)
        if (std::get<3>(it->first) == grey && it->second.ref.texture && it->second.ref.width > best.width) best = it->second.ref;
    return best;
}

TextureRef TextureCache::Later(const std::string& path, bool grey) {
    m_Deferred = true;
    if (const TextureRef standIn = AnySizeOf(path, grey); standIn.texture) return standIn;
    m_Missing = true;
    return {};
}

bool TextureCache::BudgetLeft() const { return !m_Budgeted || m_RasterSeconds < kRasterBudgetSeconds; }

// Large SVGs are rasterised a band of rows at a time, as many bands a frame as the budget allows,
// into the picture's surface; the texture is made when the last band is in.
SDL_Surface* TextureCache::RasteriseInBands(const Key& key, const Source& src) {
    const auto& [path, w, h, grey] = key;
    auto [it, fresh] = m_Bands.try_emplace(key);
    Bands& job = it->second;
    if (fresh) {
        job.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!job.surface) {
            m_Bands.erase(it);
            return nullptr;
        }
        job.rows = std::max(16, kBandPixels / std::max(w, 1));
    }
    while (job.next < h && (BudgetLeft() || !job.progressed)) {
        const Uint64 started = SDL_GetPerformanceCounter();
        const int rows = std::min(job.rows, h - job.next);
        const std::string band = SvgBand(src.bytes, src.width, src.height, w, h, job.next, rows);
        SDL_RWops* rw = SDL_RWFromConstMem(band.data(), static_cast<int>(band.size()));
        SDL_Surface* raw = band.empty() ? nullptr : IMG_LoadSizedSVG_RW(rw, w, rows);
        SDL_RWclose(rw);
        SDL_Rect at{0, job.next, w, rows};
        const bool ok = raw && raw->w == w && raw->h == rows && SDL_SetSurfaceBlendMode(raw, SDL_BLENDMODE_NONE) == 0 &&
                        SDL_BlitSurface(raw, nullptr, job.surface, &at) == 0;
        if (raw) SDL_FreeSurface(raw);
        m_RasterSeconds += SecondsSince(started);
        if (!ok) {  // not a picture bands can cut: made whole, as any other
            SDL_FreeSurface(job.surface);
            m_Bands.erase(it);
            return Rasterise(src, w, h);
        }
        job.next += rows;
        job.progressed = true;
    }
    if (job.next < h) return nullptr;
    SDL_Surface* done = job.surface;
    m_Bands.erase(it);
    return done;
}

TextureRef TextureCache::Find(const Key& key, const Source& src, SDL_Renderer* renderer) {
    if (auto it = m_Textures.find(key); it != m_Textures.end()) {
        it->second.lastUsed = m_Frame;
        return it->second.ref;
    }
    const auto& [path, w, h, grey] = key;
    const bool banded = m_Budgeted && src.svg && static_cast<long>(w) * h > kBandPixels;
    if (!banded && !BudgetLeft()) return Later(path, grey);
    const Uint64 started = SDL_GetPerformanceCounter();
    SDL_Surface* s = banded ? RasteriseInBands(key, src) : Rasterise(src, w, h);
    if (!banded) m_RasterSeconds += SecondsSince(started);
    if (banded && !s && m_Bands.contains(key)) return Later(path, grey);
    if (!s) {
        Log::Error("Picture '{}' cannot be rasterised at {}x{}: {}", path, w, h, IMG_GetError());
        m_Textures[key] = {};
        return {};
    }
    if (grey) MakeGreyscale(s);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, s);
    if (tex && Opaque(s)) detail::MarkOpaque(tex);
    TextureRef ref{tex, s->w, s->h};
    SDL_FreeSurface(s);
    if (!tex) Log::Error("Texture for '{}' failed: {}", path, SDL_GetError());
    else SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    m_Textures[key] = {ref, m_Frame};
    if (tex) m_Bytes += PixelBytes(ref);
    return ref;
}

void TextureCache::BeginFrame(bool budgeted) {
    m_Budgeted = budgeted && !Display::Headless();
    m_RasterSeconds = 0;
    m_Missing = m_Deferred = false;
    for (auto& [key, job] : m_Bands) job.progressed = false;
}

void TextureCache::EndFrame() {
    CheckRenderer();
    ++m_Frame;
    // A picture no longer asked for is not finished.
    for (auto it = m_Bands.begin(); it != m_Bands.end();)
        if (!it->second.progressed && m_Budgeted) {
            SDL_FreeSurface(it->second.surface);
            it = m_Bands.erase(it);
        } else {
            ++it;
        }
    m_Budgeted = false;  // draws outside a frame are made whole
    std::erase_if(m_Pending, [this](const auto& p) { return p.second + 1 < m_Frame; });
    auto drop = [this](std::map<Key, Entry>::iterator it) {
        if (it->second.ref.texture) {
            SDL_DestroyTexture(it->second.ref.texture);
            m_Bytes -= PixelBytes(it->second.ref);
        }
        return m_Textures.erase(it);
    };
    for (auto it = m_Textures.begin(); it != m_Textures.end();)
        it = m_Frame - it->second.lastUsed > kKeepFrames ? drop(it) : std::next(it);
    const size_t ceiling = CeilingBytes();
    if (m_Bytes <= ceiling) return;
    // Longest unused first; never what the last two frames drew (the frame on screen may be
    // redrawn in parts from it, and a texture drawn every other frame is not worth remaking).
    std::vector<std::map<Key, Entry>::iterator> unused;
    for (auto it = m_Textures.begin(); it != m_Textures.end(); ++it)
        if (it->second.lastUsed + 2 < m_Frame) unused.push_back(it);
    std::sort(unused.begin(), unused.end(), [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
    for (auto it : unused) {
        if (m_Bytes <= ceiling) break;
        drop(it);
    }
}

void TextureCache::Clear() {
    if (m_Generation == sdl::RendererGeneration())
        for (auto& [key, e] : m_Textures)
            if (e.ref.texture) SDL_DestroyTexture(e.ref.texture);
    m_Textures.clear();
    m_Bytes = 0;
    m_Pending.clear();
    m_Sources.clear();
    for (auto& [key, job] : m_Bands) SDL_FreeSurface(job.surface);
    m_Bands.clear();
}

// ---- Sprite -----------------------------------------------------------------------------

std::optional<Vector2> PictureSize(std::string_view path) { return TextureCache::Get().NativeSize(std::string(path)); }

Vector2 Sprite::PixelSize() const {
    // A sprite cut from a sheet takes its size from its rectangle, without loading the picture.
    if (rect) return {rect->width, rect->height};
    if (path.empty()) return {};
    return PictureSize(path).value_or(Vector2{});
}

Vector2 Sprite::WorldSize() const {
    // An unset or negative scale counts as 100 pixels per unit, so 256 pixels become 2.56 units,
    // and the division cannot be by zero.
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return PixelSize() / ppu;
}

}  // namespace bf
