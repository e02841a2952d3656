// Inside the render library only: the SDL objects behind the display. Game code and the other
// platform libraries never include SDL.
#pragma once

#include <SDL.h>

namespace bf::sdl {

SDL_Window* Window();
SDL_Renderer* Renderer();
// Bumped whenever the renderer is made anew; textures of an older renderer are stale.
unsigned RendererGeneration();
// Hands an event to the ImGui panels when they are up; true when it is theirs alone (a press on
// a panel, typing into one), so the game does not see it.
bool ImGuiTakesEvent(const SDL_Event& e);

}  // namespace bf::sdl
