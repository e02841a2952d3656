/*
 * Owns the process's one window and renderer through SDL and turns SDL's event queue into the
 * program's own pointer, key, pad, text, wheel, resize, focus and file-drop callbacks. All state
 * sits in one static `State`, reached through `S()`; its callback lists outlive `Close`, so
 * listeners stay subscribed when the display is reopened. `Open` sets hints, starts the
 * subsystems, then makes the window and renderer; `Close` undoes that and also cleans up after a
 * half-finished `Open`. In between, a frame calls `PumpEvents` to deliver input, draws, and calls
 * `EndFrame` to show the result. Size queries and injected input also work with no window.
 */
#include "platform/render/display.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <map>

#include "platform/render/draw2d.h"
#include "platform/render/draw_internal.h"
#include "platform/render/imgui_layer.h"
#include "platform/render/sdl_context.h"
#include "platform/render/text.h"
#include "platform/render/texture_cache.h"
#include "platform/runtime/log.h"

namespace bf {
namespace {

// `window`, `renderer` and the controllers in `pads` are owned here and released by `Close`;
// `videoInited` and `padsInited` record which SDL subsystems still owe a matching quit.
struct State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool headless = false;
    bool videoInited = false;
    // Goes up whenever a renderer is created or `Close` runs, so a remembered value that differs
    // means the renderer it was taken from is gone.
    unsigned generation = 0;
    // The size `PixelSize` reports while there is no renderer; kept at 1 or more by
    // `SetVirtualSize`.
    int virtualW = 450, virtualH = 800;
    bool fingerDown = false;
    // Meaningful only while `fingerDown` is true.
    SDL_FingerID finger = 0;
    CallbackList<void(const PointerEvent&)> pointer;
    CallbackList<void(Vector2)> wheel;
    CallbackList<void(const std::string&)> text;
    CallbackList<void(KeyCode)> key;
    CallbackList<void(const KeyEvent&)> keyEvent;
    CallbackList<void(const PadEvent&)> padEvent;
    CallbackList<void(Vector2)> resize;
    CallbackList<void(bool)> focus;
    CallbackList<void(const std::string&)> fileDropped;
    // What the program last asked for through `StartTextInput` and `StopTextInput`, not what SDL
    // itself reports.
    bool textInput = false;
    bool padsInited = false;
    // The open controllers by instance id, with the stick and trigger directions held down.
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::map<std::string, bool> held;
    };
    // Keyed by instance id because it stays with a controller while it is connected, whereas
    // device indices shift as pads come and go.
    std::map<SDL_JoystickID, Pad> pads;
};

// A function-local static is built on first use, so a caller may subscribe before `Open` and even
// during static initialisation.
State& S() {
    static State s;
    return s;
}

// Mouse coordinates come in window points; drawing is in output pixels (high-DPI screens).
Vector2 PointsToPixels(float x, float y) {
    // Example: a 450x800 point window with a 900x1600 pixel output maps x = 100 to 100 * 900 / 450
    // = 200. The divisors are held at 1 or more so a zero-sized window cannot divide by zero.
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(S().window, &ww, &wh);
    SDL_GetRendererOutputSize(S().renderer, &pw, &ph);
    return {x * static_cast<float>(pw) / static_cast<float>(std::max(ww, 1)),
            y * static_cast<float>(ph) / static_cast<float>(std::max(wh, 1))};
}

void SendPointer(PointerAction action, Vector2 pos, PointerDevice device = PointerDevice::Mouse) {
    S().pointer.Invoke(PointerEvent{action, pos, device});
}

