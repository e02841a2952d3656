// The one table of controls: each action with the keys and the pad buttons that give it.
// docs/accessibility.md shows the same table to players (a test holds the two together).
#include "platform/input/actions.h"

namespace bf {
namespace {

using Names = std::string_view;

// ActionInput compares these names exactly with those in the key and pad events, so spelling and
// case count. A name belongs in one row only: the search takes the first match, and a second row
// with the same name would not be reached. The arrays are static because the table holds spans
// into them.
constexpr Names kUpKeys[] = {"Up"}, kUpPad[] = {"dpup"};
constexpr Names kDownKeys[] = {"Down"}, kDownPad[] = {"dpdown"};
constexpr Names kLeftKeys[] = {"Left"}, kLeftPad[] = {"dpleft"};
constexpr Names kRightKeys[] = {"Right"}, kRightPad[] = {"dpright"};
constexpr Names kNextKeys[] = {"Tab"};
// ForKey puts "Shift+" before the key name while Shift is held and tries that form first, which
// keeps Shift+Tab from giving Next.
constexpr Names kPreviousKeys[] = {"Shift+Tab"};
// SDL names the keypad's Enter apart from the main one, so both are listed.
constexpr Names kPressKeys[] = {"Return", "Keypad Enter", "Space"}, kPressPad[] = {"a"};
constexpr Names kBackKeys[] = {"Escape", "AC Back"}, kBackPad[] = {"b"};
constexpr Names kPiece1Keys[] = {"1", "Keypad 1"};
constexpr Names kPiece2Keys[] = {"2", "Keypad 2"};
constexpr Names kPiece3Keys[] = {"3", "Keypad 3"};
constexpr Names kPreviousPiecePad[] = {"leftshoulder"};
constexpr Names kNextPiecePad[] = {"rightshoulder"};
constexpr Names kRotateKeys[] = {"R"}, kRotatePad[] = {"y"};
constexpr Names kBombKeys[] = {"B"}, kBombPad[] = {"x"};
constexpr Names kThunderKeys[] = {"T"}, kThunderPad[] = {"righttrigger"};
constexpr Names kRefreshKeys[] = {"F"}, kRefreshPad[] = {"lefttrigger"};
constexpr Names kPauseKeys[] = {"P"}, kPausePad[] = {"start"};
constexpr Names kDescribeKeys[] = {"D"}, kDescribePad[] = {"back"};

// In the order of the enumeration.
constexpr ActionBinding kBindings[] = {
    {Action::Up, "Up", kUpKeys, kUpPad, true},
    {Action::Down, "Down", kDownKeys, kDownPad, true},
    {Action::Left, "Left", kLeftKeys, kLeftPad, true},
    {Action::Right, "Right", kRightKeys, kRightPad, true},
    {Action::Next, "Next", kNextKeys, {}, true},
    {Action::Previous, "Previous", kPreviousKeys, {}, true},
    {Action::Press, "Press", kPressKeys, kPressPad},
    {Action::Back, "Back", kBackKeys, kBackPad},
    {Action::Piece1, "Piece1", kPiece1Keys, {}},
    {Action::Piece2, "Piece2", kPiece2Keys, {}},
    {Action::Piece3, "Piece3", kPiece3Keys, {}},
    {Action::PreviousPiece, "PreviousPiece", {}, kPreviousPiecePad},
    {Action::NextPiece, "NextPiece", {}, kNextPiecePad},
    {Action::Rotate, "Rotate", kRotateKeys, kRotatePad},
    {Action::Bomb, "Bomb", kBombKeys, kBombPad},
    {Action::Thunder, "Thunder", kThunderKeys, kThunderPad},
    {Action::Refresh, "Refresh", kRefreshKeys, kRefreshPad},
    {Action::Pause, "Pause", kPauseKeys, kPausePad},
    {Action::Describe, "Describe", kDescribeKeys, kDescribePad},
};

// Row i must hold the action with value i, and the row count must be that of the last action plus
// one: Describe is 18, so 19 rows. An action added after Describe has to replace it in this test,
// or a missing row would go unnoticed.
constexpr bool InActionOrder() {
    for (std::size_t i = 0; i < std::size(kBindings); ++i)
        if (static_cast<std::size_t>(kBindings[i].action) != i) return false;
    return std::size(kBindings) == static_cast<std::size_t>(Action::Describe) + 1;
}
static_assert(InActionOrder(), "one binding per action, in the order of the enumeration");

}  // namespace

std::span<const ActionBinding> ActionBindings() { return kBindings; }

// Plain indexing, which the order check above makes correct for each enumerator. There is no range
// test for other values.
const ActionBinding& BindingOf(Action action) { return kBindings[static_cast<std::size_t>(action)]; }

}  // namespace bf
