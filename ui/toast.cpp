/*
 * Keeps at most one current toast, reached through a shared Ref. Show builds the canvas only when
 * there is none, then restarts the clock and sets the text; Update derives the opacity from that
 * clock and destroys the object when time runs out.
 */
#include "ui/toast.h"

#include <algorithm>

#include "platform/services/house_ads.h"
#include "ui/screen_builder.h"

namespace bf {
namespace {
Ref<Toast> g_Current;
}

Toast* Toast::Current() {
    Toast* toast = g_Current.Get();
    // A toast already on its way out counts as none, so Show builds a new one.
    return toast && !toast->gameObject->IsDestroying() ? toast : nullptr;
}

void Toast::Show(const std::string& id) {
    Toast* toast = Current();
    if (!toast) {
        GameObject* root = CreateGameObject("Toast");
        DontDestroyOnLoad(root);
        ui::AddScreenCanvas(*root, kSortingOrder);
        auto* group = root->AddComponent<CanvasGroup>();
        group->blocksRaycasts = false;
        group->alpha = 0;
        toast = root->AddComponent<Toast>();
        // Above the banner row, where no button of a screen sits.
        RectTransform* pill = ui::Element("ToastPill", root, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {880, 120},
                                          {0, HouseAdBanner::kCanvasHeight + 120});
        ui::AddImage(pill, ui::UiSprite("panel_dark"), 64, 1.1f)->color = Color(1, 1, 1, 0.94f);
        RectTransform* text = ui::Element("ToastText", pill->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-60, -30}, {0, 2});
        Label* label = ui::AddLabel(text, "", 50, Color::White());
        label->wordWrap = false;
        ui::Shadow(label, 0.35f);
        toast->label = label;
        g_Current = toast;
    }
    toast->m_Elapsed = 0;
    if (Label* l = toast->label.Get()) ui::Localize(l, id);
}

void Toast::Update() {
    const float total = kFadeIn + kShown + kFadeOut;
    m_Elapsed += Time::UnscaledDeltaTime();
    if (m_Elapsed >= total) {
        Destroy(gameObject);
        return;
    }
    // The lower of two ramps wins: with a total of 2.7 s, alpha is 0.5 at 0.075 s and again at
    // 2.525 s, and 1 in between once both ramps are full.
    const float in = std::min(1.f, m_Elapsed / kFadeIn), out = std::min(1.f, (total - m_Elapsed) / kFadeOut);
    if (auto* group = gameObject->GetComponent<CanvasGroup>()) group->alpha = std::min(in, out);
}

void Toast::OnDestroy() {
    // A newer toast may have taken the Ref already, and it must stay registered.
    if (g_Current.Get() == this) g_Current.Reset();
}

}  // namespace bf
