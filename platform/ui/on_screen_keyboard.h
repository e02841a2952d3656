// Text for a field on a device whose keyboard does not reach the game's own fields: a phone's
// browser opens its keyboard only for a text box of the page, so there the page asks for the
// text in its entry box (typed or pasted) and the field takes it whole
// (on_screen_keyboard_web.cpp). Elsewhere the keys type straight into the field.
#pragma once

#include <optional>
#include <string>

namespace bf {

class OnScreenKeyboard {
public:
    static constexpr std::size_t kMaxBytes = 4096;
    // The text the player gave, starting from `current`; nothing where the field is typed into
    // directly, or when the player cancelled.
    static std::optional<std::string> Ask(const std::string& current);
};

}  // namespace bf
