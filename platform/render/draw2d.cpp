#include "platform/render/draw2d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/render/draw_internal.h"
#include "platform/render/sdl_context.h"
#include "platform/render/texture_cache.h"

namespace bf {
namespace {

// A stack in which each entry is already cut down to the one below it, so the top alone is the
// effective clip.
std::vector<Rect> g_Clips;
long g_DrawCalls = 0;
unsigned long g_Frame = 0;

// A frame is recorded first and sent to SDL only when it differs from the one on screen; where
// the renderer keeps the pixels it showed (the software one on a window), only the parts that
// changed are drawn again.
struct MeshCommand {
    SDL_Texture* texture;
    BlendMode blend;
    bool clipped;
    SDL_Rect clip;
    int firstVertex, vertexCount, firstIndex, indexCount;
    uint64_t hash;  // of everything above and the mesh itself
    SDL_Rect bounds;  // the screen pixels it may touch
    // Its pixels come out the same whatever part of it is drawn: a fill, or a copy at the
    // texture's own size. A stretched copy samples differently once clipped, so a redrawn
    // region that touches one takes all of it.
    bool exact;
};
// What is remembered of a command on screen.
struct ShownCommand {
    uint64_t hash;
    SDL_Rect bounds;
};
struct Recording {
    bool active = false;
    std::vector<MeshCommand> commands;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    uint64_t shown = 0;  // hash of the frame last sent to SDL (0: none)
    Color shownClear;
    std::vector<ShownCommand> shownCommands;
    std::vector<SDL_Rect> redrawn;  // the regions the last frame drew (empty: all of it)
};
Recording g_Rec;

// Adding 0.5 rounds instead of truncating: 0.5 becomes 128. Clamping first keeps out-of-range
// colours from wrapping.
Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

uint32_t ToSdlBits(Color c) {
    return (uint32_t{Byte(c.r)} << 24) | (uint32_t{Byte(c.g)} << 16) | (uint32_t{Byte(c.b)} << 8) | Byte(c.a);
}

SDL_BlendMode SdlBlend(BlendMode b) { return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// The current clip as whole pixels; false when there is none.
bool ClipPixels(SDL_Rect& rect) {
    if (g_Clips.empty()) return false;
    const Rect c = g_Clips.back();
    // Rounds outwards so partly covered pixels stay inside: x 10.4 with width 5.2 ends at 15.6 and
    // becomes 10 with width 16 - 10 = 6.
    rect = SDL_Rect{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                    std::max(0, static_cast<int>(std::ceil(c.x + c.width) - std::floor(c.x))),
                    std::max(0, static_cast<int>(std::ceil(c.y + c.height) - std::floor(c.y)))};
    return true;
}

void SetSdlClip(bool clipped, const SDL_Rect& rect) {
    if (SDL_Renderer* r = sdl::Renderer()) SDL_RenderSetClipRect(r, clipped ? &rect : nullptr);
}

// Outside a recorded frame (tests drawing by hand) clips go to SDL at once.
void ApplyClip() {
    // While recording, DrawMesh stores the clip with each command, so SDL's own clip is left for
    // FinishFrame.
    if (g_Rec.active) return;
    SDL_Rect rect;
    const bool clipped = ClipPixels(rect);
    SetSdlClip(clipped, rect);
}

char g_OpaqueTag;  // the user data of textures without a see-through pixel

// An opaque picture drawn at full alpha covers what is under it: copied, not blended pixel by
// pixel, it gives the same pixels at a fraction of the cost (the background fills the screen).
bool CoversWhatIsUnder(SDL_Texture* tex, const SDL_Vertex* v, int count, BlendMode blend) {
    if (blend != BlendMode::Alpha || SDL_GetTextureUserData(tex) != &g_OpaqueTag) return false;
    for (int i = 0; i < count; ++i)
        if (v[i].color.a != 255) return false;
    return true;
}

void SendMesh(SDL_Texture* tex, const SDL_Vertex* v, int count, const int* indices, int indexCount, BlendMode blend) {
    SDL_Renderer* r = sdl::Renderer();
    if (tex) SDL_SetTextureBlendMode(tex, CoversWhatIsUnder(tex, v, count, blend) ? SDL_BLENDMODE_NONE : SdlBlend(blend));
    else SDL_SetRenderDrawBlendMode(r, SdlBlend(blend));
    SDL_RenderGeometry(r, tex, v, count, indices, indexCount);
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

template <class T>
uint64_t MixBytes(uint64_t h, const T* items, size_t count) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(items);
    const size_t n = count * sizeof(T);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = Mix(h, word);
    }
    for (; i < n; ++i) h = Mix(h, bytes[i]);
    return h;
}

uint64_t CommandHash(const MeshCommand& c, const SDL_Vertex* v, const int* indices) {
    uint64_t h = Mix(0x2545f4914f6cdd1dull, reinterpret_cast<uintptr_t>(c.texture));
    h = Mix(h, (static_cast<uint64_t>(c.blend) << 1) | (c.clipped ? 1 : 0));
    if (c.clipped) h = Mix(Mix(h, (uint64_t(uint32_t(c.clip.x)) << 32) | uint32_t(c.clip.y)), (uint64_t(uint32_t(c.clip.w)) << 32) | uint32_t(c.clip.h));
    h = Mix(Mix(h, uint64_t(uint32_t(c.vertexCount))), uint64_t(uint32_t(c.indexCount)));
    h = MixBytes(h, v, static_cast<size_t>(c.vertexCount));
    h = MixBytes(h, indices, static_cast<size_t>(c.indexCount));
    return h;
}

uint64_t RecordingHash(Color clear) {
    uint64_t h = Mix(0x2545f4914f6cdd1dull, (uint64_t{ToSdlBits(clear)} << 32) | static_cast<uint64_t>(g_Rec.commands.size()));
    for (const MeshCommand& c : g_Rec.commands) h = Mix(h, c.hash);
    return h == 0 ? 1 : h;
}

Rect ScreenRect() {
    int w = 0, h = 0;
    if (SDL_Renderer* r = sdl::Renderer()) SDL_GetRendererOutputSize(r, &w, &h);
    return {0, 0, static_cast<float>(w), static_cast<float>(h)};
}

Rect BoundsOf(const Vector2* p, int n) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void Corners(const Affine2D& m, Rect local, Vector2 out[4]) {
    // Order is round the rectangle from the local origin corner; with local y up that is
    // bottom-left, bottom-right, top-right, top-left, which the uv arrays match.
    out[0] = m.Apply({local.x, local.y});
    out[1] = m.Apply({local.x + local.width, local.y});
    out[2] = m.Apply({local.x + local.width, local.y + local.height});
    out[3] = m.Apply({local.x, local.y + local.height});
}

// The source rectangle of the sprite in picture pixels, and the picture's own size.
bool SourceOf(const bf::Sprite& sprite, Rect& rect, Vector2& native) {
    if (!sprite.Valid()) return false;
    auto size = TextureCache::Get().NativeSize(sprite.path);
    if (!size || size->x <= 0 || size->y <= 0) return false;
    native = *size;
    rect = sprite.rect.value_or(Rect{0, 0, native.x, native.y});
    return rect.width > 0 && rect.height > 0;
}

// Draws the colour texture, then the grey one over it by the greyscale amount.
template <class DrawFn>
void WithGrey(const bf::Sprite& sprite, float rasterW, float rasterH, const DrawStyle& style, DrawFn draw) {
    // At 0 only the colour texture is drawn, at 1 only the grey one. At 0.25 an opaque sprite is
    // drawn in colour, then grey at alpha 0.25 leaves three quarters of the colour.
    const float g = std::clamp(style.grayscale, 0.f, 1.f);
    auto& cache = TextureCache::Get();
    if (g < 1) {
        TextureRef t = cache.Acquire(sprite.path, rasterW, rasterH, false);
        if (t.texture) draw(t, style.color);
    }
    if (g > 0) {
        TextureRef t = cache.Acquire(sprite.path, rasterW, rasterH, true);
        Color c = style.color;
        if (g < 1) c.a *= g;
        if (t.texture) draw(t, c);
    }
}

// Without rotation or shear every quad drawn is an upright rectangle.
bool Upright(const Affine2D& m) {
    // The tolerance scales with the matrix, so large zooms do not fail on rounding noise. A
    // quarter turn is not upright here, though DrawQuad can still snap it.
    const float eps = 1e-5f * (std::fabs(m.a) + std::fabs(m.d));
    return std::fabs(m.b) <= eps && std::fabs(m.c) <= eps;
}

// Upright quads go to whole pixels: SDL's software renderer copies them as rectangles and
// truncates position and size separately, which would open seams between neighbours. Rounding
// the edges covers the same pixels the triangle rasteriser does (those whose centres are inside).
Vector2 Snap(Vector2 p) { return {std::round(p.x), std::round(p.y)}; }

// The two triangles of the quad a, b, c, d (in order round it). SDL's software renderer turns a
// pair into a rectangle copy only when their shared edge runs from the top-left corner to the
// bottom-right one on screen, so the quad is split along whichever diagonal does.
// `perPixel` asks for the other diagonal, which keeps the triangle rasteriser.
void QuadTriangles(SDL_FPoint a, SDL_FPoint c, int ia, int ib, int ic, int id, int* out, bool perPixel = false) {
    // Screen y runs down, so a positive product means the line a to c falls to the right. For a =
    // (0, 10) and c = (20, 0) it is -200, so the b-d diagonal is used.
    const bool acFalls = (c.x - a.x) * (c.y - a.y) > 0;
    const int split[6] = {ia, ib, ic, ia, ic, id};
    const int other[6] = {ib, ic, id, ib, id, ia};
    std::copy_n(acFalls != perPixel ? split : other, 6, out);
}

// Borders that meet or overlap leave the middle slice no picture pixels of its own (or a
// mirrored sliver); it samples the texel where they meet instead, the right way round, as a
// rectangle copy needs.
void WidenEmptySlice(float* coords, int texels) {
    // Coordinates may run downwards, as v does, hence `dir`. With 64 texels and both inner edges
    // at 0.5, they move to 0.492 and 0.508, one texel apart.
    const float texel = 1.f / static_cast<float>(std::max(texels, 1));
    const float dir = coords[3] >= coords[0] ? 1.f : -1.f;
    if ((coords[2] - coords[1]) * dir >= texel) return;
    const float mid = (coords[1] + coords[2]) / 2;
    coords[1] = std::clamp(mid - dir * texel / 2, 0.f, 1.f);
    coords[2] = std::clamp(mid + dir * texel / 2, 0.f, 1.f);
}

// The pixels the vertices may touch (a pixel of margin), within the clip and the screen.
SDL_Rect MeshBounds(const SDL_Vertex* v, int count, const SDL_Rect* clip) {
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
    }
    const Rect screen = ScreenRect();
    SDL_Rect r{static_cast<int>(std::floor(std::max(x0, -1.f))) - 1, static_cast<int>(std::floor(std::max(y0, -1.f))) - 1, 0, 0};
    r.w = static_cast<int>(std::ceil(std::min(x1, screen.width + 1))) + 1 - r.x;
    r.h = static_cast<int>(std::ceil(std::min(y1, screen.height + 1))) + 1 - r.y;
    const SDL_Rect all{0, 0, static_cast<int>(screen.width), static_cast<int>(screen.height)};
    SDL_Rect out{};
    if (!SDL_IntersectRect(&r, clip ? clip : &all, &out) || !SDL_IntersectRect(&out, &all, &out)) return SDL_Rect{};
    return out;
}

// An upright rectangle whose pixels match its texels one to one.
bool CopiedAtOwnSize(SDL_Texture* tex, const SDL_Vertex* v, int count, int indexCount) {
    if (count != 4 || indexCount != 6) return false;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0, u0 = v[0].tex_coord.x, u1 = u0, t0 = v[0].tex_coord.y, t1 = t0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
        u0 = std::min(u0, v[i].tex_coord.x), u1 = std::max(u1, v[i].tex_coord.x);
        t0 = std::min(t0, v[i].tex_coord.y), t1 = std::max(t1, v[i].tex_coord.y);
    }
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint p = v[i].position;
        if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return false;  // not upright
        if (p.x != std::round(p.x) || p.y != std::round(p.y)) return false;
    }
    int w = 0, h = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) != 0) return false;
    return std::fabs((u1 - u0) * static_cast<float>(w) - (x1 - x0)) < 0.01f && std::fabs((t1 - t0) * static_cast<float>(h) - (y1 - y0)) < 0.01f;
}