// The keys a text field listens to, and the key event the input layer turns into actions.
void SendKey(const KeyEvent& key) {
    // The key is looked up by name, so injected keys take the same path as real ones. Only
    // presses, auto-repeats included, reach the `key` list; `keyEvent` also gets releases and keys
    // that have no `KeyCode` here.
    State& s = S();
    if (key.down) {
        switch (SDL_GetKeyFromName(key.name.c_str())) {
            case SDLK_ESCAPE:
            case SDLK_AC_BACK: s.key.Invoke(KeyCode::Back); break;
            case SDLK_BACKSPACE: s.key.Invoke(KeyCode::Backspace); break;
            case SDLK_DELETE: s.key.Invoke(KeyCode::Delete); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: s.key.Invoke(KeyCode::Return); break;
            case SDLK_LEFT: s.key.Invoke(KeyCode::Left); break;
            case SDLK_RIGHT: s.key.Invoke(KeyCode::Right); break;
            case SDLK_HOME: s.key.Invoke(KeyCode::Home); break;
            case SDLK_END: s.key.Invoke(KeyCode::End); break;
            default: break;
        }
    }
    s.keyEvent.Invoke(key);
}

void SendPad(State::Pad& pad, const std::string& button, bool down) {
    // A button not seen before starts as not held, so a release without a press is dropped, as is
    // a second press in a row. The new state is stored before listeners run, so they already see
    // it if they cause another pad event.
    bool& held = pad.held[button];
    if (held == down) return;
    held = down;
    S().padEvent.Invoke(PadEvent{button, down});
}

// The left stick moves as the d-pad does, and a trigger pulled is a button: pressed past half
// way, let go under a third (so a stick resting near the line does not chatter).
void SendAxis(State::Pad& pad, SDL_GameControllerAxis axis, Sint16 raw) {
    // `raw` spans -32768..32767, so `v` is about -1..1. Example on the x axis: 20000 gives 0.61
    // and presses "dpright"; falling back to 13000 gives 0.40, which changes nothing; 10000 gives
    // 0.31 and releases it.
    const float v = static_cast<float>(raw) / 32767.f;
    auto side = [&](const char* button, float amount) {
        const bool held = pad.held[button];
        if (!held && amount > 0.5f) SendPad(pad, button, true);
        else if (held && amount < 0.33f) SendPad(pad, button, false);
    };
    // Each stick axis feeds two opposite buttons, the negative side with its sign flipped so one
    // threshold test serves both. SDL's y axis grows downwards, hence "dpdown" for positive
    // values.
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: side("dpleft", -v), side("dpright", v); break;
        case SDL_CONTROLLER_AXIS_LEFTY: side("dpup", -v), side("dpdown", v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: side("lefttrigger", v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: side("righttrigger", v); break;
        default: break;
    }
}

// Takes a device index, not the instance id that later events of the same pad carry; the id is
// read from the opened controller.
void OpenPad(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning("Display: a game controller was plugged in but cannot be opened: {}", SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (S().pads.count(id)) {
        // Opening a controller twice returns the same one with its reference count raised, so this
        // close only drops the extra reference and the stored pad stays usable.
        SDL_GameControllerClose(controller);  // SDL reports a pad plugged in before start once more
        return;
    }
    S().pads[id].controller = controller;
    const char* name = SDL_GameControllerName(controller);
    Log::Info("Display: game controller \"{}\" connected", name ? name : "unnamed");
}

void ClosePad(SDL_JoystickID id) {
    auto it = S().pads.find(id);
    // A pad that could not be opened was never stored, so its removal ends here.
    if (it == S().pads.end()) return;
    // What it held is let go: a pad pulled out mid-press does not leave a key down.
    for (auto& [button, held] : it->second.held)
        if (held) S().padEvent.Invoke(PadEvent{button, false});
    // Comes after the releases above and before the erase, which drops the last copy of the
    // pointer.
    SDL_GameControllerClose(it->second.controller);
    S().pads.erase(it);
    Log::Info("Display: a game controller was disconnected");
}

// The caller (or $SDL_RENDER_DRIVER) chose SDL's software renderer.
bool SoftwareRendererAsked() {
    // The hint is null when nobody set it. `Open` asks only after the headless branch has had its
    // chance to set "software", so that choice is seen too.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver && SDL_strcasecmp(driver, "software") == 0;
}

}  // namespace

namespace sdl {
SDL_Window* Window() { return S().window; }
SDL_Renderer* Renderer() { return S().renderer; }
unsigned RendererGeneration() { return S().generation; }
}  // namespace sdl

Color Pixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    // Rows are stored top to bottom, four bytes per pixel. With width 10, the pixel (3, 2) starts
    // at (2 * 10 + 3) * 4 = 92. The cast makes the product `size_t`, so large images do not
    // overflow an `int`.
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i] / 255.f, rgba[i + 1] / 255.f, rgba[i + 2] / 255.f, rgba[i + 3] / 255.f};
}

