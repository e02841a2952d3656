// The player's page has no designer panels: Dear ImGui and the tools that use it (the level
// editor) are left out of the browser build, which keeps them off every phone's download.
#include "platform/render/imgui_layer.h"

#include "platform/render/sdl_context.h"
#include "platform/runtime/log.h"

namespace bf {

namespace sdl {

bool ImGuiTakesEvent(const SDL_Event&) { return false; }

}  // namespace sdl

bool ImGuiLayer::AddPanel(const void*, std::function<void()>) {
    Log::Warning("ImGui: the designer panels are not part of the browser build");
    return false;
}

void ImGuiLayer::RemovePanels(const void*) {}

bool ImGuiLayer::Active() { return false; }

void ImGuiLayer::Draw() {}

void ImGuiLayer::Shutdown() {}

}  // namespace bf
