// Builders of the shell's screens and dialogs over the shared layout builders: the glossy
// 9-slice buttons, dialog panels, and the show/hide animations they carry.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/widgets.h"
#include "ui/mg_anim.h"
#include "ui/screen_builder.h"

namespace bf::shell {

inline const Color kInk = Color::Hex(0x1d1246);
inline const Color kPanelText = Color::Hex(0x2a1f5c);
inline const Color kGold = Color::Hex(0xffc93a);

// The shared layout builders.
using ui::AddImage;
using ui::AddLabel;
using ui::Centered;
using ui::Element;
using ui::Fill;
using ui::Shadow;
using ui::UiSprite;

// A screen canvas that matches the width on phone shapes and the height on screens wider than
// 9:16 (a desktop window, a tablet on its side), so a layout always fits whole.
Canvas* AddScreenCanvas(GameObject& root);

class CanvasShapeFit : public Component {
protected:
    void Awake() override { Fit(); }
    void Update() override { Fit(); }

private:
    void Fit();
};

using ui::AddButton;
using ui::AddRoundButton;
using ui::ButtonParts;

// A rounded dialog panel with a header band holding `title`, centred on the root. It fades
// and rises in, on real time, so it animates while the game is paused.
struct Panel {
    RectTransform* rect = nullptr;
    Label* title = nullptr;
    MgObject* anim = nullptr;
};
Panel AddPanel(GameObject* root, const std::string& name, Vector2 size, const std::string& title);

// Every element animation under `root` shows (or hides); waits the longest animation time.
Routine ShowAll(Ref<GameObject> root, float stagger = 0);
Routine HideAll(Ref<GameObject> root);

// A fade animation on the element (starts hidden).
MgObject* AddFade(RectTransform* rt, float seconds);
// A pop (scale from 0) on the element, on game time.
MgObject* AddPop(RectTransform* rt, float seconds);

}  // namespace bf::shell
