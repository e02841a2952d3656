#include "play/screen_widgets.h"

#include "services/audio/button_audio.h"

namespace bf::widgets {
namespace {

// Every button of these layouts taps as the game's buttons do.
void WithTapSound(Button* button, std::function<void()> onClick) {
    button->gameObject->AddComponent<ButtonAudio>();
    if (onClick) button->onClick.Subscribe(button, [fn = std::move(onClick)] { fn(); });
}

}  // namespace

ButtonParts AddButton(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 size, Vector2 position,
                      const std::string& caption, float fontSize, std::function<void()> onClick, bool richCaption) {
    RectTransform* rt = Centered(name, parent, size, position);
    Image* image = AddImage(rt, UiSprite(sprite), 64, 1);
    image->raycastTarget = true;
    auto* button = rt->gameObject->AddComponent<Button>();
    WithTapSound(button, std::move(onClick));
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
    AddImage(rt, UiSprite(sprite))->raycastTarget = true;
    auto* button = rt->gameObject->AddComponent<Button>();
    WithTapSound(button, std::move(onClick));
    return button;
}

Panel AddPanel(GameObject* root, const std::string& name, Vector2 size, Vector2 position, const std::string& sprite) {
    RectTransform* rt = Centered(name, root, size, position);
    if (!sprite.empty()) {
        // The picture's borders at 0.6 keep the corners round on a panel this large.
        Image* image = AddImage(rt, UiSprite(sprite), 64, 0.6f);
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
