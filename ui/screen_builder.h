// The game's look for code-made screens: glossy 9-slice buttons with their caption and tap
// sound, round picture buttons, and dialog panels that fade and rise in on real time (so they
// animate over a paused game). The shell and the game-play dialogs both build on these.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/ui_builder.h"
#include "platform/ui/widgets.h"
#include "ui/mg_anim.h"

namespace bf::ui {

struct ButtonParts {
    Button* button = nullptr;
    Label* caption = nullptr;
};

// A glossy button (button_primary, button_secondary, button_blue, button_grey); the caption is
// rich text, so it may carry a picture ("Watch <sprite="ads" index=0>").
ButtonParts AddButton(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 size, Vector2 position,
                      const std::string& caption, float fontSize, std::function<void()> onClick);
// A round picture button (pause, home, settings, close, play, shop).
Button* AddRoundButton(GameObject* parent, const std::string& name, const std::string& sprite, float size, Vector2 anchor,
                       Vector2 position, std::function<void()> onClick);

struct DialogPanel {
    RectTransform* rect = nullptr;
    MgObject* anim = nullptr;
};
// A panel picture (none for an empty `sprite`: a plain group) centred on the root at
// `position`, hidden until its fade-and-rise is shown. `borderScale` keeps the picture's
// corners in proportion on a large panel.
DialogPanel AddDialogPanel(GameObject* root, const std::string& name, Vector2 size, Vector2 position,
                           const std::string& sprite = "panel", float borderScale = 0.55f);

}  // namespace bf::ui
