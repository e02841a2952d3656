/*
 * Adds canvases, panels and show animations to the shell's screens, and plays those animations as
 * a group. ShowAll and HideAll find the MgObjects under a root, start each one and wait until the
 * longest should be over. Elements are held through Ref, since one can be destroyed while the
 * routine waits.
 */
#include "screens/shell_widgets.h"

#include <algorithm>
#include <vector>

#include "platform/render/display.h"

namespace bf::shell {

Canvas* AddScreenCanvas(GameObject& root) {
    Canvas* canvas = ui::AddScreenCanvas(root);
    root.AddComponent<CanvasShapeFit>();
    return canvas;
}

// Runs on Awake and on each Update, so a resized window is followed. 1080 by 1920 gives 0.5625 and
// matches the width (0); 1920 by 1080 gives 1.78 and matches the height (1). The 0.001 margin
// keeps rounding from flipping an exact 9:16 screen.
void CanvasShapeFit::Fit() {
    Canvas* canvas = GetComponent<Canvas>();
    const Vector2 screen = Display::PixelSize();
    if (!canvas || screen.x <= 0 || screen.y <= 0) return;
    canvas->matchWidthOrHeight = screen.x / screen.y > 9.f / 16.f + 0.001f ? 1.f : 0.f;
}

Panel AddPanel(GameObject* root, const std::string& name, Vector2 size, const std::string& title) {
    const ui::DialogPanel panel = ui::AddDialogPanel(root, name, size, {0, 0});
    RectTransform* rt = panel.rect;
    MgObject* mg = panel.anim;

    // The header band is the picture's top 56 of 256 pixels, drawn at 1 / 0.55.
    const float header = 56 / 0.55f;
    // The band is about 102 units high; the title takes about 86 of them, starting 10 below the
    // panel's top edge.
    RectTransform* titleRect = Element(name + "Title", rt->gameObject, {0, 1}, {1, 1}, {0.5f, 1}, {-120, header - 16}, {0, -10});
    Label* titleLabel = AddLabel(titleRect, title, 60, Color::White());
    titleLabel->wordWrap = false;
    Shadow(titleLabel, 0.35f);
    return {rt, titleLabel, mg};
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

namespace {

std::vector<Ref<MgObject>> Animated(GameObject* root) {
    std::vector<MgObject*> found;
    root->GetComponentsInChildren(found);
    return {found.begin(), found.end()};
}

// The longest of the element's own animations, or 0 when it has none.
float AnimTime(MgObject* mg) {
    float t = 0;
    for (auto& a : mg->m_AnimList)
        if (MgAnimBase* anim = a.Get()) t = std::max(t, anim->AnimTime());
    return t;
}

}  // namespace

Routine ShowAll(Ref<GameObject> root, float stagger) {
    GameObject* obj = root.Get();
    if (!obj) co_return;
    float longest = 0, delay = 0;
    for (auto& ref : Animated(obj)) {
        MgObject* mg = ref.Get();
        if (!mg) continue;
        longest = std::max(longest, delay + AnimTime(mg));
        if (delay > 0) co_await WaitForSecondsRealtime(stagger);
        // Looked up again because the element may have been destroyed during the wait.
        if ((mg = ref.Get())) mg->Show(false);
        delay += stagger;
    }
    // The staggered waits have already used part of the time. Three elements of 0.3 s with a
    // stagger of 0.1 end at 0.5 s; 0.2 s has passed, so 0.3 s remain.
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

}  // namespace bf::shell
