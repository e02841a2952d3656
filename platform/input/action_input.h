// Keys and game controller buttons turned into actions (platform/input/actions.h). Key and pad
// events (from the display, or injected by the runner) queue up and are handed out in the next
// frame's input phase, after the pointer, to the handlers in priority order until one takes the
// action. While a text field takes the typing, the keyboard gives only the actions that leave it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/actions.h"
#include "platform/render/display.h"
#include "platform/runtime/runtime.h"

namespace bf {

class ActionInput : public RuntimeService {
public:
    using Handler = std::function<bool(const ActionEvent&)>;

    // Who is asked first: the text guard, the game's own keys, then the focus of the screens.
    static constexpr int kTextEntryPriority = 100, kGamePriority = 50, kBoosterPriority = 40, kFocusPriority = 0;
    // A held pad direction comes again after this long, then this often (real seconds).
    static constexpr double kRepeatDelay = 0.4, kRepeatEvery = 0.12;

    ActionInput();
    ~ActionInput() override;

    static ActionInput& Current() { return Runtime::Current().Service<ActionInput>(); }

    // A handler answers true when it took the action; higher priorities are asked first, equal
    // ones in the order they were added.
    void AddHandler(const void* owner, int priority, Handler handler);
    void RemoveHandlers(const void* owner);
    // Told of every action before any handler (the focus ring shows from the first key).
    CallbackList<void(const ActionEvent&)> onAction;

    // The action of a key or a button, if the table binds one.
    static std::optional<Action> ForKey(const KeyEvent& key);
    static std::optional<Action> ForPad(const std::string& button);

private:
    void OnKey(const KeyEvent& key);
    void OnPad(const PadEvent& pad);
    void Process();

    struct Entry {
        const void* owner;
        int priority;
        Handler handler;
        unsigned long id;
    };
    struct HeldPad {
        Action action;
        double nextRepeat;
    };
    std::vector<ActionEvent> m_Queue;
    std::map<std::string, HeldPad> m_HeldPad;
    std::vector<Entry> m_Handlers;
    unsigned long m_NextId = 0;
};

}  // namespace bf
