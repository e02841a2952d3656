#include "platform/render/imgui_layer.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/display.h"
#include "platform/render/sdl_context.h"
#include "platform/render/text.h"
#include "platform/runtime/log.h"

namespace bf {
namespace {

constexpr float kFontPixels = 18;

struct Panel {
    const void* owner;
    std::function<void()> draw;
};

struct State {
    bool started = false;
    bool textInput = false;  // the panels turned SDL's text input on
    std::vector<Panel> panels;
};

State& S() {
    static State s;
    return s;
}

// The game's own sans font when it is there (readable at small sizes, Vietnamese included).
void LoadFont(ImGuiIO& io) {
    for (const std::string& file : Text::FontFiles())
        if (file.find("DejaVuSans.ttf") != std::string::npos) {
            if (io.Fonts->AddFontFromFileTTF(file.c_str(), kFontPixels, nullptr, io.Fonts->GetGlyphRangesVietnamese())) return;
        }
    io.Fonts->AddFontDefault();
}

void Style() {
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 8;
    style.FrameRounding = 5;
    style.GrabRounding = 5;
    style.FramePadding = {8, 5};
    style.ItemSpacing = {8, 7};
    style.WindowPadding = {14, 12};
    ImVec4* c = style.Colors;
    c[ImGuiCol_WindowBg] = {0.11f, 0.12f, 0.27f, 0.96f};
    c[ImGuiCol_FrameBg] = {0.19f, 0.21f, 0.42f, 1};
    c[ImGuiCol_FrameBgHovered] = {0.26f, 0.29f, 0.55f, 1};
    c[ImGuiCol_Button] = {0.27f, 0.36f, 0.78f, 1};
    c[ImGuiCol_ButtonHovered] = {0.35f, 0.45f, 0.90f, 1};
    c[ImGuiCol_ButtonActive] = {0.22f, 0.30f, 0.66f, 1};
    c[ImGuiCol_Header] = {0.27f, 0.36f, 0.78f, 0.7f};
    c[ImGuiCol_PlotHistogram] = {0.98f, 0.74f, 0.22f, 1};
}

bool Start() {
    SDL_Window* window = sdl::Window();
    SDL_Renderer* renderer = sdl::Renderer();
    if (!window || !renderer || Display::Headless()) return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panels' places come from the code, not a file beside it
    // The designer's tools by keyboard and pad too, with ImGui's own focus.
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    LoadFont(io);
    Style();
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window) || !ImGui_ImplSDLRenderer_Init(renderer)) {
        Log::Error("ImGui: cannot start on this window");
        ImGui::DestroyContext();
        return false;
    }
    S().started = true;
    return true;
}

// Whether a panel (or one of its pop-ups) drawn last frame lies under the point. Asked of the
// windows themselves rather than of WantCaptureMouse, which only follows the pointer at the next
// frame: a quick move from a panel to the board and a press would otherwise lose the press.
bool PanelAt(float x, float y) {
    for (const ImGuiWindow* w : GImGui->Windows)
        if (w->WasActive && !w->Hidden && w->Rect().Contains(ImVec2{x, y})) return true;
    return false;
}

bool IsPanelPress(const SDL_Event& e) {
    if (e.type == SDL_MOUSEBUTTONDOWN) return PanelAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    return e.type == SDL_MOUSEWHEEL && ImGui::GetIO().WantCaptureMouse;
}

bool IsKeyEvent(Uint32 type) { return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT; }

}  // namespace

namespace sdl {

bool ImGuiTakesEvent(const SDL_Event& e) {
    // With no panel up (the editor has gone) the windows of its last frame are no longer there.
    if (!ImGuiLayer::Active()) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    // A press on a panel, or typing into one, is the panel's; moves and releases always reach
    // the game too, so a drag begun on the board ends there.
    return IsPanelPress(e) || (io.WantCaptureKeyboard && IsKeyEvent(e.type));
}

}  // namespace sdl

bool ImGuiLayer::AddPanel(const void* owner, std::function<void()> draw) {
    if (!S().started && !Start()) return false;
    S().panels.push_back({owner, std::move(draw)});
    return true;
}

void ImGuiLayer::RemovePanels(const void* owner) {
    std::erase_if(S().panels, [owner](const Panel& p) { return p.owner == owner; });
}

bool ImGuiLayer::Active() { return S().started && !S().panels.empty(); }

void ImGuiLayer::Draw() {
    if (!Active()) return;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    auto panels = S().panels;  // a panel may remove itself (its screen goes)
    for (auto& p : panels) p.draw();
    ImGui::Render();
    // Typed characters come as text events only while SDL's text input is on; the game's own
    // fields turn it off when they lose the focus.
    const bool wantsText = ImGui::GetIO().WantTextInput;
    if (wantsText && !SDL_IsTextInputActive()) SDL_StartTextInput(), S().textInput = true;
    if (!wantsText && S().textInput) SDL_StopTextInput(), S().textInput = false;
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

void ImGuiLayer::Shutdown() {
    if (!S().started) return;
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    S() = State{};
}

}  // namespace bf
