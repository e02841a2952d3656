/*
 * Builds canvas elements in code and wires up their sound, text and animation. The Add functions
 * create a rect, put an image, button or label on it and hand back raw pointers. Button captions
 * and panel titles go through Localize, which keeps one LocalizedRichText per label and changes it
 * on later calls. Animated elements carry an MgObject beside their MgAnim components; ShowAll and
 * HideAll find these under a root and run them as coroutines, holding Refs because objects can go
 * away during a wait.
 */
#include "ui/screen_builder.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/ui/focus.h"
#include "services/audio/button_audio.h"

namespace bf::ui {
namespace {

// Panels draw their picture's corners at this scale; the header band is the picture's top 56
// of 256 pixels.
constexpr float kPanelBorderScale = 0.6f;
// In canvas units the band is 56 / 0.6, about 93.3 high. AddPanelTitle places its label by this
// value, and AddOverlayCard writes the same 0.6 as a literal, so the two scales must change
// together.
constexpr float kPanelHeader = 56 / kPanelBorderScale;

void WithTapSound(Button* button, std::function<void()> onClick) {
    button->gameObject->AddComponent<ButtonAudio>();
    // Calling an empty std::function throws, so a button without a callback gets the sound alone.
    if (onClick) button->onClick.Subscribe(button, [fn = std::move(onClick)] { fn(); });
}

std::vector<Ref<MgObject>> Animated(GameObject* root) {
    std::vector<MgObject*> found;
    root->GetComponentsInChildren(found);
    return {found.begin(), found.end()};
}

// The longest single animation on the object, not their sum; 0 when the list is empty or its
// entries are gone.
float AnimTime(MgObject* mg) {
    float t = 0;
    for (auto& a : mg->m_AnimList)
        if (MgAnimBase* anim = a.Get()) t = std::max(t, anim->AnimTime());
    return t;
}

template <class T>
T* GetOrAdd(GameObject* obj) {
    if (T* c = obj->GetComponent<T>()) return c;
    return obj->AddComponent<T>();
}

}  // namespace

LocalizedRichText* Localize(Label* label, const std::string& id) {
    auto* text = GetOrAdd<LocalizedRichText>(label->gameObject);
    // The component may be left from a call with a param, so the flag is cleared before the new id
    // is set.
    text->hasParam = false;
    text->SetId(id);
    return text;
}

LocalizedRichText* Localize(Label* label, const std::string& id, int param) {
    auto* text = GetOrAdd<LocalizedRichText>(label->gameObject);
    text->id = id;
    text->SetParam(param);
    return text;
}

Label* AddText(RectTransform* rt, const std::string& text, float size, Color color, bool rich) {
    Label* label = AddLabel(rt, text, size, color, rich);
    if (rich) rt->gameObject->AddComponent<LocalizedRichTextDirect>();
    else rt->gameObject->AddComponent<LocalizedText>()->SetId(text);
    return label;
}

ButtonParts AddButton(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 size, Vector2 position,
                      const std::string& caption, float fontSize, std::function<void()> onClick) {
    RectTransform* rt = Centered(name, parent, size, position);
    AddImage(rt, UiSprite(sprite), 64, 1)->raycastTarget = true;
    auto* button = rt->gameObject->AddComponent<Button>();
    WithTapSound(button, std::move(onClick));
    // The picture's label area is y 10..96 of its 128: keep the caption off the 3D lip.
    RectTransform* text = Element(name + "Text", rt->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-60, -size.y * 0.32f},
                                  {0, size.y * 0.09f});
    // For a button 100 high the caption box is 68 high and centred 9 above the middle, which
    // leaves 25 free below and 7 above. The label starts empty because Localize supplies the text.
    Label* label = AddLabel(text, "", fontSize, Color::White(), true);
    label->wordWrap = false;
    Shadow(label, 0.35f);
    Localize(label, caption);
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

Image* AddBackdrop(GameObject& root, const std::string& name) {
    Image* image = AddImage(Fill(name, &root), UiSprite("background"));
    image->coverAspect = true;
    image->raycastTarget = true;
    return image;
}

std::string PanelTitleText(const std::string& text) {
    std::string upper = text;
    // Only ASCII letters change: in UTF-8 text, bytes from 0x80 up belong to multi-byte characters
    // and pass untouched, so "é" stays small. The unsigned cast keeps the argument in the range
    // toupper accepts.
    for (char& ch : upper)
        if (static_cast<unsigned char>(ch) < 0x80) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return upper;
}

Label* AddPanelTitle(GameObject* panel, const std::string& text) {
    // Spans the panel's width less 120 and is about 79 high (93.3 - 14), with its centre some 48.7
    // below the top edge, 2 under the middle of the band.
    RectTransform* rt = Element(panel->name + "Title", panel, {0, 1}, {1, 1}, {0.5f, 0.5f}, {-120, kPanelHeader - 14},
                                {0, -kPanelHeader / 2 - 2});
    Label* label = AddLabel(rt, "", 60, Color::White());
    label->wordWrap = false;
    Shadow(label, 0.35f);
    SetPanelTitle(label, text);
    return label;
}

// The title must not be null: Localize reads its gameObject at once, and AddDialogPanel returns a
// null title for an empty one.
void SetPanelTitle(Label* title, const std::string& text) { Localize(title, PanelTitleText(text)); }

OverlayCard AddOverlayCard(GameObject& screen, const std::string& name, Vector2 size, const std::string& title,
                           std::function<void()> onDimTap) {
    RectTransform* root = Fill(name, &screen);
    Image* dim = AddImage(root, "");
    dim->color = Color(0.05f, 0.03f, 0.15f, 0.6f);
    dim->raycastTarget = true;
    if (onDimTap) root->gameObject->AddComponent<Button>()->onClick.Subscribe(root, std::move(onDimTap));
    root->gameObject->AddComponent<FocusScope>();  // the dim's button is the scope's, never a stop
    RectTransform* card = Centered(name + "Panel", root->gameObject, size, {0, 0});
    AddImage(card, UiSprite("panel"), 64, 0.6f)->raycastTarget = true;
    AddPanelTitle(card->gameObject, title);
    root->gameObject->SetActive(false);
    return {root->gameObject, card->gameObject};
}

DialogPanel AddDialogPanel(GameObject* root, const std::string& name, Vector2 size, const std::string& title, Vector2 position,
                           const std::string& sprite) {
    RectTransform* rt = Centered(name, root, size, position);
    // Taps on the panel stay on it.
    if (!sprite.empty()) AddImage(rt, UiSprite(sprite), 64, kPanelBorderScale)->raycastTarget = true;
    rt->gameObject->AddComponent<CanvasGroup>()->alpha = 0;
    auto* fade = rt->gameObject->AddComponent<MgAnimFade>();
    fade->isCustomAnim = true;
    fade->customAnimTime = 0.25f;
    auto* move = rt->gameObject->AddComponent<MgAnimMove>();
    move->isCustomAnim = true;
    move->customAnimTime = 0.3f;
    move->easeType = Ease::OutBack;
    // The panel waits 150 units below its place: for position {0, 0} it rises from -150 to 0, and
    // OutBack carries it a little past the end before it settles.
    move->startPos = position + Vector2{0, -150};
    move->endPos = position;
    rt->anchoredPosition = move->startPos;
    Label* titleLabel = title.empty() ? nullptr : AddPanelTitle(rt->gameObject, title);
    return {rt, titleLabel, rt->gameObject->AddComponent<MgObject>()};
}

MgObject* AddFade(RectTransform* rt, float seconds) {
    rt->gameObject->AddComponent<CanvasGroup>()->alpha = 0;
    auto* fade = rt->gameObject->AddComponent<MgAnimFade>();
    fade->isCustomAnim = true;
    fade->customAnimTime = seconds;
    return rt->gameObject->AddComponent<MgObject>();
}

MgObject* AddPop(RectTransform* rt, float seconds) {
    auto* scale = rt->gameObject->AddComponent<MgAnimScale>();
    scale->isCustomAnim = true;
    scale->customAnimTime = seconds;
    return rt->gameObject->AddComponent<MgObject>();
}

Routine ShowAll(Ref<GameObject> root, float stagger) {
    GameObject* obj = root.Get();
    if (!obj) co_return;
    float longest = 0, delay = 0;
    for (auto& ref : Animated(obj)) {
        MgObject* mg = ref.Get();
        if (!mg) continue;
        longest = std::max(longest, delay + AnimTime(mg));
        if (delay > 0) co_await WaitForSecondsRealtime(stagger);
        // The object may have been destroyed during the wait, so the Ref is read again.
        if ((mg = ref.Get())) mg->Show(false);
        delay += stagger;
    }
    // The loop has already waited out the staggers, so only the rest remains. Three objects of 0.3
    // s at stagger 0.1 give longest = 0.2 + 0.3 = 0.5 and delay = 0.3; 0.2 has passed, so 0.3 is
    // left. With no objects both are 0.
    co_await WaitForSecondsRealtime(std::max(0.f, longest - std::max(0.f, delay - stagger)));
}

Routine HideAll(Ref<GameObject> root) {
    GameObject* obj = root.Get();
    if (!obj) co_return;
    float longest = 0;
    for (auto& ref : Animated(obj)) {
        MgObject* mg = ref.Get();
        if (!mg) continue;
        if (auto* move = mg->GetComponent<MgAnimMove>()) move->easeType = Ease::InQuad;
        mg->Hide(false);
        longest = std::max(longest, AnimTime(mg));
    }
    co_await WaitForSecondsRealtime(longest);
}

}  // namespace bf::ui