// Returns false with no window left behind when video, the window or the renderer fails. Missing
// controller support or a failed font library is only logged, and the display still opens. The
// hints have to be set before the step that reads them, so keep them ahead of the subsystem,
// window and renderer calls.
bool Display::Open(const DisplayOptions& options) {
    State& s = S();
    if (s.window) Close();
    s.headless = options.headless;
    if (options.headless) {
        // The offscreen driver needs no desktop; an explicit choice from the caller wins.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // No screensaver inhibition (and so no session bus) for a window nobody sees.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // Pure software drawing: no GL driver is loaded behind the window surface.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    // The software renderer draws into the window's own pixels; presenting them through GL
    // (llvmpipe where there is no GPU) would cost several threads, tens of megabytes and start-up
    // time for nothing.
    if (SoftwareRendererAsked()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The window's class (X11) and app id (Wayland, which SDL 2 takes from the same variable) is
    // the desktop entry's StartupWMClass, so the desktop shows the window under its menu entry.
    setenv("SDL_VIDEO_X11_WMCLASS", std::string(AppInfo::Id()).c_str(), 0);
    // Without these two hints SDL would mirror touches as mouse events and the reverse, and one
    // tap would arrive as two presses.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // On Android the back button then arrives as the SDLK_AC_BACK key, which `SendKey` turns into
    // `KeyCode::Back`, instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // SIGTERM and SIGINT are the app's, which saves before it goes; SDL would make them a quit
    // event that only a window's loop reads (a headless run would never stop).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("Display: SDL video init failed: {}", SDL_GetError());
        return false;
    }
    // Set straight after the init so that the `Close` calls on the failure paths below also quit
    // the subsystems.
    s.videoInited = true;
    // Pads are the player's, so a headless run opens none (the runner's pad command stands in).
    if (!options.headless) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) s.padsInited = true;
        else Log::Warning("Display: no game controller support: {}", SDL_GetError());
    }
    const int w = std::max(options.width, 1), h = std::max(options.height, 1);
    // High-DPI output is what makes window points and output pixels differ, the gap that
    // `PointsToPixels` bridges.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.headless) flags |= SDL_WINDOW_HIDDEN;
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!s.window) {
        Log::Error("Display: cannot create the window: {}", SDL_GetError());
        Close();
        return false;
    }
    const Uint32 rflags = options.headless ? SDL_RENDERER_SOFTWARE : (SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    s.renderer = SDL_CreateRenderer(s.window, -1, rflags);
    // Only a desktop run retries, since a headless one has already asked for the software
    // renderer. The hint comes first so that the fallback does not present its pixels through GL
    // either.
    if (!s.renderer && !options.headless) {
        Log::Warning("Display: no accelerated renderer ({}); using the software one", SDL_GetError());
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.renderer) {
        Log::Error("Display: cannot create a renderer: {}", SDL_GetError());
        Close();
        return false;
    }
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    // SDL reads this hint when a texture is created, so it has to be set before the first texture
    // is made on this renderer.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    ++s.generation;
    Draw2D::ForgetShownFrame();  // a new window shows nothing yet
    if (TTF_WasInit() == 0 && TTF_Init() != 0) Log::Error("Display: font library init failed: {}", TTF_GetError());
    return true;
}

std::string Display::Title() {
    SDL_Window* window = S().window;
    return window ? SDL_GetWindowTitle(window) : "";
}

// May be called with nothing open, since each handle and subsystem is checked before it is
// released. The order matters: the UI layer, textures and fonts go while the renderer still
// exists, because destroying the renderer frees its textures and would leave cached pointers
// dangling.
void Display::Close() {
    State& s = S();
    ImGuiLayer::Shutdown();
    TextureCache::Get().Clear();
    Text::CloseFonts();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    s.renderer = nullptr;
    s.window = nullptr;
    ++s.generation;
    // Controllers are closed before their subsystem is quit.
    for (auto& [id, pad] : s.pads) SDL_GameControllerClose(pad.controller);
    s.pads.clear();
    if (s.padsInited) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.padsInited = false;
    if (s.videoInited) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    s.videoInited = false;
    // A finger still marked down would make `PumpEvents` ignore the first touch after the next
    // `Open`.
    s.fingerDown = false;
}

