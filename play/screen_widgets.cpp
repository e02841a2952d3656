/*
 * Starts a dialog element's show or hide animation and lets a routine wait until it has finished.
 */
#include "play/screen_widgets.h"


namespace bf::widgets {

Panel AddPanel(GameObject* root, const std::string& name, Vector2 size, Vector2 position, const std::string& sprite) {
    return ui::AddDialogPanel(root, name, size, position, sprite, 0.6f);
}

// An element without an animation waits 0 seconds, and an empty reference ends the routine at
// once.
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
