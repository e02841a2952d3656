// A touch screen's browser: the page's entry box, which brings up the phone's keyboard and takes
// a paste. A page with a mouse and keys types into the field directly, as the desktop does.
#include "platform/ui/on_screen_keyboard.h"

#include <emscripten.h>

#include <vector>

namespace bf {
namespace {

// clang-format off
// 1 with the answer in `out`; 0 where keys type directly (no page, a fine pointer) or on cancel.
EM_JS(int, BrowserAskText, (const char* current, char* out, int outBytes), {
    if (typeof window === "undefined" || !window.prompt || !window.matchMedia) return 0;
    if (!window.matchMedia("(pointer: coarse)").matches) return 0;
    const answer = window.prompt("", UTF8ToString(current));
    if (answer === null) return 0;
    stringToUTF8(answer, out, outBytes);
    return 1;
});
// clang-format on

}  // namespace

std::optional<std::string> OnScreenKeyboard::Ask(const std::string& current) {
    std::vector<char> answer(kMaxBytes + 1, '\0');
    if (!BrowserAskText(current.c_str(), answer.data(), static_cast<int>(answer.size()))) return std::nullopt;
    return std::string(answer.data());
}

}  // namespace bf
