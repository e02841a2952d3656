// Small builders for code-made layouts: a rectangle with anchors, an image (optionally
// 9-sliced), a label with a soft shadow, a screen canvas. Screens, dialogs and house ads share
// them, so every layout is made the same way.
#pragma once

#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace bf::ui {

// "Sprites/UI/<name>.svg".
std::string UiSprite(const std::string& name);

RectTransform* Element(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                       Vector2 size, Vector2 position);
// Anchored and pivoted at the parent's centre.
RectTransform* Centered(const std::string& name, GameObject* parent, Vector2 size, Vector2 position);
// Stretched over the whole parent.
RectTransform* Fill(const std::string& name, GameObject* parent);

// A picture that lets the pointer through; `border` > 0 slices it with that inset (pixels).
Image* AddImage(RectTransform* rt, const std::string& path, float border = 0, float multiplier = 1);
// A bold label that shrinks to fit (down to half its size); rich text when asked.
Label* AddLabel(RectTransform* rt, const std::string& text, float size, Color color = Color::White(), bool rich = false);
void Shadow(Label* label, float alpha = 0.4f);

Canvas* AddScreenCanvas(GameObject& root, int sortingOrder = 0);

}  // namespace bf::ui
