// Inside the render library: textures of picture files. SVGs are rasterised at the pixel size
// they are drawn at, so drawing copies without stretching; a size that changes from frame to
// frame (a scale animation) uses sizes rounded up to steps of about 9% until it settles, so it
// makes a few rasterisations, not one per frame. PNGs are loaded once. Entries unused for a
// while are dropped, so the sizes of an old window size go away after a resize, and the cache
// holds at most a few screens' worth of pixels: past that, what has gone longest unused goes
// first (a screen closed, the steps of a finished pop-in). What the last two frames drew stays.
// A window frame rasterises for at most kRasterBudgetSeconds (the first picture always goes):
// past it, a picture held at another size stands in, stretched, until its own size is made on a
// later frame, and a frame that needs a picture held at no size is not shown (the one on screen
// stays) until all of them are made, a budget a frame; a large picture is made a band of rows at
// a time. So a screen full of new pictures opens a few short frames later instead of in one
// long one.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/runtime/math.h"

namespace bf {

struct TextureRef {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

class TextureCache {
public:
    static TextureCache& Get();

    std::optional<Vector2> NativeSize(const std::string& path);
    // The picture as a texture of about `pixelW` x `pixelH` (SVG) or its own size (PNG).
    // `grey` gives the desaturated variant. Null when the file cannot be read.
    TextureRef Acquire(const std::string& path, float pixelW, float pixelH, bool grey);
    // Called as a frame begins: `budgeted` when the frame is for a window that shows one already
    // (the first frame of all is made whole, however long it takes).
    void BeginFrame(bool budgeted);
    // Called once per drawn frame: drops entries unused for `kKeepFrames` frames, then the
    // longest unused ones while the cache holds more than CeilingBytes().
    void EndFrame();
    void Clear();
    size_t TextureCount() const { return m_Textures.size(); }
    size_t TextureBytes() const { return m_Bytes; }
    // This frame asked for a picture held at no size that the budget left for a later frame.
    bool FrameMissesPictures() const { return m_Missing; }
    // This frame left a rasterisation for a later one (a stand-in was drawn, or nothing).
    bool PicturesDeferred() const { return m_Deferred; }

    static constexpr double kRasterBudgetSeconds = 0.004;
    // Pictures over this many pixels are rasterised in bands of about this many (about 2 ms of
    // the game's fullest pictures each on this machine).
    static constexpr int kBandPixels = 48 * 1024;
    // One and a half screens of pixels, and never less than 16 MB.
    static size_t CeilingBytes();

    static constexpr unsigned long kKeepFrames = 180;
    static int Quantise(float pixels);
    static int ExactSize(float pixels);

private:
    struct Source {
        std::string bytes;
        bool svg = false;
        bool failed = false;
        int width = 0, height = 0;
    };
    struct Entry {
        TextureRef ref;
        unsigned long lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, int, bool>;

    Source* LoadSource(const std::string& path);
    TextureRef Find(const Key& key, const Source& src, SDL_Renderer* renderer);
    SDL_Surface* Rasterise(const Source& src, int w, int h);
    // The largest texture held of the picture (in that colour), or none.
    TextureRef AnySizeOf(const std::string& path, bool grey) const;
    bool BudgetLeft() const;
    // A picture whose making is left to a later frame: what stands in for it now, if anything.
    TextureRef Later(const std::string& path, bool grey);
    // The surface of a large picture once its last band is in; null while bands remain.
    SDL_Surface* RasteriseInBands(const Key& key, const Source& src);
    void CheckRenderer();

    std::unordered_map<std::string, Source> m_Sources;
    std::map<Key, Entry> m_Textures;
    std::map<Key, unsigned long> m_Pending;  // exact sizes not yet rasterised: frame last asked
    size_t m_Bytes = 0;  // pixels held by m_Textures
    double m_RasterSeconds = 0;  // spent rasterising in this frame
    bool m_Budgeted = false, m_Missing = false, m_Deferred = false;
    struct Bands {
        SDL_Surface* surface = nullptr;
        int next = 0, rows = 0;   // the first row still to come; rows a band
        bool progressed = false;  // in this frame
    };
    std::map<Key, Bands> m_Bands;
    unsigned long m_Frame = 0;
    unsigned m_Generation = 0;
};

// Turns a 32-bit surface grey in place (luminance; alpha kept).
void MakeGreyscale(SDL_Surface* surface);

}  // namespace bf
