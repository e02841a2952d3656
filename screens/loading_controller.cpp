/*
 * Shows the loading overlay and animates it: BuildLoading hands the icon and the fade to the
 * controller, OnActive fades the content in, and Update turns and pulses the icon frame by frame.
 */
#include "screens/loading_controller.h"

#include <cmath>

#include "ui/screen_builder.h"

namespace bf {

void LoadingController::OnActive(const std::any& data) {
    ScreenController::OnActive(data);
    if (MgObject* mg = content.Get()) mg->Show(false);
}

void LoadingController::Update() {
    // Real time: the overlay also spins while the game is paused.
    if (GameObject* s = spinner.Get()) {
        Transform* t = &s->transform;
        // fmod keeps the falling angle between -360 and 0, so it stays small however long the
        // overlay is up. At 240 degrees a second one turn takes 1.5 s.
        t->localRotation = std::fmod(t->localRotation - kSpinDegreesPerSecond * Time::UnscaledDeltaTime(), 360.f);
        // Dividing by 90 instead of 180 doubles the angle, so the icon pulses twice per turn
        // between 0.94 and 1.06, with no jump when fmod wraps.
        const float pulse = 1 + 0.06f * std::sin(t->localRotation * 3.14159265f / 90.f);
        t->localScale = {pulse, pulse, 1};
    }
}

namespace {

ScreenController* BuildLoading(GameObject& root) {
    ui::AddScreenCanvas(root);
    RectTransform* content = ui::Fill("LoadingContent", &root);
    MgObject* fade = ui::AddFade(content, 0.2f);
    Image* dim = content->gameObject->AddComponent<Image>();
    dim->color = Color(0.03f, 0.02f, 0.12f, 0.55f);
    dim->raycastTarget = true;

    RectTransform* ring = ui::Centered("LoadingRing", content->gameObject, {300, 300}, {0, 60});
    ui::AddImage(ring, ui::UiSprite("panel_dark"), 64, 0.5f);
    RectTransform* icon = ui::Centered("LoadingSpinner", ring->gameObject, {170, 170}, {0, 0});
    ui::AddImage(icon, ui::UiSprite("diamond"))->preserveAspect = true;
    RectTransform* text = ui::Centered("LoadingLabel", content->gameObject, {600, 90}, {0, -150});
    ui::Shadow(ui::AddText(text, "Loading...", 50));

    auto* controller = root.AddComponent<LoadingController>();
    controller->spinner = icon->gameObject;
    controller->content = fade;
    return controller;
}

}  // namespace

void RegisterLoadingScene() { ScreenManager::RegisterScene("Loading", BuildLoading); }

}  // namespace bf