int Area(const SDL_Rect& r) { return r.w * r.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

// Adds r to the regions, joined with any it overlaps, at most kMaxRegions of them (the two whose
// union grows least are joined).
constexpr size_t kMaxRegions = 8;
void AddRegion(std::vector<SDL_Rect>& regions, SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < regions.size(); ++i)
            if (SDL_HasIntersection(&regions[i], &r)) {
                r = Union(regions[i], r);
                regions.erase(regions.begin() + static_cast<long>(i));
                joined = true;
                break;
            }
    }
    regions.push_back(r);
    while (regions.size() > kMaxRegions) {
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < regions.size(); ++i)
            for (size_t j = i + 1; j < regions.size(); ++j) {
                const long growth = Area(Union(regions[i], regions[j])) - Area(regions[i]) - Area(regions[j]);
                if (best < 0 || growth < best) best = growth, bi = i, bj = j;
            }
        const SDL_Rect u = Union(regions[bi], regions[bj]);
        regions.erase(regions.begin() + static_cast<long>(bj));
        regions.erase(regions.begin() + static_cast<long>(bi));
        AddRegion(regions, u);
    }
}

bool TouchesAny(const std::vector<SDL_Rect>& regions, const SDL_Rect& r) {
    for (const SDL_Rect& g : regions)
        if (SDL_HasIntersection(&g, &r)) return true;
    return false;
}

