/*
 * Collects a star rating and acts on it when Rate is pressed. The slider holds the rating: star
 * buttons write it, RateSlider listens to it and switches the filled stars, and OnRateButton reads
 * it. A rating of one to four is noted in showFeedback, and OnHidden opens the feedback screen
 * after the dialog has closed.
 */
#include "screens/rate_popup_controller.h"

#include "screens/open_url_script.h"
#include "screens/popup_data.h"
#include "ui/screen_builder.h"

namespace bf {

void RateSlider::Start() {
    if (Slider* s = m_Slider.Get()) {
        s->onValueChanged.Subscribe(this, [this](float v) { OnSliderChange(v); });
        // The subscription reports later changes, so this call makes the stars match the value the
        // slider already has.
        OnSliderChange(s->value);
    }
}

void RateSlider::OnDestroy() {
    // The handler captures this component, so it must be removed before the component goes away.
    if (Slider* s = m_Slider.Get()) s->onValueChanged.UnsubscribeAll(this);
}

void RateSlider::OnSliderChange(float value) {
    // A value of 3 lights indexes 0, 1 and 2; a value of 0 lights none.
    const int filled = static_cast<int>(value);
    for (size_t i = 0; i < stars.size(); ++i)
        if (GameObject* star = stars[i].Get()) star->SetActive(static_cast<int>(i) <= filled - 1);
}

void RatePopupController::OnActive(const std::any& data) {
    ScreenController::OnActive(data);
    // Clears the choice of an earlier showing, which would otherwise open the feedback screen
    // again on hiding.
    showFeedback = false;
}

void RatePopupController::OnStarButton(int id) {
    // The stars are not touched here; they follow through RateSlider's subscription.
    if (Slider* s = rateSlider.Get()) s->SetValue(static_cast<float>(id));
}

void RatePopupController::OnRateButton() {
    // A second tap while the dialog closes must not open the store again or change the choice.
    if (Closing()) return;
    // A missing slider counts as no stars, which leads to the prompt below.
    const int stars = rateSlider ? static_cast<int>(rateSlider->value) : 0;
    if (stars == 0) {
        // Returns without Close, so the rating dialog is still there once the message is answered.
        ScreenManager::Add("Popup", PopupData(PopupType::OK, kChooseStarsText, {}, {}));
        return;
    }
    // Four stars set the flag for OnHidden, while five go to the store at once. The store link's
    // wait runs on a persistent host, so closing this dialog does not cut it off.
    if (stars < 5) showFeedback = true;
    else if (OpenUrlMyStore* s = store.Get()) s->OpenUrl();
    Close();
}

void RatePopupController::OnHidden() {
    if (showFeedback) ScreenManager::Add("Feedback");
}

namespace {

ScreenController* BuildRatePopup(GameObject& root) {
    ui::AddScreenCanvas(root);
    auto* controller = root.AddComponent<RatePopupController>();
    Ref<RatePopupController> self(controller);
    controller->store = root.AddComponent<OpenUrlMyStore>();

    ui::DialogPanel panel = controller->BuildPanel(root, "RatePanel", {920, 820}, "RATE US");
    GameObject* p = panel.rect->gameObject;
    ui::AddRoundButton(p, "RateCloseButton", "close", 120, {1, 1}, {-36, -36}, [self] { if (self) self->OnKeyBack(); });

    RectTransform* msg = ui::Centered("RateMessage", p, {780, 170}, {0, 170});
    Label* message = ui::AddText(msg, "Enjoying Brightfold?\nTap the stars to rate us!", 50, ui::kPanelText);
    message->fontStyle = FontStyle::Regular;

    // The value the stars show: 0 to 5 whole stars.
    RectTransform* sliderRect = ui::Centered("RateSlider", p, {0, 0}, {0, 0});
    auto* slider = sliderRect->gameObject->AddComponent<Slider>();
    slider->minValue = 0, slider->maxValue = 5, slider->wholeNumbers = true;
    auto* rate = sliderRect->gameObject->AddComponent<RateSlider>();
    // Needed before RateSlider::Start, which skips both the subscription and the first update when
    // the slider is missing.
    rate->m_Slider = slider;
    controller->rateSlider = slider;

    for (int i = 0; i < 5; ++i) {
        const int id = i + 1;
        // The offsets run from -300 for id 1 to 300 for id 5, in steps of 150.
        Button* star = ui::AddRoundButton(p, "RateStar" + std::to_string(id), "star", 140, {0.5f, 0.5f}, {(i - 2) * 150.f, -10},
                                             [self, id] { if (self) self->OnStarButton(id); });
        if (id == 1) FocusFirst(*star->gameObject);  // the keys start on the stars, left to right
        Image* empty = star->GetComponent<Image>();
        // The button's own picture, grey and faint, serves as the empty star; the fill created
        // below covers it.
        empty->grayscale = 1;
        empty->color = Color(1, 1, 1, 0.35f);
        RectTransform* fill = ui::Fill("RateStarFill" + std::to_string(id), star->gameObject);
        ui::AddImage(fill, ui::UiSprite("star"));
        // Pushed from left to right, because RateSlider takes index i as star i + 1.
        rate->stars.push_back(fill->gameObject);
        fill->gameObject->SetActive(false);
    }

    controller->rateButton = ui::AddButton(p, "RateButton", "button_primary", {520, 150}, {0, -250}, "RATE", 64,
                                              [self] { if (self) self->OnRateButton(); })
                                 .button;
    return controller;
}

}  // namespace

void RegisterRatePopupScene() { ScreenManager::RegisterScene("RatePopup", BuildRatePopup); }

}  // namespace bf
