#include "play/screen_widgets.h"

#include "services/audio/audio_manager.h"

namespace bf::widgets {

std::string Ui(const std::string& name) { return "Sprites/UI/" + name + ".svg"; }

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
    return Element(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

Image* AddImage(RectTransform* rt, const std::string& path, float border, float multiplier) {
    auto* image = rt->gameObject->AddComponent<Image>();
    image->sprite = Sprite(path);
    if (border > 0) {
        image->sprite.border = {border, border, border, border};
        image->type = ImageType::Sliced;
        image->pixelsPerUnitMultiplier = multiplier;
    }
    image->raycastTarget = false;
    return image;
}

Label* AddLabel(RectTransform* rt, const std::string& text, float size, Color color, bool rich) {
    Label* label = rich ? rt->gameObject->AddComponent<RichLabel>() : rt->gameObject->AddComponent<Label>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->autoSize = true;
    label->minFontSize = size * 0.5f;
    return label;
}

void Shadow(Label* label, float alpha) {
    label->shadowColor = Color(0, 0, 0, alpha);
    label->shadowOffset = {0, -5};
}

Canvas* ScreenCanvas(GameObject& root, int sortingOrder) {
    auto* canvas = root.AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

ButtonParts AddButton(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 size, Vector2 position,
                      const std::string& caption, float fontSize, std::function<void()> onClick, bool richCaption) {
    RectTransform* rt = Centered(name, parent, size, position);
    Image* image = AddImage(rt, Ui(sprite), 64, 1);
    image->raycastTarget = true;
    auto* button = rt->gameObject->AddComponent<Button>();
    if (onClick) button->onClick.Subscribe(button, [fn = std::move(onClick)] {
        AudioManager::Instance()->PlaySfx("sfx_button_tap");
        fn();
    });
    // The picture's label area is its upper 3/4; the lip below it stays clear.
    RectTransform* text = Element(name + "Text", rt->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-70, -size.y * 0.3f},
                                  {0, size.y * 0.085f});
    Label* label = AddLabel(text, caption, fontSize, Color::White(), richCaption);
    label->wordWrap = false;
    Shadow(label, 0.35f);
    return {button, label};
}

Button* AddRoundButton(GameObject* parent, const std::string& name, const std::string& sprite, float size, Vector2 anchor,
                       Vector2 position, std::function<void()> onClick) {
    RectTransform* rt = Element(name, parent, anchor, anchor, {0.5f, 0.5f}, {size, size}, position);
    AddImage(rt, Ui(sprite))->raycastTarget = true;
    auto* button = rt->gameObject->AddComponent<Button>();
    if (onClick) button->onClick.Subscribe(button, [fn = std::move(onClick)] {
        AudioManager::Instance()->PlaySfx("sfx_button_tap");
        fn();
    });
    return button;
}

Panel AddPanel(GameObject* root, const std::string& name, Vector2 size, Vector2 position, const std::string& sprite) {
    RectTransform* rt = Centered(name, root, size, position);
    if (!sprite.empty()) {
        // The picture's borders at 0.6 keep the corners round on a panel this large.
        Image* image = AddImage(rt, Ui(sprite), 64, 0.6f);
        image->raycastTarget = true;  // taps on the panel do not fall through
    }
    // Hidden until the screen's show animation starts.
    rt->gameObject->AddComponent<CanvasGroup>()->alpha = 0;
    auto* fade = rt->gameObject->AddComponent<MgAnimFade>();
    fade->isCustomAnim = true;
    fade->customAnimTime = 0.3f;
    auto* move = rt->gameObject->AddComponent<MgAnimMove>();
    move->isCustomAnim = true;
    move->customAnimTime = 0.3f;
    move->easeType = Ease::OutBack;
    move->startPos = position + Vector2{0, -160};
    move->endPos = position;
    auto* mg = rt->gameObject->AddComponent<MgObject>();
    rt->anchoredPosition = move->startPos;
    return {rt, mg};
}

Routine ShowAnimated(Ref<MgObject> obj) {
    MgObject* mg = obj.Get();
    if (!mg) co_return;
    mg->Show(false);
    const MgAnimBase* anim = mg->GetAnimBase();
    co_await WaitForSecondsRealtime(anim ? anim->AnimTime() : 0.f);
}

Routine HideAnimated(Ref<MgObject> obj) {
    MgObject* mg = obj.Get();
    if (!mg) co_return;
    if (MgAnimMove* move = mg->GetComponent<MgAnimMove>()) move->easeType = Ease::InQuad;
    mg->Hide(false);
    const MgAnimBase* anim = mg->GetAnimBase();
    co_await WaitForSecondsRealtime(anim ? anim->AnimTime() : 0.f);
}

}  // namespace bf::widgets