// The regions where this frame differs from the one on screen. The two command lists are
// matched in order (a command kept is the same command, at the same place among the others it
// shares with the last frame); what is left unmatched on either side is redrawn, and with it
// every stretched copy those regions touch. Outside the regions every pixel is covered by the
// same commands in the same order as on screen, so it is the same.
std::vector<SDL_Rect> ChangedRegions() {
    const std::vector<ShownCommand>& old = g_Rec.shownCommands;
    const std::vector<MeshCommand>& now = g_Rec.commands;
    std::vector<SDL_Rect> regions;
    constexpr size_t window = 48;  // how far ahead a lost match is looked for
    size_t i = 0, j = 0;
    while (i < old.size() && j < now.size()) {
        if (old[i].hash == now[j].hash) {
            ++i, ++j;
            continue;
        }
        size_t skipOld = 0, skipNow = 0;  // how many to drop on each side to meet again
        for (size_t k = 1; k < window && !skipOld && i + k < old.size(); ++k)
            if (old[i + k].hash == now[j].hash) skipOld = k;
        for (size_t k = 1; k < window && !skipNow && j + k < now.size(); ++k)
            if (now[j + k].hash == old[i].hash) skipNow = k;
        if (skipOld && (!skipNow || skipOld <= skipNow)) {
            for (size_t k = 0; k < skipOld; ++k) AddRegion(regions, old[i + k].bounds);
            i += skipOld;
        } else if (skipNow) {
            for (size_t k = 0; k < skipNow; ++k) AddRegion(regions, now[j + k].bounds);
            j += skipNow;
        } else {
            AddRegion(regions, old[i++].bounds);
            AddRegion(regions, now[j++].bounds);
        }
    }
    for (; i < old.size(); ++i) AddRegion(regions, old[i].bounds);
    for (; j < now.size(); ++j) AddRegion(regions, now[j].bounds);
    for (bool grew = !regions.empty(); grew;) {
        grew = false;
        for (const MeshCommand& c : now) {
            if (c.exact || c.bounds.w <= 0 || !TouchesAny(regions, c.bounds)) continue;
            SDL_Rect whole{};
            bool inside = false;
            for (const SDL_Rect& g : regions)
                if (SDL_IntersectRect(&g, &c.bounds, &whole) && SDL_RectEquals(&whole, &c.bounds)) inside = true;
            if (inside) continue;
            AddRegion(regions, c.bounds);
            grew = true;
        }
    }
    return regions;
}

