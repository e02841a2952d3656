// Builders for the layouts of the game-play screen and its dialogs: the glossy buttons and the
// show/hide animation of a dialog panel, over the shared layout builders.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/widgets.h"
#include "ui/mg_anim.h"

namespace bf::widgets {

inline const Color kInk = Color::Hex(0x1d1246);
inline const Color kGold = Color::Hex(0xffc93a);
inline const Color kCream = Color::Hex(0xfff3b0);

// The shared layout builders.
using ui::AddImage;
using ui::AddLabel;
using ui::AddScreenCanvas;
using ui::Centered;
using ui::Element;
using ui::Fill;
using ui::Shadow;
using ui::UiSprite;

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
