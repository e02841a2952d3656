/*
 * Turns script commands into injected input (pointer events, wheel steps, keys, controller
 * buttons), along with typing, resizing and screenshots, and adds dump sections for the focus and
 * the pointer. Each command answers an empty string when it worked, or a message for the script's
 * author. Pointer commands first turn their target into a screen point with ResolvePointerTarget.
 * "press", "move" and "release" inject one event and leave the frames to the script, while "tap",
 * "key" and "pad" advance the runtime themselves, so that down and up fall in different frames.
 */
#include "platform/ui/script_commands.h"

#include "platform/input/input_system.h"
#include "platform/render/display.h"
#include "platform/render/renderer2d.h"
#include "platform/ui/focus.h"
#include "platform/ui/locate.h"
#include "platform/ui/widgets.h"

namespace bf {
namespace {

// Takes exactly two numbers: [3] and [1, 2, 3] are refused. `out` is written only once both have
// been read, so a failed read leaves the caller's point as it was.
bool ReadPoint(const Json& v, Vector2& out) {
    if (!v.is_array() || v.size() != 2) return false;
    auto x = ScriptFloat(v[0]), y = ScriptFloat(v[1]);
    if (!x || !y) return false;
    out = {*x, *y};
    return true;
}

void OneFrame() { Runtime::Current().Advance(1.0 / 60.0, 60); }

// The command outlives this call, so the name and action are captured by value.
ScriptCommand PointerCommand(std::string name, PointerAction action) {
    return [name, action](const Json& arg) -> std::string {
        std::string error;
        auto p = ResolvePointerTarget(arg, error);
        if (!p) return name + ": " + error;
        Pointer::Inject({action, p->position, p->device});
        return "";
    };
}

// A key by SDL's name ("Return", "1", "Right"), "Shift+" in front for a shifted one: pressed,
// a frame, let go, a frame.
std::string KeyCommand(const Json& arg) {
    const char* usage = "key expects an SDL key name such as \"Return\", \"Right\", \"1\", \"Escape\", \"Tab\" or \"Shift+Tab\"";
    if (!arg.is_string()) return usage;
    std::string name = arg.get<std::string>();
    // "Shift+Tab" becomes "Tab" with shift set. A bare "Shift+" is six characters long, fails the
    // size test and goes to the lookup whole.
    const bool shift = name.rfind("Shift+", 0) == 0 && name.size() > 6;
    if (shift) name = name.substr(6);
    // The events carry the name that the lookup gives back, not the script's spelling; an empty
    // one means an unknown key.
    const std::string canonical = Display::KeyName(name);
    if (canonical.empty()) return "key: SDL knows no key \"" + arg.get<std::string>() + "\"; " + usage;
    FocusSystem::Current();  // the keys reach the screens (and the back key) headless too
    Display::InjectKey(KeyEvent{canonical, true, false, shift});
    OneFrame();
    // The release repeats the shift flag, so both halves of the stroke describe the same key.
    Display::InjectKey(KeyEvent{canonical, false, false, shift});
    OneFrame();
    return "";
}

// A game controller button by SDL's name ("a", "dpright", "leftshoulder"; the triggers as
// "lefttrigger", "righttrigger"): pressed, a frame, let go, a frame.
std::string PadCommand(const Json& arg) {
    const char* usage =
        "pad expects an SDL game controller button name such as \"a\", \"b\", \"y\", \"dpright\", \"leftshoulder\", "
        "\"start\" or \"righttrigger\"";
    if (!arg.is_string()) return usage;
    const std::string button = arg.get<std::string>();
    // The name is checked before anything is injected, so a wrong one costs no frame.
    if (!Display::IsPadButton(button)) return "pad: no game controller button \"" + button + "\"; " + usage;
    FocusSystem::Current();
    Display::InjectPad(PadEvent{button, true});
    OneFrame();
    Display::InjectPad(PadEvent{button, false});
    OneFrame();
    return "";
}

Json FocusDump() {
    FocusSystem& focus = FocusSystem::Current();
    Json order = Json::array();
    for (GameObject* obj : focus.Order()) order.push_back(obj->name);
    GameObject* focused = focus.Focused();
    // "object" is null when nothing has the focus.
    return Json{{"object", focused ? Json(focused->name) : Json()}, {"ring", focus.RingShown()}, {"order", order}};
}

}  // namespace

std::optional<PointerTarget> ResolvePointerTarget(const Json& t, std::string& error) {
    // "touch" raises the expected size from one key to two. That leaves exactly one target key:
    // {"touch": true} alone fails, and so does {"world": ..., "object": ...}.
    const bool hasDevice = t.is_object() && t.contains("touch");
    if (!t.is_object() || t.size() != (hasDevice ? 2u : 1u)) {
        error = "expects one of {\"world\": [x, y]}, {\"screen\": [x, y]} or {\"object\": NAME}, and \"touch\": true for a finger";
        return std::nullopt;
    }
    PointerTarget out;
    if (hasDevice) {
        if (!t["touch"].is_boolean()) return error = "touch expects true or false", std::nullopt;
        out.device = t["touch"].get<bool>() ? PointerDevice::Touch : PointerDevice::Mouse;
    }
    auto it = t.begin();
    // Iteration may start at "touch" (with sorted keys it comes before "world"). The size check
    // above ensures that another key follows it.
    if (it.key() == "touch") ++it;
    const std::string key = it.key();
    const Json& v = it.value();
    Vector2 p;
    if (key == "screen") {
        if (!ReadPoint(v, p)) return error = "screen expects [x, y]", std::nullopt;
        out.position = p;
        return out;
    }
    if (key == "world") {
        if (!ReadPoint(v, p)) return error = "world expects [x, y]", std::nullopt;
        if (!Camera::main) return error = "no camera to turn a world point into a screen point", std::nullopt;
        // The script gives only x and y, so the point is taken on the plane z = 0.
        const Vector3 s = Camera::main->WorldToScreenPoint({p.x, p.y, 0});
        out.position = {s.x, s.y};
        return out;
    }
    if (key == "object") {
        if (!v.is_string()) return error = "object expects a name", std::nullopt;
        const std::string name = v.get<std::string>();
        GameObject* obj = Runtime::Current().FindActiveObject(name);
        if (!obj) return error = "no active object named '" + name + "'", std::nullopt;
        auto c = ScreenCenterOf(*obj);
        if (!c) return error = "object '" + name + "' has no place on screen (no camera)", std::nullopt;
        out.position = *c;
        return out;
    }
    error = "unknown target '" + key + "' (use world, screen or object)";
    return std::nullopt;
}

void RegisterPresentationScriptCommands() {
    ScriptRegistry::AddCommand("press", PointerCommand("press", PointerAction::Press));
    ScriptRegistry::AddCommand("move", PointerCommand("move", PointerAction::Move));
    ScriptRegistry::AddCommand("release", PointerCommand("release", PointerAction::Release));
    ScriptRegistry::AddCommand("tap", [](const Json& arg) -> std::string {
        std::string error;
        auto p = ResolvePointerTarget(arg, error);
        if (!p) return "tap: " + error;
        // The target holds only a point, so the object is looked up again to ask what covers it.
        // ResolvePointerTarget has already refused a value that is not a string. Taps on "world"
        // or "screen" points skip this check and land on whatever is there.
        if (const Json* name = arg.is_object() && arg.contains("object") ? &arg["object"] : nullptr)
            if (GameObject* obj = Runtime::Current().FindActiveObject(name->get<std::string>()))
                if (auto why = TapObstacle(*obj, p->position); !why.empty()) return "tap: " + why;
        // The move puts the pointer in place before the press arrives. The release waits a frame,
        // so that the two are not handled together.
        Pointer::Inject({PointerAction::Move, p->position, p->device});
        Pointer::Inject({PointerAction::Press, p->position, p->device});
        OneFrame();
        Pointer::Inject({PointerAction::Release, p->position, p->device});
        OneFrame();
        return "";
    });
    // Mouse-wheel steps where the pointer is (put it there with "move"); positive scrolls
    // towards the top, as the device reports it.
    ScriptRegistry::AddCommand("wheel", [](const Json& arg) -> std::string {
        // The steps go to the vertical axis; the horizontal one stays 0.
        const auto steps = ScriptNumber(arg, -100, 100);
        if (!steps) return "wheel expects a number of steps from -100 to 100";
        Pointer::InjectWheel({0, static_cast<float>(*steps)});
        return "";
    });
    ScriptRegistry::AddCommand("screenshot", [](const Json& arg) -> std::string {
        if (!arg.is_string() || arg.get<std::string>().empty()) return "screenshot expects a file name";
        if (!Display::IsOpen()) return "screenshot: no display is open";
        // The frame is drawn for the picture and saved before EndFrame, so the file shows what was
        // just rendered.
        RenderSystem::Current().Render(false);
        const bool ok = Display::Screenshot(arg.get<std::string>());
        if (!Display::Headless()) Display::EndFrame();
        return ok ? "" : "screenshot: cannot write " + arg.get<std::string>();
    });
    ScriptRegistry::AddCommand("type", [](const Json& arg) -> std::string {
        if (!arg.is_string()) return "type expects a text";
        TextInput* field = TextInput::Focused();
        if (!field) return "type: no text field has the focus";
        // Insert is also what typed keys use, so control characters are dropped and the field's
        // character limit holds here too.
        field->Insert(arg.get<std::string>());
        return "";
    });
    ScriptRegistry::AddCommand("resize", [](const Json& arg) -> std::string {
        Vector2 size;
        // The range is checked on the floats, before the casts below cut off the fraction: 800.9
        // becomes 800.
        if (!ReadPoint(arg, size) || size.x < 1 || size.y < 1 || size.x > 8192 || size.y > 8192)
            return "resize expects [width, height] in pixels (1..8192)";
        Display::Resize(static_cast<int>(size.x), static_cast<int>(size.y));
        return "";
    });
    ScriptRegistry::AddCommand("key", KeyCommand);
    ScriptRegistry::AddCommand("pad", PadCommand);
    ScriptRegistry::AddDumpSection("focus", FocusDump);
    ScriptRegistry::AddDumpSection("pointer", [] {
        auto& input = InputSystem::Current();
        return Json{{"position", Json::array({input.position.x, input.position.y})},
                    {"down", input.down},
                    {"touch", input.Device() == PointerDevice::Touch}};
    });
}

}  // namespace bf
