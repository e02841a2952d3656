// Renders SVGs exactly the way the game does (SDL2_image / nanosvg) so art can be judged as drawn.
//   svg_preview render SIZE OUT.png IN.svg
//   svg_preview sheet CELL COLS BG OUT.png IN.svg...   (BG: dark, light or checker)
//   svg_preview stack SIZE OUT.png IN.svg[@SCALE]...    (layers drawn bottom first, centred, on the board colour)
// In a sheet every picture is fitted into a CELL x CELL box and labelled with its file name.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Returns a new surface that the caller must free, or null after a load error has been printed.
// For a PNG the requested size is ignored, so callers place the result by its real width and
// height.
SDL_Surface* LoadSvg(const std::string& path, int w, int h) {
    // The length test keeps the subtraction from wrapping on short paths. The match is
    // case-sensitive, so a name ending in ".PNG" is treated as an SVG.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) {
        // Already rendered (a stack): shown as it is.
        SDL_Surface* png = IMG_Load(path.c_str());
        if (!png) std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), IMG_GetError());
        return png;
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    // The sized SVG loader does not close the stream, so it is closed here whether or not the load
    // worked.
    SDL_RWclose(rw);
    if (!s) {
        std::fprintf(stderr, "cannot rasterise %s: %s\n", path.c_str(), IMG_GetError());
        return nullptr;
    }
    // Gives every rasterised SVG the same pixel layout as the sheets it is blitted to. The
    // conversion makes a new surface, so the first one is freed.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return conv;
}

std::string BaseName(const std::string& p) {
    // Keep the parent folder: many files share a name across skins.
    size_t last = p.find_last_of('/');
    if (last == std::string::npos) return p;
    // "art/blue/gem.svg" becomes "blue/gem.svg", and "blue/gem.svg" stays whole. When the only
    // slash is the first character, last - 1 would wrap round, so that case is handled apart and
    // the path is returned unchanged.
    size_t prev = last == 0 ? std::string::npos : p.find_last_of('/', last - 1);
    return p.substr(prev == std::string::npos ? 0 : prev + 1);
}

void FillBackground(SDL_Surface* s, const std::string& bg, int cell) {
    if (bg == "light") {
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 236, 236, 242, 255));
    } else if (bg == "checker") {
        // An eighth of the cell, but at least 4: a cell of 64 gives squares of 8, and a cell of 20
        // gives 4 instead of 2. The minimum also keeps the step above zero, without which the
        // loops would not end.
        int q = std::max(4, cell / 8);
        for (int y = 0; y < s->h; y += q)
            for (int x = 0; x < s->w; x += q) {
                bool odd = ((x / q) + (y / q)) & 1;
                // Squares that stick out past the right or bottom edge are clipped by SDL.
                SDL_Rect r{x, y, q, q};
                SDL_FillRect(s, &r, odd ? SDL_MapRGBA(s->format, 120, 120, 130, 255)
                                        : SDL_MapRGBA(s->format, 200, 200, 210, 255));
            }
    } else {
        // The board's deep navy, where most of the art is seen.
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 28, 30, 66, 255));
    }
}

int Render(int size, const char* out, const char* in) {
    SDL_Surface* s = LoadSvg(in, size, size);
    if (!s) return 1;
    // SDL_image reports success as 0, and any other result becomes exit code 1.
    int rc = IMG_SavePNG(s, out) == 0 ? 0 : 1;
    if (rc) std::fprintf(stderr, "cannot write %s: %s\n", out, IMG_GetError());
    SDL_FreeSurface(s);
    return rc;
}

