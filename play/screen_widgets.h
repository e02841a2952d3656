// Small builders for the layouts of the game-play screen and its dialogs: rectangles, pictures,
// labels, the glossy buttons and the show/hide animation of a dialog panel.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "ui/mg_anim.h"

namespace bf::widgets {

inline const Color kInk = Color::Hex(0x1d1246);
inline const Color kGold = Color::Hex(0xffc93a);
inline const Color kCream = Color::Hex(0xfff3b0);

// "Sprites/UI/<name>.svg".
std::string Ui(const std::string& name);

RectTransform* Element(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                       Vector2 size, Vector2 position);
// Anchored and pivoted at the parent's centre.
RectTransform* Centered(const std::string& name, GameObject* parent, Vector2 size, Vector2 position);
// Fills the parent.
RectTransform* Fill(const std::string& name, GameObject* parent);

// A picture; `border` > 0 nine-slices it with that inset (picture pixels), divided by `multiplier`.
Image* AddImage(RectTransform* rt, const std::string& path, float border = 0, float multiplier = 1);
Label* AddLabel(RectTransform* rt, const std::string& text, float size, Color color = Color::White(), bool rich = false);
void Shadow(Label* label, float alpha = 0.45f);

// A screen canvas on a screen's root.
Canvas* ScreenCanvas(GameObject& root, int sortingOrder = 0);

struct ButtonParts {
    Button* button = nullptr;
    Label* caption = nullptr;
};
// A glossy 9-slice button (button_primary, button_secondary, button_blue, button_grey) with a
// caption in its label area.
ButtonParts AddButton(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 size, Vector2 position,
                      const std::string& caption, float fontSize, std::function<void()> onClick, bool richCaption = false);
// A round picture button (pause, home, settings, close, play, shop).
Button* AddRoundButton(GameObject* parent, const std::string& name, const std::string& sprite, float size, Vector2 anchor,
                       Vector2 position, std::function<void()> onClick);

// A dialog panel (panel.svg, or no picture for an empty `sprite`: a plain group) at the centre
// of the root with a fade and a rise as its show and hide, both on real time so they run while
// the game is paused.
struct Panel {
    RectTransform* rect = nullptr;
    MgObject* anim = nullptr;
};
Panel AddPanel(GameObject* root, const std::string& name, Vector2 size, Vector2 position, const std::string& sprite = "panel");

// Shows or hides the element's animations and waits their time (real seconds).
Routine ShowAnimated(Ref<MgObject> obj);
Routine HideAnimated(Ref<MgObject> obj);

}  // namespace bf::widgets
