// Inside the render library: textured triangles through SDL_RenderGeometry.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/render/draw2d.h"

namespace bf::detail {

SDL_Color ToSdl(Color c);
// A quad with corners p (bottom-left, bottom-right, top-right, top-left) and uv in the same order.
// An upright quad is copied as a rectangle on the software renderer unless `perPixel` asks for
// the triangle rasteriser, which samples a stretched texture at pixel centres.
void DrawQuad(SDL_Texture* tex, const Vector2 p[4], const Vector2 uv[4], Color color, BlendMode blend,
              bool perPixel = false);
void DrawMesh(SDL_Texture* tex, const SDL_Vertex* v, int count, const int* indices, int indexCount, BlendMode blend);
// The current clip (empty width = none).
Rect CurrentClip();
// The texture has no see-through pixel: drawn at full alpha it is copied, not blended.
void MarkOpaque(SDL_Texture* tex);
// The screen regions the last frame sent was drawn in; empty when it was drawn whole.
const std::vector<SDL_Rect>& RedrawnRegions();

}  // namespace bf::detail

namespace bf::detail {
// Frames drawn so far; caches drop what has not been used for a while.
unsigned long FrameNumber();
// Glyph runs and font sizes not drawn or measured for a while go.
void EvictUnusedText();
}  // namespace bf::detail