// The software renderer draws into the window's own pixels, which stay as they were shown.
bool KeepsShownPixels(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) && !SDL_GetRenderTarget(r) && sdl::Window();
}

void SendCommand(const MeshCommand& m) {
    SendMesh(m.texture, g_Rec.vertices.data() + m.firstVertex, m.vertexCount, g_Rec.indices.data() + m.firstIndex, m.indexCount,
             m.blend);
}

}  // namespace

namespace detail {

unsigned long FrameNumber() { return g_Frame; }

void MarkOpaque(SDL_Texture* tex) { SDL_SetTextureUserData(tex, &g_OpaqueTag); }

SDL_Color ToSdl(Color c) { return SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

Rect CurrentClip() { return g_Clips.empty() ? Rect{} : g_Clips.back(); }

void DrawMesh(SDL_Texture* tex, const SDL_Vertex* v, int count, const int* indices, int indexCount, BlendMode blend) {
    if (!sdl::Renderer() || count <= 0) return;
    ++g_DrawCalls;
    if (!g_Rec.active) return SendMesh(tex, v, count, indices, indexCount, blend);
    MeshCommand c{tex, blend, false, {}, static_cast<int>(g_Rec.vertices.size()), count,
                  static_cast<int>(g_Rec.indices.size()), indexCount, 0, {}, false};
    c.clipped = ClipPixels(c.clip);
    c.hash = CommandHash(c, v, indices);
    c.bounds = MeshBounds(v, count, c.clipped ? &c.clip : nullptr);
    c.exact = !tex || CopiedAtOwnSize(tex, v, count, indexCount);
    g_Rec.commands.push_back(c);
    g_Rec.vertices.insert(g_Rec.vertices.end(), v, v + count);
    g_Rec.indices.insert(g_Rec.indices.end(), indices, indices + indexCount);
}

void DrawQuad(SDL_Texture* tex, const Vector2 p[4], const Vector2 uv[4], Color color, BlendMode blend, bool perPixel) {
    // 0.002 is about half of one 8-bit step, so such a quad would hardly show.
    if (color.a <= 0.002f) return;
    const SDL_Color c = ToSdl(color);
    // Exact comparison, in both orientations, so quarter turns can qualify as well. Rotated or
    // sheared quads keep their fractional corners, since rounding would distort them.
    const bool upright = (p[0].y == p[1].y && p[1].x == p[2].x) || (p[0].x == p[1].x && p[1].y == p[2].y);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vector2 q = upright ? Snap(p[i]) : p[i];
        v[i] = SDL_Vertex{{q.x, q.y}, c, {uv[i].x, uv[i].y}};
    }
    int idx[6];
    QuadTriangles(v[0].position, v[2].position, 0, 1, 2, 3, idx, perPixel);
    DrawMesh(tex, v, 4, idx, 6, blend);
}

}  // namespace detail

