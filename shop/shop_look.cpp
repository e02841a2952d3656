/*
 * Builds small pieces of the shop's panels and colours their prices. The Add functions create
 * elements under a parent and hand back the component, so the caller can fill it in later; their
 * labels start empty. ShowPriceText compares a price with the balance at the moment of the call,
 * so it has to run again whenever the balance changes.
 */
#include "shop/shop_look.h"

#include "profile/user.h"

namespace bf::ui {

// Holding exactly the cost is enough: with 100 diamonds a price of 100 is white and one of 101 is
// red. A null label is skipped.
void ShowPriceText(Label* label, long long cost, const std::string& text) {
    if (!label) return;
    const bool shortOf = User::data().gems_owned < cost;
    // Without rich text the short mark would show as its raw tag.
    label->richText = true;
    // Short of a price above 0, whose text is a number, never a word of the table.
    Localize(label, shortOf ? kShortMark + " " + text : text);
    label->color = shortOf ? kPriceShort : Color::White();
}

Image* AddItemPicture(GameObject* parent, const std::string& name, float size, Vector2 position) {
    RectTransform* glow = Centered(name + "Glow", parent, {size * 1.5f, size * 1.5f}, position);
    Image* light = AddImage(glow, "Sprites/Effects/particle.svg");
    light->color = Color(1, 0.8f, 0.3f, 0.45f);  // warm, so it shows on a light panel too
    Image* picture = AddImage(Centered(name, parent, {size, size}, position), UiSprite("diamond"));
    picture->preserveAspect = true;
    return picture;
}

Label* AddItemName(GameObject* parent, const std::string& name, Vector2 size, Vector2 position) {
    Label* label = AddLabel(Centered(name, parent, size, position), "", 66, kPanelText);
    label->wordWrap = false;
    return label;
}

Label* AddBodyText(GameObject* parent, const std::string& name, Vector2 size, Vector2 position, float fontSize) {
    Label* label = AddLabel(Centered(name, parent, size, position), "", fontSize, kPanelText, true);
    label->fontStyle = FontStyle::Regular;
    return label;
}

Label* AddPricePill(GameObject* parent, const std::string& name, const std::string& labelName, Vector2 size, Vector2 position) {
    RectTransform* pill = Centered(name, parent, size, position);
    AddImage(pill, UiSprite("panel_dark"), 64, 1.1f);
    RectTransform* text = Element(labelName, pill->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -24}, {0, 0});
    // The text is half as high as the pill: 80 gives 40.
    Label* label = AddLabel(text, "", size.y * 0.5f, Color::White(), true);
    label->wordWrap = false;
    Shadow(label, 0.35f);
    return label;
}

}  // namespace bf::ui
