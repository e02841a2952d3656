// The window (or, headless, an offscreen window of the same size) and its renderer. There is
// one display per process. Drawing code runs the same either way, so screenshots work without
// a desktop. Screen coordinates are output pixels, origin top-left, y down.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/app_info.h"
#include "platform/runtime/callback_list.h"
#include "platform/runtime/math.h"

namespace bf {

struct DisplayOptions {
    bool headless = false;
    int width = 450, height = 800;
    std::string title = "Brightfold " + std::string(AppInfo::Version());
};

enum class PointerAction { Press, Move, Release };
// What moved the pointer: game code shapes some feedback to it (a finger hides what it holds).
enum class PointerDevice { Mouse, Touch };

struct PointerEvent {
    PointerAction action = PointerAction::Move;
    Vector2 screenPos;  // output pixels
    PointerDevice device = PointerDevice::Mouse;
};

// Keys a text field or the app cares about.
enum class KeyCode { Backspace, Delete, Return, Left, Right, Home, End, Back };

// A key as SDL names it ("Return", "1", "R", "Escape", "Tab", "Right"), with the modifiers held.
struct KeyEvent {
    std::string name;
    bool down = true;
    bool repeat = false;  // the system's auto-repeat of a held key
    bool shift = false, ctrl = false, alt = false;
};

// A game controller's button as SDL names it ("a", "b", "y", "dpright", "leftshoulder", "back",
// "start"); the left stick arrives as the d-pad and the triggers as "lefttrigger" and
// "righttrigger", so every pad speaks the same few names.
struct PadEvent {
    std::string button;
    bool down = true;
};

struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // width * height * 4, rows top to bottom
    Color At(int x, int y) const;
};

class Display {
public:
    // False with an error line when SDL cannot make the window or renderer.
    static bool Open(const DisplayOptions& options);
    static void Close();
    static bool IsOpen();
    static bool Headless();
    // The window's title as the desktop shows it; empty without a window.
    static std::string Title();

    // Output pixels of the renderer; without a display, the virtual size (450 x 800 unless set).
    static Vector2 PixelSize();
    static void SetVirtualSize(int width, int height);
    // Resizes the window (tests and scripts use it to try other screen shapes).
    static void Resize(int width, int height);
    // The monitor's refresh rate in Hz (60 when unknown or headless).
    static int RefreshRate();
    static bool Minimised();

    // Polls pending events; `quit` becomes true on a window close. Pointer, key and text events
    // go to the callback lists below.
    static void PumpEvents(bool& quit);
    // Sleeps until an event is waiting or `seconds` have passed (the window loop when idle).
    static void WaitForEvent(double seconds);

    static CallbackList<void(const PointerEvent&)>& OnPointer();
    // Mouse wheel: positive y scrolls content up (towards the top).
    static CallbackList<void(Vector2)>& OnWheel();
    static CallbackList<void(const std::string&)>& OnTextInput();
    static CallbackList<void(KeyCode)>& OnKey();
    // Every key and pad button pressed and let go (the input layer turns them into actions).
    static CallbackList<void(const KeyEvent&)>& OnKeyEvent();
    static CallbackList<void(const PadEvent&)>& OnPadEvent();
    // As if the key or button came from the device (the runner's key and pad commands).
    static void InjectKey(const KeyEvent& key);
    static void InjectPad(const PadEvent& pad);
    // SDL's name of a key ("return" reads as "Return"), or "" for a name SDL does not know.
    static std::string KeyName(const std::string& name);
    // Whether SDL names a game controller button so (or it is one of the two triggers).
    static bool IsPadButton(const std::string& name);
    // Game controllers plugged in now (SDL's game controller API, hot-plugged; none headless).
    static int PadCount();
    static CallbackList<void(Vector2)>& OnResize();
    // The window gained (true) or lost (false) the input focus.
    static CallbackList<void(bool)>& OnFocus();
    // A file dropped on the window: its path.
    static CallbackList<void(const std::string&)>& OnFileDropped();
    // Moves the window out of the way ("move to background"); nothing headless.
    static void Minimise();
    // Brings the window forward (restored when minimised); nothing headless.
    static void Raise();
    // A message box with OK, shown until it is closed (the desktop's own, also with no window
    // open); false when there is no desktop to show it on.
    static bool ShowMessage(const std::string& title, const std::string& text);

    static void StartTextInput();
    static void StopTextInput();
    // A text field takes the typing (its keys are letters, not game actions).
    static bool TextInputActive();
    static std::string ClipboardText();

    // The last drawn frame (read back from the renderer before it is presented).
    static bool ReadPixels(Pixels& out);
    // Saves the last drawn frame as PNG; false with an error line on failure.
    static bool Screenshot(const std::string& path);

    // Frame bracket used by the draw system.
    static void EndFrame();  // presents (window mode only)
};

}  // namespace bf