bool Draw2D::Ready() { return sdl::Renderer() != nullptr; }

bool Draw2D::Clipped(Rect b) {
    const Rect area = g_Clips.empty() ? ScreenRect() : g_Clips.back();
    return b.x > area.x + area.width || b.y > area.y + area.height || b.x + b.width < area.x || b.y + b.height < area.y;
}

void Draw2D::Sprite(const bf::Sprite& sprite, const Affine2D& toScreen, Rect local, const DrawStyle& style) {
    if (!Ready() || style.color.a <= 0.002f) return;
    Rect src;
    Vector2 native;
    if (!SourceOf(sprite, src, native)) return;
    Vector2 p[4];
    Corners(toScreen, local, p);
    if (Clipped(BoundsOf(p, 4))) return;
    float sw = toScreen.ScaleX() * std::fabs(local.width), sh = toScreen.ScaleY() * std::fabs(local.height);
    if (Upright(toScreen)) {
        for (Vector2& q : p) q = Snap(q);
        // Measured after snapping: edges 10.4 and 20.6 become 10 and 21, so the sprite is 11 wide.
        // Edges 10.6 and 11.4 both become 11, and the sprite covers nothing.
        sw = std::fabs(p[2].x - p[0].x), sh = std::fabs(p[2].y - p[0].y);
        if (sw <= 0 || sh <= 0) return;
    }
    // At the size it covers, so the copy needs no stretching.
    const float rasterW = native.x * sw / src.width, rasterH = native.y * sh / src.height;
    float u0 = src.x / native.x, u1 = (src.x + src.width) / native.x;
    float v0 = src.y / native.y, v1 = (src.y + src.height) / native.y;
    if (style.flipX) std::swap(u0, u1);
    if (style.flipY) std::swap(v0, v1);
    const Vector2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    WithGrey(sprite, rasterW, rasterH, style,
             [&](const TextureRef& t, Color c) { detail::DrawQuad(t.texture, p, uv, c, style.blend); });
}

