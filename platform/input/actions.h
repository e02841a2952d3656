// What a key or a pad button means to the game: named actions, so game code never sees a key.
// Which key and which button give each action is one table, `ActionBindings()` in
// action_bindings.cpp (and the controls table of docs/accessibility.md).
#pragma once

#include <span>
#include <string_view>

namespace bf {

enum class Action {
    Up,  // the focus up, or the board cursor while a piece or a booster is aimed
    Down,
    Left,
    Right,
    Next,      // the focus to the next control in reading order
    Previous,  // and back
    Press,     // the focused control; drops what is aimed
    Back,      // the back key: a dialog closes, a piece goes back to its slot
    Piece1,    // takes that held piece onto the board
    Piece2,
    Piece3,
    PreviousPiece,  // the pad's way to the held pieces
    NextPiece,
    Rotate,  // turns the piece (the rotate booster on first)
    Bomb,    // the boosters
    Thunder,
    Refresh,
    Pause,
    Describe,  // says the board (the spoken board)
};

// Where an action came from.
enum class ActionSource { Keyboard, Pad };

struct ActionEvent {
    Action action = Action::Press;
    ActionSource source = ActionSource::Keyboard;
    bool repeat = false;  // a held key or direction coming again
};

struct ActionBinding {
    Action action;
    std::string_view name;                   // as the dump and the docs write it
    std::span<const std::string_view> keys;  // SDL key names; "Shift+" when Shift must be held
    std::span<const std::string_view> pad;   // SDL game controller button names
    bool repeats = false;                    // held, it comes again (moves)
};

// Every action with its keys and buttons, in the order the docs list them.
std::span<const ActionBinding> ActionBindings();
const ActionBinding& BindingOf(Action action);
inline std::string_view ActionName(Action action) { return BindingOf(action).name; }

}  // namespace bf
