#include "screens/feedback_controller.h"

#include "screens/send_mail.h"
#include "ui/screen_builder.h"

namespace bf {

void FeedbackController::OnSendButton() {
    if (Closing()) return;
    if (SendMail* mail = sendMail.Get()) {
        if (TextInput* input = inputField.Get()) mail->m_Body = input->text;
        mail->SendEmail();
    }
    Close();
}

namespace {

ScreenController* BuildFeedback(GameObject& root) {
    ui::AddScreenCanvas(root);
    auto* controller = root.AddComponent<FeedbackController>();
    Ref<FeedbackController> self(controller);
    controller->sendMail = root.AddComponent<SendMail>();

    ui::DialogPanel panel = controller->BuildPanel(root, "FeedbackPanel", {920, 860}, "FEEDBACK");
    GameObject* p = panel.rect->gameObject;
    ui::AddRoundButton(p, "FeedbackCloseButton", "close", 120, {1, 1}, {-36, -36}, [self] { if (self) self->OnKeyBack(); });

    RectTransform* msg = ui::Centered("FeedbackMessage", p, {780, 150}, {0, 200});
    Label* message = ui::AddLabel(msg, "Tell us what you like, or what we can do better.", 46, ui::kPanelText);
    message->fontStyle = FontStyle::Regular;

    RectTransform* field = ui::Centered("FeedbackInput", p, {780, 150}, {0, 10});
    ui::AddImage(field, ui::UiSprite("panel_dark"), 64, 1.4f)->raycastTarget = true;
    auto* input = field->gameObject->AddComponent<TextInput>();
    input->characterLimit = 500;
    input->pressedScale = 1;
    RectTransform* textRect = ui::Element("FeedbackInputText", field->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-60, -30}, {0, 0});
    Label* text = ui::AddLabel(textRect, "", 42, Color::White());
    text->alignment = TextAlign::Left;
    text->fontStyle = FontStyle::Regular;
    text->wordWrap = false;
    RectTransform* holderRect = ui::Element("FeedbackInputPlaceholder", field->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-60, -30}, {0, 0});
    Label* holder = ui::AddLabel(holderRect, "Type your message...", 42, Color(1, 1, 1, 0.5f));
    holder->alignment = TextAlign::Left;
    holder->fontStyle = FontStyle::Light;
    input->textLabel = text;
    input->placeholder = holder;
    controller->inputField = input;

    ui::AddButton(p, "FeedbackSendButton", "button_primary", {520, 150}, {0, -250}, "SEND", 64,
                     [self] { if (self) self->OnSendButton(); });
    return controller;
}

}  // namespace

void RegisterFeedbackScene() { ScreenManager::RegisterScene("Feedback", BuildFeedback); }

}  // namespace bf