void Draw2D::SpriteSliced(const bf::Sprite& sprite, const Affine2D& toScreen, Rect local, SpriteBorder border,
                          float pixelsPerPicturePixel, const DrawStyle& style) {
    if (!Ready() || style.color.a <= 0.002f) return;
    Rect src;
    Vector2 native;
    if (!SourceOf(sprite, src, native)) return;
    Vector2 corners[4];
    Corners(toScreen, local, corners);
    if (Clipped(BoundsOf(corners, 4))) return;
    // Borders wider than the rectangle shrink together.
    const float w = std::fabs(local.width), h = std::fabs(local.height);
    // `border` is in local units. Borders of 30 and 30 in a width of 40 scale by 40 / 60 to 20
    // each, leaving the middle column empty.
    const float fx = border.left + border.right > w && border.left + border.right > 0 ? w / (border.left + border.right) : 1;
    const float fy = border.bottom + border.top > h && border.bottom + border.top > 0 ? h / (border.bottom + border.top) : 1;
    const float xs[4] = {local.x, local.x + border.left * fx, local.x + w - border.right * fx, local.x + w};
    const float ys[4] = {local.y, local.y + border.bottom * fy, local.y + h - border.top * fy, local.y + h};
    // The picture is cut by the sprite's own border in picture pixels, independent of the drawn
    // border above.
    const SpriteBorder& pb = sprite.border;
    float us[4] = {src.x / native.x, (src.x + pb.left) / native.x, (src.x + src.width - pb.right) / native.x,
                   (src.x + src.width) / native.x};
    // Picture v runs top-down while local y runs bottom-up.
    float vs[4] = {(src.y + src.height) / native.y, (src.y + src.height - pb.bottom) / native.y,
                   (src.y + pb.top) / native.y, src.y / native.y};
    const bool upright = Upright(toScreen);
    Vector2 grid[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const Vector2 q = toScreen.Apply({xs[i], ys[j]});
            // Neighbouring slices share these 16 points, so snapping moves both sides together and
            // opens no gap.
            grid[j * 4 + i] = upright ? Snap(q) : q;
        }
    int idx[54];
    int n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int a = j * 4 + i;
            // Nine cells of six indices fill the 54 slots. a + 5 is one column and one row
            // further, the corner opposite a.
            QuadTriangles({grid[a].x, grid[a].y}, {grid[a + 5].x, grid[a + 5].y}, a, a + 1, a + 5, a + 4, idx + n);
            n += 6;
        }
    // One scale for the whole picture, since the slices stretch by different amounts and no single
    // covered size fits them.
    const float k = pixelsPerPicturePixel > 0 ? pixelsPerPicturePixel : 1;
    WithGrey(sprite, native.x * k, native.y * k, style, [&](const TextureRef& t, Color color) {
        if (color.a <= 0.002f) return;
        WidenEmptySlice(us, t.width);
        WidenEmptySlice(vs, t.height);
        const SDL_Color c = detail::ToSdl(color);
        SDL_Vertex v[16];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                v[j * 4 + i] = SDL_Vertex{{grid[j * 4 + i].x, grid[j * 4 + i].y}, c,
                                          {style.flipX ? 1 - us[i] : us[i], style.flipY ? 1 - vs[j] : vs[j]}};
        detail::DrawMesh(t.texture, v, 16, idx, n, style.blend);
    });
}

