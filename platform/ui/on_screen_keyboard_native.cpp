// The desktop's keyboard types into the game's fields directly.
#include "platform/ui/on_screen_keyboard.h"

namespace bf {

std::optional<std::string> OnScreenKeyboard::Ask(const std::string&) { return std::nullopt; }

}  // namespace bf
