/*
 * Gives dialogs their shared panel, title, animations and one-time closing. BuildPanel stores the
 * panel that both animations use, and m_Closing, once set, stays set and turns later closes away.
 */
#include "ui/dialog.h"

namespace bf {

ui::DialogPanel DialogController::BuildPanel(GameObject& root, const std::string& name, Vector2 size, const std::string& titleText,
                                             Vector2 position, const std::string& sprite) {
    ui::DialogPanel built = ui::AddDialogPanel(&root, name, size, titleText, position, sprite);
    panel = built.anim;
    title = built.title;
    return built;
}

// Every way out must pass through here, so that only the first caller gets true and goes on to
// leave.
bool DialogController::BeginLeaving() {
    if (m_Closing) return false;
    m_Closing = true;
    return true;
}

bool DialogController::Close() {
    if (!BeginLeaving()) return false;
    ScreenManager::Close();
    return true;
}

void DialogController::SetTitle(const std::string& text) {
    if (Label* l = title.Get()) ui::SetPanelTitle(l, text);
}

Routine DialogController::AnimateIn() {
    // Without a built panel the controller's own object is animated instead.
    MgObject* mg = panel.Get();
    return ui::ShowAll(Ref<GameObject>(mg ? mg->gameObject : gameObject));
}

Routine DialogController::AnimateOut() {
    MgObject* mg = panel.Get();
    return ui::HideAll(Ref<GameObject>(mg ? mg->gameObject : gameObject));
}

}  // namespace bf
