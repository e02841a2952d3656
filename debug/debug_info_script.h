// The developer overlay: a frame-rate counter, the game-time fast-forward and the debug menu
// that switches them; and the error dialog that shows a captured error line on screen. Made by
// BuildDeveloperControls (app/, with --dev); hidden without it (DebugSwitchActive).
#pragma once

#include <string>

#include "platform/runtime/handle.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/graphic.h"

namespace bf {

class DebugInfoScript : public Component {
public:
    Label* fps = nullptr;
    Ref<GameObject> debugMenu;
    int m_frameCounter = 0;
    float m_timeCounter = 0;
    float m_lastFramerate = 0;
    float m_refreshTime = 0.5f;
    bool showFps = false;

    void ToggleMenu(bool on);
    void ToggleFPS(bool on);
    // Game time runs 1, 3, 5, 7, then 1 again.
    void ToggleFastForward(bool on);
    static std::string FpsText(float framerate);

protected:
    void Update() override;
};

// A captured error on screen, above everything, until closed; it survives screen changes.
class ErrorDialog : public Component {
public:
    Label* errorText = nullptr;
    void SetText(const std::string& text);
    void Close();

protected:
    void Start() override;
};

// The error dialog template: a fresh dialog showing the text.
ErrorDialog* ShowErrorDialog(const std::string& text);
// The overlay's object: the corner button, the frame-rate label and the menu (persistent).
DebugInfoScript* BuildDeveloperControls();

}  // namespace bf
