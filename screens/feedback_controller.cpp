/*
 * Builds the feedback dialog and runs its one action, handing the typed text to the mail
 * component. The builder creates two sibling groups inside the panel, the form and a hidden thanks
 * group, and stores references to them in the controller. A successful send swaps the groups and
 * starts a timed close. A failed one leaves the form up and rewrites its message line, so the same
 * button can be pressed again.
 */
#include "screens/feedback_controller.h"

#include "base/const.h"
#include "screens/send_mail.h"
#include "services/localisation/localizes.h"
#include "ui/screen_builder.h"

namespace bf {

// The guard ignores presses while the dialog is closing or after a mail has gone out. A failed
// attempt leaves m_Sent false, so it blocks nothing.
void FeedbackController::OnSendButton() {
    if (Closing() || m_Sent) return;
    SendMail* mail = sendMail.Get();
    if (!mail) return;
    // The text is read at the moment of sending, so a second try after a failure carries the
    // player's later edits.
    if (TextInput* input = inputField.Get()) mail->m_Body = input->text;
    if (!mail->SendEmail()) {
        // The text stays, so the player can copy it or try again.
        if (Label* l = message.Get()) ui::Localize(l, Localizes::Format("No mail app opened. Please write to {0}", Const::FEEDBACK_MAIL()));
        return;
    }
    // Set before the thanks appear, so another press during the 1.6 seconds they stay cannot open
    // a second mail.
    m_Sent = true;
    if (GameObject* f = form.Get()) f->SetActive(false);
    if (GameObject* t = thanks.Get()) t->SetActive(true);
    StartRoutine(CoCloseAfterThanks());
}

// Waits in real time, so a slowed or stopped game clock cannot hold the dialog open.
Routine FeedbackController::CoCloseAfterThanks() {
    co_await WaitForSecondsRealtime(kThanksSeconds);
    Close();
}

namespace {

ScreenController* BuildFeedback(GameObject& root) {
    ui::AddScreenCanvas(root);
    auto* controller = root.AddComponent<FeedbackController>();
    // The button callbacks hold this reference and test it before each call, so a press after the
    // controller is gone does nothing.
    Ref<FeedbackController> self(controller);
    controller->sendMail = root.AddComponent<SendMail>();

    ui::DialogPanel panel = controller->BuildPanel(root, "FeedbackPanel", {920, 860}, "FEEDBACK");
    GameObject* p = panel.rect->gameObject;
    // Closing goes through the back key's handler, so both ways out behave alike.
    ui::AddRoundButton(p, "FeedbackCloseButton", "close", 120, {1, 1}, {-36, -36}, [self] { if (self) self->OnKeyBack(); });

    GameObject* form = ui::Centered("FeedbackForm", p, {920, 860}, {0, 0})->gameObject;
    controller->form = form;
    RectTransform* msg = ui::Centered("FeedbackMessage", form, {780, 140}, {0, 215});
    Label* message = ui::AddLabel(msg, "", 46, ui::kPanelText);
    ui::Localize(message, "Tell us what you like, or what we can do better.");
    message->fontStyle = FontStyle::Regular;
    controller->message = message;

    // Four lines of readable text; a longer message wraps and scrolls up inside the field.
    RectTransform* field = ui::Centered("FeedbackInput", form, {780, 250}, {0, 10});
    ui::AddImage(field, ui::UiSprite("panel_dark"), 64, 1.4f)->raycastTarget = true;
    auto* input = field->gameObject->AddComponent<TextInput>();
    FocusFirst(*field->gameObject);
    input->characterLimit = 500;
    input->pressedScale = 1;
    // Stretched over the 780 x 250 field and reduced by 60 and 36, which leaves a 720 x 214 window
    // for the text.
    RectTransform* view = ui::Element("FeedbackInputView", field->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-60, -36}, {0, 0});
    view->gameObject->AddComponent<RectMask>();
    RectTransform* textRect = ui::Element("FeedbackInputText", view->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Label* text = ui::AddLabel(textRect, "", 42, Color::White());
    text->alignment = TextAlign::Left;
    text->verticalAlignment = TextVAlign::Top;
    text->fontStyle = FontStyle::Regular;
    // With automatic sizing off, a long message keeps its size of 42 and wraps instead of
    // shrinking.
    text->autoSize = false;
    // Same rectangle and alignment as the typed text, so the hint stands where the first letters
    // will appear.
    RectTransform* holderRect = ui::Element("FeedbackInputPlaceholder", view->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Label* holder = ui::AddText(holderRect, "Type your message...", 42, Color(1, 1, 1, 0.5f));
    holder->alignment = TextAlign::Left;
    holder->verticalAlignment = TextVAlign::Top;
    holder->fontStyle = FontStyle::Light;
    input->textLabel = text;
    input->placeholder = holder;
    controller->inputField = input;

    ui::AddButton(form, "FeedbackSendButton", "button_primary", {520, 150}, {0, -250}, "SEND", 64,
                  [self] { if (self) self->OnSendButton(); });

    // What Send leads to: thanks, then the dialog closes by itself.
    GameObject* thanks = ui::Centered("FeedbackThanks", p, {780, 560}, {0, -20})->gameObject;
    ui::AddImage(ui::Centered("FeedbackThanksIcon", thanks, {200, 200}, {0, 120}), ui::UiSprite("check"))->preserveAspect = true;
    Label* thanksText = ui::AddText(ui::Centered("FeedbackThanksText", thanks, {780, 200}, {0, -110}),
                                     "Thank you! Your mail app opens with your message.", 54, ui::kPanelText);
    thanksText->fontStyle = FontStyle::Regular;
    thanks->SetActive(false);
    controller->thanks = thanks;
    return controller;
}

}  // namespace

void RegisterFeedbackScene() { ScreenManager::RegisterScene("Feedback", BuildFeedback); }

}  // namespace bf
