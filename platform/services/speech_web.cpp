// The browser's voice: the Web Speech API in the player's language, and an ARIA live region
// (made once, out of sight) that screen readers read as the text changes.
#include <emscripten.h>

#include "platform/services/speech.h"

namespace bf {
namespace {

// clang-format off
EM_JS(void, BrowserSay, (const char* text, const char* language), {
    if (typeof document === "undefined") return;
    const said = UTF8ToString(text), lang = UTF8ToString(language);
    let region = document.getElementById("bf-live");
    if (!region) {
        region = document.createElement("div");
        region.id = "bf-live";
        region.setAttribute("aria-live", "polite");
        region.setAttribute("role", "status");
        region.style.cssText = "position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);white-space:nowrap";
        document.body.appendChild(region);
    }
    region.textContent = said;
    if (typeof speechSynthesis === "undefined" || typeof SpeechSynthesisUtterance === "undefined") return;
    speechSynthesis.cancel();
    const utterance = new SpeechSynthesisUtterance(said);
    utterance.lang = lang;
    speechSynthesis.speak(utterance);
});

EM_JS(int, BrowserSpeaks, (), {
    return typeof speechSynthesis !== "undefined" && typeof SpeechSynthesisUtterance !== "undefined" ? 1 : 0;
});
// clang-format on

}  // namespace

void Speech::SayOnDevice(const std::string& text, const std::string& language) { BrowserSay(text.c_str(), language.c_str()); }

std::string Speech::DeviceMissing() {
    return BrowserSpeaks() ? "" : "This browser cannot speak; a screen reader still reads the board.";
}

}  // namespace bf