void Draw2D::SpriteFilled(const bf::Sprite& sprite, const Affine2D& toScreen, Rect local, FillMethod method,
                          float amount, bool reverse, const DrawStyle& style) {
    amount = std::clamp(amount, 0.f, 1.f);
    if (!Ready() || amount <= 0 || style.color.a <= 0.002f) return;
    if (amount >= 1) return Sprite(sprite, toScreen, local, style);
    Rect src;
    Vector2 native;
    if (!SourceOf(sprite, src, native)) return;
    const float sw = toScreen.ScaleX() * std::fabs(local.width), sh = toScreen.ScaleY() * std::fabs(local.height);
    // Size for the whole picture, not just the source part: a 100-pixel part of a 200-pixel
    // picture shown 50 wide asks for a 100-wide raster.
    const float rasterW = native.x * sw / src.width, rasterH = native.y * sh / src.height;
    // Normalised rectangle point (0..1, y up) to vertex.
    auto vert = [&](float nx, float ny) {
        const Vector2 q = toScreen.Apply({local.x + nx * local.width, local.y + ny * local.height});
        float u = (src.x + nx * src.width) / native.x, vv = (src.y + (1 - ny) * src.height) / native.y;
        if (style.flipX) u = 1 - u;
        if (style.flipY) vv = 1 - vv;
        // Colour is filled in later, because WithGrey may draw the same vertices twice with
        // different alpha.
        return SDL_Vertex{{q.x, q.y}, {0, 0, 0, 0}, {u, vv}};
    };
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    if (method == FillMethod::Radial360) {
        v.push_back(vert(0.5f, 0.5f));
        const float end = amount * 360.f;
        // With local y up, angles run clockwise from the top, or anticlockwise with `reverse`.
        // Scaling the larger component to 1 puts the point on the square's edge: 45 degrees gives
        // (0.707, 0.707) * 1.414 = (1, 1), the corner.
        auto onEdge = [&](float deg) {
            const float r = deg * kDegToRad;
            float dx = std::sin(r), dy = std::cos(r);
            if (reverse) dx = -dx;
            const float t = 1.f / std::max(std::fabs(dx), std::fabs(dy));
            return vert(0.5f + dx * t * 0.5f, 0.5f + dy * t * 0.5f);
        };
        v.push_back(onEdge(0));
        // Corners passed on the way are added so the outline does not cut across them. An amount
        // of 0.4 ends at 144 degrees and passes 45 and 135: five points, three triangles.
        for (float corner : {45.f, 135.f, 225.f, 315.f})
            if (corner < end) v.push_back(onEdge(corner));
        v.push_back(onEdge(end));
        for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    } else {
        float x0 = 0, x1 = 1, y0 = 0, y1 = 1;
        if (method == FillMethod::Horizontal) {
            // A quarter fill spans 0 to 0.25, or 0.75 to 1 when reversed; the picture is cut, not
            // squeezed, because vert derives uv from the same point.
            if (reverse) x0 = 1 - amount;
            else x1 = amount;
        } else {
            if (reverse) y0 = 1 - amount;
            else y1 = amount;
        }
        v = {vert(x0, y0), vert(x1, y0), vert(x1, y1), vert(x0, y1)};
        idx.resize(6);
        QuadTriangles(v[0].position, v[2].position, 0, 1, 2, 3, idx.data());
    }
    WithGrey(sprite, rasterW, rasterH, style, [&](const TextureRef& t, Color color) {
        if (color.a <= 0.002f) return;
        const SDL_Color c = detail::ToSdl(color);
        for (auto& vert : v) vert.color = c;
        detail::DrawMesh(t.texture, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()), style.blend);
    });
}

void Draw2D::SolidRect(const Affine2D& toScreen, Rect local, Color color, BlendMode blend) {
    if (!Ready() || color.a <= 0.002f) return;
    Vector2 p[4];
    Corners(toScreen, local, p);
    const Vector2 uv[4] = {};
    detail::DrawQuad(nullptr, p, uv, color, blend);
}

void Draw2D::FillScreen(Color color) {
    if (!Ready() || color.a <= 0.002f) return;
    const Rect s = ScreenRect();
    const Vector2 p[4] = {{0, s.height}, {s.width, s.height}, {s.width, 0}, {0, 0}};
    const Vector2 uv[4] = {};
    detail::DrawQuad(nullptr, p, uv, color, BlendMode::Alpha);
}

void Draw2D::Ribbon(const std::vector<Vector2>& pts, const std::vector<float>& widths, const std::vector<Color>& colors,
                    BlendMode blend, const bf::Sprite* texture) {
    const size_t n = pts.size();
    if (!Ready() || n < 2 || widths.size() != n || colors.size() != n) return;
    SDL_Texture* tex = nullptr;
    if (texture && texture->Valid()) {
        float maxW = 1;
        for (float w : widths) maxW = std::max(maxW, w);
        // The widest point sets the raster height. With a null texture the ribbon is drawn in
        // plain vertex colours.
        tex = TextureCache::Get().Acquire(texture->path, maxW * 4, maxW, false).texture;
    }
    std::vector<SDL_Vertex> v;
    v.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        // The direction runs from the previous point to the next, so the normal at a bend lies
        // between those of its two segments; the ends use their single segment.
        const Vector2 a = pts[i > 0 ? i - 1 : 0], b = pts[i + 1 < n ? i + 1 : n - 1];
        Vector2 d = b - a;
        const float len = d.Length();
        d = len > 1e-6f ? d / len : Vector2{1, 0};
        const Vector2 normal{-d.y, d.x};
        const float u = static_cast<float>(i) / static_cast<float>(n - 1);
        const SDL_Color c = detail::ToSdl(colors[i]);
        const Vector2 l = pts[i] + normal * (widths[i] * 0.5f), r = pts[i] - normal * (widths[i] * 0.5f);
        v.push_back(SDL_Vertex{{l.x, l.y}, c, {u, 0}});
        v.push_back(SDL_Vertex{{r.x, r.y}, c, {u, 1}});
    }
    std::vector<int> idx;
    idx.reserve((n - 1) * 6);
    for (int i = 0; i + 1 < static_cast<int>(n); ++i) {
        const int a = i * 2;
        idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    detail::DrawMesh(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()), blend);
}