bool Display::IsOpen() { return S().renderer != nullptr; }
// Also true when no display is open at all, not just for a hidden window.
bool Display::Headless() { return !IsOpen() || S().headless; }

// Falls back to the virtual size so layout code gets a usable size without a window. Neither side
// is ever below 1, so callers may divide by it.
Vector2 Display::PixelSize() {
    State& s = S();
    if (!s.renderer) return {static_cast<float>(s.virtualW), static_cast<float>(s.virtualH)};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

void Display::SetVirtualSize(int width, int height) {
    S().virtualW = std::max(width, 1);
    S().virtualH = std::max(height, 1);
}

// With a window, the arguments are window points, while listeners get output pixels; without one,
// they become the virtual size.
void Display::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!S().window) {
        SetVirtualSize(width, height);
    } else {
        SDL_SetWindowSize(S().window, width, height);
        // A window made larger (the level editor's) stays on its monitor.
        SDL_Rect usable{};
        const int index = SDL_GetWindowDisplayIndex(S().window);
        if (!S().headless && index >= 0 && SDL_GetDisplayUsableBounds(index, &usable) == 0) {
            int x = 0, y = 0;
            SDL_GetWindowPosition(S().window, &x, &y);
            // Keeps the right edge inside the usable area, then the left edge, which wins if the
            // window is too wide. With an area from 0 to 1920 and width 900, x = 1500 becomes
            // 1020; with width 2000 the inner result is at most -80 and x becomes 0. The next line
            // does the same for y.
            const int nx = std::max(usable.x, std::min(x, usable.x + usable.w - width));
            const int ny = std::max(usable.y, std::min(y, usable.y + usable.h - height));
            if (nx != x || ny != y) SDL_SetWindowPosition(S().window, nx, ny);
        }
        // The offscreen driver sends no resize event of its own; keep the surface in step.
        if (S().headless) {
            // Polling makes SDL process the size change; the polled events are discarded, and
            // listeners hear of the new size from the call below.
            SDL_Event e{};
            while (SDL_PollEvent(&e)) {}
        }
    }
    // Runs on every call, even when the size is unchanged. A desktop window can also report the
    // change through `PumpEvents`, so listeners must cope with hearing the same size twice.
    S().resize.Invoke(PixelSize());
}

