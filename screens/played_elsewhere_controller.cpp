/*
 * Shows the screen for a game held by another tab and turns a tap on its button into one takeover
 * request. The builder creates the controls and gives the controller references to the hint and
 * the button. OnPlayHere later uses them to switch the screen to its waiting look before it asks
 * for the lock.
 */
#include "screens/played_elsewhere_controller.h"

#include "platform/storage/folder_lock.h"
#include "ui/screen_builder.h"

namespace bf {

Routine PlayedElsewhereController::AnimateIn() { co_await ui::ShowAll(Ref<GameObject>(gameObject)); }

void PlayedElsewhereController::OnPlayHere() {
    // The flag goes up first and is not lowered here, so a repeated tap ends on this line and
    // TakeOver runs at most once per controller.
    if (m_TakingOver) return;
    m_TakingOver = true;
    if (GameObject* button = playHereButton.Get()) button->SetActive(false);
    if (Label* text = hint.Get()) ui::Localize(text, WAITING);
    FolderLock::TakeOver();
}

namespace {

ScreenController* BuildPlayedElsewhere(GameObject& root) {
    ui::AddScreenCanvas(root);
    ui::AddBackdrop(root);
    auto* controller = root.AddComponent<PlayedElsewhereController>();
    // The button's callback captures this Ref and tests it, so a tap that arrives after the
    // controller is gone does nothing.
    Ref<PlayedElsewhereController> self(controller);

    RectTransform* content = ui::Fill("Content", &root);
    ui::AddFade(content, 0.3f);
    RectTransform* title = ui::Element("Title", content->gameObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {940, 338}, {0, 340});
    ui::AddImage(title, ui::UiSprite("title"))->preserveAspect = true;

    RectTransform* messageRect = ui::Centered("PlayedElsewhereText", content->gameObject, {960, 90}, {0, 40});
    Label* message = ui::AddLabel(messageRect, "", 54);
    message->autoSize = true;
    ui::Shadow(message);
    ui::Localize(message, PlayedElsewhereController::MESSAGE);

    RectTransform* hintRect = ui::Centered("PlayedElsewhereHint", content->gameObject, {860, 150}, {0, -90});
    Label* hint = ui::AddLabel(hintRect, "", 42, ui::kCream);
    hint->autoSize = true;
    ui::Localize(hint, PlayedElsewhereController::HINT);
    // Without this reference OnPlayHere would skip the change to the waiting text.
    controller->hint = hint;

    ui::ButtonParts play = ui::AddButton(content->gameObject, "PlayHereButton", "button_primary", {640, 170}, {0, -330}, "PLAY HERE",
                                         64, [self] { if (self) self->OnPlayHere(); });
    controller->playHereButton = play.button->gameObject;
    return controller;
}

}  // namespace

void RegisterPlayedElsewhereScene() { ScreenManager::RegisterScene("PlayedElsewhere", BuildPlayedElsewhere); }

}  // namespace bf
