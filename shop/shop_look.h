// The pieces the shop's screens share: the price colours, an item's picture on its soft light,
// the body text of a panel and the dark pill a price sits on.
#pragma once

#include <string>

#include "ui/screen_builder.h"

namespace bf::ui {

// A price the player cannot pay yet.
inline const Color kPriceShort = Color::Hex(0xff5a6a);
// The rich-text mark ("short") that leads such a price.
inline const std::string kShortMark = "<sprite=\"short\" index=0>";
// The one rule for every price shown, `text` being the price as written: while the player holds
// fewer diamonds than `cost`, red and led by the short mark (a shape, so it never rests on colour
// alone); else white.
void ShowPriceText(Label* label, long long cost, const std::string& text);

// A picture kept in its shape inside a square of `size`, on a soft light.
Image* AddItemPicture(GameObject* parent, const std::string& name, float size, Vector2 position);
// An item's name in the body of a dialog, large and dark.
Label* AddItemName(GameObject* parent, const std::string& name, Vector2 size, Vector2 position);
// Regular dark text that wraps (rich, so it may carry the diamond glyph).
Label* AddBodyText(GameObject* parent, const std::string& name, Vector2 size, Vector2 position, float fontSize);
// A dark pill with a diamond price label named `labelName` on it.
Label* AddPricePill(GameObject* parent, const std::string& name, const std::string& labelName, Vector2 size, Vector2 position);

}  // namespace bf::ui