int Display::RefreshRate() {
    if (!S().window || S().headless) return 60;
    SDL_DisplayMode mode{};
    const int index = SDL_GetWindowDisplayIndex(S().window);
    // SDL gives a refresh rate of 0 when it is unknown, which falls through to 60.
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

bool Display::Minimised() {
    if (!S().window) return false;
    const Uint32 f = SDL_GetWindowFlags(S().window);
    // A headless window is created hidden, so without the last test a headless run would count as
    // minimised all the time.
    return (f & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0 && !S().headless;
}

// Delivers everything waiting in SDL's queue, calling listeners directly from the loop. `quit` is
// only ever set to true, so the caller must initialise it.
void Display::PumpEvents(bool& quit) {
    State& s = S();
    if (!s.videoInited) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The debug UI layer looks first; an event it takes reaches none of the cases below.
        if (sdl::ImGuiTakesEvent(e)) continue;
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
                // The window's pixels are gone or stale: the next frame is drawn whatever it holds.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    Draw2D::ForgetShownFrame();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) s.resize.Invoke(PixelSize());
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) s.focus.Invoke(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) s.focus.Invoke(false);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const SDL_Keycode sym = e.key.keysym.sym;
                const bool down = e.type == SDL_KEYDOWN;
                // A paste is delivered as ordinary typed text, and only while SDL's text input is
                // on. The key press itself is still sent below.
                if (down && sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) && SDL_IsTextInputActive()) {
                    const std::string clip = ClipboardText();
                    if (!clip.empty()) s.text.Invoke(clip);
                }
                const char* name = SDL_GetKeyName(sym);
                // SDL returns an empty name for keys it cannot name; they are dropped because
                // `SendKey` and its listeners identify keys by name.
                if (!name || !*name) break;
                const Uint16 mod = e.key.keysym.mod;
                SendKey(KeyEvent{name, down, e.key.repeat != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0,
                                 (mod & KMOD_ALT) != 0});
                break;
            }
            // `which` is a device index in the added event but an instance id in the removed one,
            // which is why the two functions take different arguments.
            case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // Events from pads that were never opened are ignored, and so are buttons SDL has
                // no string for.
                if (auto it = s.pads.find(e.cbutton.which); it != s.pads.end())
                    if (const char* button =
                            SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
                        SendPad(it->second, button, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (auto it = s.pads.find(e.caxis.which); it != s.pads.end())
                    SendAxis(it->second, static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value);
                break;
            case SDL_TEXTINPUT: s.text.Invoke(std::string(e.text.text)); break;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    // SDL hands over ownership of the path, so it is copied into a string for the
                    // listeners and then freed with SDL's own allocator.
                    s.fileDropped.Invoke(std::string(e.drop.file));
                    SDL_free(e.drop.file);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Only the left button acts as the pointer. Mouse events that SDL synthesises from
                // touch are skipped, as the finger cases below already report them.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    SendPointer(PointerAction::Press, PointsToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    SendPointer(PointerAction::Release, PointsToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    SendPointer(PointerAction::Move, PointsToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEWHEEL: {
                // With "natural" scrolling SDL reports flipped values; undoing that gives
                // listeners one sign convention. The precise values keep the fractions that
                // touchpads send.
                const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                s.wheel.Invoke(Vector2{e.wheel.preciseX * sign, e.wheel.preciseY * sign});
                break;
            }
            // Touch: the first finger down is the pointer until it lifts.
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger coordinates are fractions of the window, so (0.5, 0.25) on a 900x1600
                // output is the pixel (450, 400).
                const Vector2 size = PixelSize();
                const Vector2 pos{e.tfinger.x * size.x, e.tfinger.y * size.y};
                // A second finger matches neither branch while the first is down. It stays ignored
                // after the first lifts, until it is lifted and put down again.
                if (e.type == SDL_FINGERDOWN && !s.fingerDown) {
                    s.fingerDown = true;
                    s.finger = e.tfinger.fingerId;
                    SendPointer(PointerAction::Press, pos, PointerDevice::Touch);
                } else if (s.fingerDown && e.tfinger.fingerId == s.finger) {
                    if (e.type == SDL_FINGERUP) {
                        s.fingerDown = false;
                        SendPointer(PointerAction::Release, pos, PointerDevice::Touch);
                    } else {
                        SendPointer(PointerAction::Move, pos, PointerDevice::Touch);
                    }
                }
                break;
            }
            default: break;
        }
    }
}

void Display::WaitForEvent(double seconds) {
    if (!S().videoInited) return;
    // The null event pointer leaves the event in the queue for `PumpEvents`. The wait is limited
    // to 0..10 seconds and rounded to the nearest millisecond: 0.0166 s gives 16.6 + 0.5, cut to
    // 17.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp(seconds, 0.0, 10.0) * 1000 + 0.5));
}

CallbackList<void(const PointerEvent&)>& Display::OnPointer() { return S().pointer; }
CallbackList<void(Vector2)>& Display::OnWheel() { return S().wheel; }
CallbackList<void(const std::string&)>& Display::OnTextInput() { return S().text; }
CallbackList<void(const std::string&)>& Display::OnFileDropped() { return S().fileDropped; }
CallbackList<void(KeyCode)>& Display::OnKey() { return S().key; }
CallbackList<void(const KeyEvent&)>& Display::OnKeyEvent() { return S().keyEvent; }
CallbackList<void(const PadEvent&)>& Display::OnPadEvent() { return S().padEvent; }

