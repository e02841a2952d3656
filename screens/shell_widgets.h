// Layout builders shared by the shell's screens and dialogs: rectangles, pictures, labels, the
// glossy 9-slice buttons, dialog panels, and the show/hide animations they carry.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "ui/mg_anim.h"

namespace bf::shell {

inline const Color kInk = Color::Hex(0x1d1246);
inline const Color kPanelText = Color::Hex(0x2a1f5c);
inline const Color kGold = Color::Hex(0xffc93a);

// "Sprites/UI/<name>.svg".
std::string UiSprite(const std::string& name);

RectTransform* Element(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                       Vector2 size, Vector2 position);
RectTransform* Centered(const std::string& name, GameObject* parent, Vector2 size, Vector2 position);
RectTransform* Fill(const std::string& name, GameObject* parent);

// `border` > 0 nine-slices the picture with that inset (picture pixels) divided by `multiplier`.
Image* AddImage(RectTransform* rt, const std::string& path, float border = 0, float multiplier = 1);
Label* AddLabel(RectTransform* rt, const std::string& text, float size, Color color = Color::White(), bool rich = false);
void Shadow(Label* label, float alpha = 0.4f);

struct ButtonParts {
    Button* button = nullptr;
    Label* caption = nullptr;
};
// A glossy button (button_primary, button_secondary, button_blue, button_grey) with its caption
// in the picture's label area and the tap sound.
ButtonParts AddButton(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 size, Vector2 position,
                      const std::string& caption, float fontSize, std::function<void()> onClick);
// A round picture button (close, settings, home, play...).
Button* AddRoundButton(GameObject* parent, const std::string& name, const std::string& sprite, float size, Vector2 anchor,
                       Vector2 position, std::function<void()> onClick);

// A screen canvas on a screen's root (dialogs sit above the screen that opened them).
Canvas* AddScreenCanvas(GameObject& root);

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
