// Builders for the layouts of the game-play screen and its dialogs: the glossy buttons and the
// show/hide animation of a dialog panel, over the shared layout builders.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/widgets.h"
#include "ui/mg_anim.h"
#include "ui/screen_builder.h"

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

using ui::AddButton;
using ui::AddRoundButton;
using ui::ButtonParts;

// A dialog panel (panel.svg, or a plain group for an empty `sprite`) with its fade and rise.
using Panel = ui::DialogPanel;
Panel AddPanel(GameObject* root, const std::string& name, Vector2 size, Vector2 position, const std::string& sprite = "panel");

// Shows or hides the element's animations and waits their time (real seconds).
Routine ShowAnimated(Ref<MgObject> obj);
Routine HideAnimated(Ref<MgObject> obj);

}  // namespace bf::widgets