// Draws the pictures row by row into equal cells. A picture that fails to load leaves its cell
// empty and the sheet is still written, but the result is then 1. An empty list writes nothing and
// returns 0.
int Sheet(int cell, int cols, const std::string& bg, const char* out, std::vector<std::string> files) {
    const int pad = 8, label = 16;
    int n = static_cast<int>(files.size());
    if (n == 0) return 0;
    // Between 1 and the number of files: 10 columns for 3 files become 3, and 0 becomes 1, which
    // also keeps the divisions below from dividing by zero.
    cols = std::max(1, std::min(cols, n));
    // Rounds up, so 7 files in 3 columns take (7 + 2) / 3 = 3 rows.
    int rows = (n + cols - 1) / cols;
    // A cell of 64 takes 80 x 96: 8 of padding on each side, and 16 more in height for the label.
    int cw = cell + pad * 2, ch = cell + pad * 2 + label;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * cw, rows * ch, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) return 1;
    FillBackground(sheet, bg, cell);
    // Without this font the sheet is still made, just without labels.
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 10);
    int failures = 0;
    for (int i = 0; i < n; ++i) {
        int cx = (i % cols) * cw + pad, cy = (i / cols) * ch + pad;
        SDL_Surface* s = LoadSvg(files[i], cell, cell);
        if (!s) {
            ++failures;
            continue;
        }
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        // Centres pictures that do not fill the square: one of 64 x 32 in a cell of 64 starts 16
        // down.
        SDL_Rect dst{cx + (cell - s->w) / 2, cy + (cell - s->h) / 2, s->w, s->h};
        SDL_BlitSurface(s, nullptr, sheet, &dst);
        SDL_FreeSurface(s);
        if (font) {
            SDL_Color col = bg == "dark" ? SDL_Color{220, 220, 235, 255} : SDL_Color{30, 30, 40, 255};
            SDL_Surface* t = TTF_RenderUTF8_Blended(font, BaseName(files[i]).c_str(), col);
            if (t) {
                // A label wider than its column is cut off, not shrunk: the source and the target
                // get the same limited width.
                SDL_Rect td{cx, cy + cell + 2, std::min(t->w, cw - pad), t->h};
                SDL_Rect src{0, 0, td.w, t->h};
                SDL_BlitSurface(t, &src, sheet, &td);
                SDL_FreeSurface(t);
            }
        }
    }
    if (font) TTF_CloseFont(font);
    int rc = IMG_SavePNG(sheet, out) == 0 ? 0 : 1;
    SDL_FreeSurface(sheet);
    // The condition covers both parts: a failed save or a failed picture gives 1.
    return rc || failures ? 1 : 0;
}

// Layers a block with its overlays the way the board shows them; "glow.svg@1.25" draws at 1.25 x SIZE.
int Stack(int size, const char* out, const std::vector<std::string>& layers) {
    // Half as large again as the block, so layers scaled up to 1.5 fit whole: SIZE 100 gives a
    // canvas of 150.
    int canvas = size * 3 / 2;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, canvas, canvas, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) return 1;
    FillBackground(sheet, "dark", size);
    int failures = 0;
    for (const std::string& layer : layers) {
        std::string file = layer;
        float scale = 1.0f;
        // The last '@' splits the name from the scale, so an earlier one stays part of the path.
        size_t at = layer.rfind('@');
        if (at != std::string::npos) {
            file = layer.substr(0, at);
            scale = std::strtof(layer.c_str() + at + 1, nullptr);
        }
        // Rounded to the nearest pixel: SIZE 50 at 1.25 is 62.5 and becomes 63.
        int px = static_cast<int>(size * scale + 0.5f);
        SDL_Surface* s = LoadSvg(file, px, px);
        if (!s) {
            ++failures;
            continue;
        }
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        // A layer larger than the canvas gets a negative offset, so it stays centred and loses its
        // edges to clipping.
        SDL_Rect dst{(canvas - s->w) / 2, (canvas - s->h) / 2, s->w, s->h};
        SDL_BlitSurface(s, nullptr, sheet, &dst);
        SDL_FreeSurface(s);
    }
    int rc = IMG_SavePNG(sheet, out) == 0 ? 0 : 1;
    SDL_FreeSurface(sheet);
    return rc || failures ? 1 : 0;
}

}  // namespace

// Exits with 0 on success, 1 when something could not be drawn or saved, and 2 with the usage text
// when the arguments match no mode.
int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "render") {
        IMG_Init(IMG_INIT_PNG);
        return Render(std::atoi(argv[2]), argv[3], argv[4]);
    }
    if (argc >= 7 && std::string(argv[1]) == "sheet") {
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
        std::vector<std::string> files(argv + 6, argv + argc);
        int rc = Sheet(std::atoi(argv[2]), std::atoi(argv[3]), argv[4], argv[5], files);
        TTF_Quit();
        return rc;
    }
    if (argc >= 5 && std::string(argv[1]) == "stack") {
        IMG_Init(IMG_INIT_PNG);
        return Stack(std::atoi(argv[2]), argv[3], std::vector<std::string>(argv + 4, argv + argc));
    }
    std::fprintf(stderr,
                 "usage: %s render SIZE OUT.png IN.svg\n"
                 "       %s sheet CELL COLS dark|light|checker OUT.png IN.svg...\n"
                 "       %s stack SIZE OUT.png IN.svg[@SCALE]...\n",
                 argv[0], argv[0], argv[0]);
    return 2;
}
