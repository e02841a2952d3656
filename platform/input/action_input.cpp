/*
 * Turns key and pad events into actions and offers them to handlers. OnKey and OnPad look up the
 * action and queue it; Process, run in the input phase, adds repeats for held pad buttons, then
 * gives each event to onAction and to the handlers until one returns true. Keyboard repeats arrive
 * as key events, while pad repeats are timed here through m_HeldPad.
 */
#include "platform/input/action_input.h"

#include <algorithm>

#include "platform/input/input_system.h"

namespace bf {
namespace {

std::optional<Action> Find(std::string_view name, bool pad) {
    for (const ActionBinding& b : ActionBindings())
        for (std::string_view bound : pad ? b.pad : b.keys)
            if (bound == name) return b.action;
    return std::nullopt;
}

// What a keyboard action may do while a text field takes the typing: leave it.
bool LeavesTextEntry(Action a) {
    return a == Action::Back || a == Action::Next || a == Action::Previous || a == Action::Up || a == Action::Down;
}

}  // namespace

ActionInput::ActionInput() {
    Runtime& rt = Runtime::Current();
    rt.Service<InputSystem>();  // the pointer is handled first in a frame
    rt.AddPhaseHook(FramePhase::Input, this, [this] { Process(); });
    Display::OnKeyEvent().Subscribe(this, [this](const KeyEvent& k) { OnKey(k); });
    Display::OnPadEvent().Subscribe(this, [this](const PadEvent& p) { OnPad(p); });
}

ActionInput::~ActionInput() {
    Display::OnKeyEvent().UnsubscribeAll(this);
    Display::OnPadEvent().UnsubscribeAll(this);
    // The service may be destroyed when there is no current runtime left to unhook from.
    if (Runtime::HasCurrent()) Runtime::Current().RemovePhaseHooks(this);
}

void ActionInput::AddHandler(const void* owner, int priority, Handler handler) {
    Entry entry{owner, priority, std::move(handler), ++m_NextId};
    // Inserting before the first lower priority keeps equal ones in order of arrival: with 100, 50
    // and 0 present, another 50 goes just before the 0.
    auto at = std::find_if(m_Handlers.begin(), m_Handlers.end(), [&](const Entry& e) { return e.priority < priority; });
    m_Handlers.insert(at, std::move(entry));
}

void ActionInput::RemoveHandlers(const void* owner) {
    std::erase_if(m_Handlers, [owner](const Entry& e) { return e.owner == owner; });
}

std::optional<Action> ActionInput::ForKey(const KeyEvent& key) {
    if (key.ctrl || key.alt) return std::nullopt;  // the system's shortcuts, not the game's
    if (key.shift)
        if (auto a = Find("Shift+" + key.name, false)) return a;
    // Shift with a key that has no Shift binding still counts as the bare key, so Shift+R rotates.
    return Find(key.name, false);
}

std::optional<Action> ActionInput::ForPad(const std::string& button) { return Find(button, true); }

void ActionInput::OnKey(const KeyEvent& key) {
    if (!key.down) return;
    const auto action = ForKey(key);
    if (!action || (key.repeat && !BindingOf(*action).repeats)) return;
    if (Display::TextInputActive() && !LeavesTextEntry(*action)) return;
    m_Queue.push_back({*action, ActionSource::Keyboard, key.repeat});
}

void ActionInput::OnPad(const PadEvent& pad) {
    if (!pad.down) {
        m_HeldPad.erase(pad.button);
        return;
    }
    const auto action = ForPad(pad.button);
    if (!action) return;
    // Only repeating actions are remembered as held; the release erases the entry by button name.
    if (BindingOf(*action).repeats) m_HeldPad[pad.button] = {*action, Time::RealTime() + kRepeatDelay};
    m_Queue.push_back({*action, ActionSource::Pad, false});
}

void ActionInput::Process() {
    const double now = Time::RealTime();
    for (auto& [button, held] : m_HeldPad)
        if (now >= held.nextRepeat) {
            // The max prevents a burst after a slow frame: a repeat due at 10.52 but handled at
            // 11.0 is next due at 11.0, not 10.64.
            held.nextRepeat = std::max(held.nextRepeat + kRepeatEvery, now);
            m_Queue.push_back({held.action, ActionSource::Pad, true});
        }
    // Events that handlers queue during the loop wait for the next frame.
    auto queue = std::move(m_Queue);
    m_Queue.clear();
    for (const ActionEvent& event : queue) {
        onAction.Invoke(event);
        // A handler may add or remove handlers (a screen opening or going): ask a snapshot, and
        // only those still there.
        const std::vector<Entry> handlers = m_Handlers;
        for (const Entry& h : handlers) {
            const bool present = std::any_of(m_Handlers.begin(), m_Handlers.end(), [&](const Entry& e) { return e.id == h.id; });
            if (present && h.handler(event)) break;
        }
    }
}

}  // namespace bf
