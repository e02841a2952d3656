// Dear ImGui panels over the window, for the designer tools (the level editor). Only a real
// window shows them: headless runs start nothing here, and the tools are driven through the
// runner instead. The panels draw after the game's frame, in window pixels. The browser build has
// none (imgui_layer_web.cpp): the designer tools are desktop tools.
#pragma once

#include <functional>

namespace bf {

class ImGuiLayer {
public:
    // A panel (ImGui calls) drawn every frame until RemovePanels(owner). The first panel starts
    // ImGui on the window; false, and nothing added, when there is no window to draw on.
    static bool AddPanel(const void* owner, std::function<void()> draw);
    static void RemovePanels(const void* owner);
    // Some panel is up: frames are drawn every time, since a panel may change at any moment.
    static bool Active();
    // Draws the panels over the frame just sent (the draw system calls it before presenting).
    static void Draw();
    // Ends ImGui with the window (Display::Close calls it).
    static void Shutdown();
};

}  // namespace bf