void Draw2D::PushClip(Rect screen) {
    // An inner clip can only shrink the outer one, and the bottom one is held to the screen.
    g_Clips.push_back(g_Clips.empty() ? Intersect(screen, ScreenRect()) : Intersect(screen, g_Clips.back()));
    ApplyClip();
}

void Draw2D::PopClip() {
    if (!g_Clips.empty()) g_Clips.pop_back();
    ApplyClip();
}

void Draw2D::BeginFrame() {
    // Clips left unpopped from the last frame end here. Clearing the vectors keeps their memory
    // for the next recording.
    g_Clips.clear();
    g_DrawCalls = 0;
    g_Rec.commands.clear();
    g_Rec.vertices.clear();
    g_Rec.indices.clear();
    g_Rec.active = true;
}

bool Draw2D::FinishFrame(Color clear, bool onlyIfChanged) {
    g_Rec.active = false;
    const uint64_t hash = RecordingHash(clear);
    if (onlyIfChanged && hash == g_Rec.shown) return false;
    SDL_Renderer* r = sdl::Renderer();
    const bool partial = onlyIfChanged && g_Rec.shown != 0 && ToSdlBits(clear) == ToSdlBits(g_Rec.shownClear) && r &&
                         KeepsShownPixels(r);
    std::vector<SDL_Rect> regions = partial ? ChangedRegions() : std::vector<SDL_Rect>{};
    const bool samePixels = partial && regions.empty();  // what changed is off the screen
    long area = 0;
    for (const SDL_Rect& g : regions) area += Area(g);
    // Most of the screen: one pass over all of it costs less than several over parts.
    const Rect screen = ScreenRect();
    if (area * 2 > static_cast<long>(screen.width * screen.height)) regions.clear();
    const bool whole = regions.empty();
    g_Rec.shown = hash;
    g_Rec.shownClear = clear;
    g_Rec.shownCommands.clear();
    for (const MeshCommand& m : g_Rec.commands) g_Rec.shownCommands.push_back({m.hash, m.bounds});
    g_Rec.redrawn = regions;
    if (samePixels) return false;
    if (r) {
        SDL_SetRenderTarget(r, nullptr);
        const SDL_Color c = detail::ToSdl(clear);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
        if (whole) {
            SDL_RenderSetClipRect(r, nullptr);
            SDL_RenderClear(r);
            bool clipped = false;
            SDL_Rect clip{};
            for (const MeshCommand& m : g_Rec.commands) {
                if (m.clipped != clipped || (clipped && !SDL_RectEquals(&m.clip, &clip))) {
                    clipped = m.clipped, clip = m.clip;
                    SetSdlClip(clipped, clip);
                }
                SendCommand(m);
            }
        } else {
            for (const SDL_Rect& region : regions) {
                SDL_RenderSetClipRect(r, &region);
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(r, &region);
                for (const MeshCommand& m : g_Rec.commands) {
                    SDL_Rect clip{};
                    if (!SDL_IntersectRect(&m.bounds, &region, &clip)) continue;
                    if (m.clipped && !SDL_IntersectRect(&m.clip, &region, &clip)) continue;
                    if (!m.clipped) clip = region;
                    SDL_RenderSetClipRect(r, &clip);
                    SendCommand(m);
                }
            }
        }
        SDL_RenderSetClipRect(r, nullptr);
    }
    return true;
}

const std::vector<SDL_Rect>& detail::RedrawnRegions() { return g_Rec.redrawn; }

size_t Draw2D::RedrawnRegionCount() { return g_Rec.redrawn.size(); }

void Draw2D::ForgetShownFrame() {
    g_Rec.shown = 0;
    g_Rec.shownCommands.clear();
}

void Draw2D::EndFrame() {
    g_Rec.active = false;
    g_Clips.clear();
    ApplyClip();
    TextureCache::Get().EndFrame();
    detail::EvictUnusedText();
    ++g_Frame;
}

long Draw2D::DrawCalls() { return g_DrawCalls; }

}  // namespace bf