// Goes through `SendKey`, so text fields react to it as they do to a real key.
void Display::InjectKey(const KeyEvent& key) { SendKey(key); }
// Goes straight to the listeners without the held-state filter of `SendPad`, so a repeated press
// is delivered each time.
void Display::InjectPad(const PadEvent& pad) { S().padEvent.Invoke(pad); }

// Normalises a key name by looking it up and asking SDL for its own spelling: "escape" becomes
// "Escape". An unknown name gives an empty string.
std::string Display::KeyName(const std::string& name) {
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) return {};
    const char* canonical = SDL_GetKeyName(key);
    return canonical ? canonical : "";
}

bool Display::IsPadButton(const std::string& name) {
    // SDL treats triggers as axes and does not know them as buttons, so the two names that
    // `SendAxis` sends are accepted by hand.
    return SDL_GameControllerGetButtonFromString(name.c_str()) != SDL_CONTROLLER_BUTTON_INVALID || name == "lefttrigger" ||
           name == "righttrigger";
}

int Display::PadCount() { return static_cast<int>(S().pads.size()); }
CallbackList<void(Vector2)>& Display::OnResize() { return S().resize; }
CallbackList<void(bool)>& Display::OnFocus() { return S().focus; }

void Display::Minimise() {
    if (S().window && !S().headless) SDL_MinimizeWindow(S().window);
}

void Display::Raise() {
    if (!S().window || S().headless) return;
    // A minimised window is restored first, then brought to the front.
    if (SDL_GetWindowFlags(S().window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(S().window);
    SDL_RaiseWindow(S().window);
}

bool Display::ShowMessage(const std::string& title, const std::string& text) {
    // Works without a window and before video starts; fails where there is no desktop.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), S().window) == 0) return true;
    // Not logged as an error, since the false result lets the caller show the text some other way.
    Log::Info("No message box: {}", SDL_GetError());
    return false;
}

void Display::StartTextInput() {
    S().textInput = true;
    if (S().videoInited) SDL_StartTextInput();
}
void Display::StopTextInput() {
    S().textInput = false;
    if (S().videoInited) SDL_StopTextInput();
}
bool Display::TextInputActive() { return S().textInput; }

std::string Display::ClipboardText() {
    if (!S().videoInited || !SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    // SDL allocates the returned text, so it is copied before being freed; a null result becomes
    // an empty string.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

bool Display::ReadPixels(Pixels& out) {
    SDL_Renderer* r = S().renderer;
    if (!r) {
        Log::Error("Display: no display is open to read pixels from");
        return false;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    out.width = w;
    out.height = h;
    // Sized before the read because SDL writes straight into it: 450x800 needs 1,440,000 bytes. If
    // the read fails, `out` keeps the new size, so callers must check the result.
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    // On little-endian machines this packed format lies in memory as R, G, B, A bytes, the order
    // `Pixels::At` reads.
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, out.rgba.data(), w * 4) != 0) {
        Log::Error("Display: reading pixels failed: {}", SDL_GetError());
        return false;
    }
    return true;
}

bool Display::Screenshot(const std::string& path) {
    Pixels px;
    if (!ReadPixels(px)) return false;
    // The surface borrows the bytes in `px` instead of copying them, so `px` must live until the
    // surface is freed; freeing the surface leaves the bytes alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(px.rgba.data(), px.width, px.height, 32, px.width * 4,
                                                              SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        Log::Error("Display: screenshot surface failed: {}", SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) Log::Error("Display: cannot write the screenshot '{}': {}", path, IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

// Shows the finished frame and does nothing without a renderer.
void Display::EndFrame() {
    SDL_Renderer* r = S().renderer;
    if (!r) return;
    // A frame drawn only where it changed is shown only there: the rest of the window is as it was.
    const auto& regions = detail::RedrawnRegions();
    // The flush pushes queued draw commands into the window's pixels before the rectangles are
    // copied out. With no regions, or if either step fails, the whole frame is presented below.
    if (!regions.empty() && S().window && SDL_RenderFlush(r) == 0 &&
        SDL_UpdateWindowSurfaceRects(S().window, regions.data(), static_cast<int>(regions.size())) == 0)
        return;
    SDL_RenderPresent(r);
}

}  // namespace bf
