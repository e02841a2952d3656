#include "ui/screen_builder.h"

#include "services/audio/button_audio.h"

namespace bf::ui {
namespace {

void WithTapSound(Button* button, std::function<void()> onClick) {
    button->gameObject->AddComponent<ButtonAudio>();
    if (onClick) button->onClick.Subscribe(button, [fn = std::move(onClick)] { fn(); });
}

}  // namespace

ButtonParts AddButton(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 size, Vector2 position,
                      const std::string& caption, float fontSize, std::function<void()> onClick) {
    RectTransform* rt = Centered(name, parent, size, position);
    AddImage(rt, UiSprite(sprite), 64, 1)->raycastTarget = true;
    auto* button = rt->gameObject->AddComponent<Button>();
    WithTapSound(button, std::move(onClick));
    // The picture's label area is y 10..96 of its 128: keep the caption off the 3D lip.
    RectTransform* text = Element(name + "Text", rt->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-60, -size.y * 0.32f},
                                  {0, size.y * 0.09f});
    Label* label = AddLabel(text, caption, fontSize, Color::White(), true);
    label->wordWrap = false;
    Shadow(label, 0.35f);
    return {button, label};
}

Button* AddRoundButton(GameObject* parent, const std::string& name, const std::string& sprite, float size, Vector2 anchor,
                       Vector2 position, std::function<void()> onClick) {
    RectTransform* rt = Element(name, parent, anchor, anchor, {0.5f, 0.5f}, {size, size}, position);
    AddImage(rt, UiSprite(sprite))->raycastTarget = true;
    auto* button = rt->gameObject->AddComponent<Button>();
    WithTapSound(button, std::move(onClick));
    return button;
}

DialogPanel AddDialogPanel(GameObject* root, const std::string& name, Vector2 size, Vector2 position, const std::string& sprite,
                           float borderScale) {
    RectTransform* rt = Centered(name, root, size, position);
    // Taps on the panel stay on it.
    if (!sprite.empty()) AddImage(rt, UiSprite(sprite), 64, borderScale)->raycastTarget = true;
    rt->gameObject->AddComponent<CanvasGroup>()->alpha = 0;
    auto* fade = rt->gameObject->AddComponent<MgAnimFade>();
    fade->isCustomAnim = true;
    fade->customAnimTime = 0.25f;
    auto* move = rt->gameObject->AddComponent<MgAnimMove>();
    move->isCustomAnim = true;
    move->customAnimTime = 0.3f;
    move->easeType = Ease::OutBack;
    move->startPos = position + Vector2{0, -150};
    move->endPos = position;
    rt->anchoredPosition = move->startPos;
    return {rt, rt->gameObject->AddComponent<MgObject>()};
}

}  // namespace bf::ui
