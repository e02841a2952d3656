/*
 * Assembles UI objects in code. Element creates the object with its RectTransform, and Centered
 * and Fill are Element with fixed anchors. The Add functions then attach a component to an
 * existing rectangle or root, which holds it; the returned pointer is for further setup.
 */
#include "platform/ui/ui_builder.h"

namespace bf::ui {

std::string UiSprite(const std::string& name) { return "Sprites/UI/" + name + ".svg"; }

RectTransform* Element(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                       Vector2 size, Vector2 position) {
    GameObject* obj = CreateGameObject(name, parent);
    auto* rt = obj->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    return rt;
}

RectTransform* Centered(const std::string& name, GameObject* parent, Vector2 size, Vector2 position) {
    return Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
}

RectTransform* Fill(const std::string& name, GameObject* parent) {
    // The anchors already span the parent, so a zero size delta adds nothing to its size.
    return Element(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

Image* AddImage(RectTransform* rt, const std::string& path, float border, float multiplier) {
    auto* image = rt->gameObject->AddComponent<Image>();
    image->sprite = Sprite(path);
    // Without a border the image keeps its default type and `multiplier` is ignored.
    if (border > 0) {
        image->sprite.border = {border, border, border, border};
        image->type = ImageType::Sliced;
        image->pixelsPerUnitMultiplier = multiplier;
    }
    // UiSystem's ray cast skips graphics with this off, so an image meant to be clicked needs it
    // turned on by the caller.
    image->raycastTarget = false;
    return image;
}

Label* AddLabel(RectTransform* rt, const std::string& text, float size, Color color, bool rich) {
    Label* label = rich ? rt->gameObject->AddComponent<RichLabel>() : rt->gameObject->AddComponent<Label>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->autoSize = true;
    // A size of 40 may shrink to 20.
    label->minFontSize = size * 0.5f;
    return label;
}

void Shadow(Label* label, float alpha) {
    label->shadowColor = Color(0, 0, 0, alpha);
    label->shadowOffset = {0, -5};
}

Canvas* AddScreenCanvas(GameObject& root, int sortingOrder) {
    auto* canvas = root.AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

}  // namespace bf::ui
