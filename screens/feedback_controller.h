// The feedback dialog "Feedback": a text field and Send, which opens a mail to the feedback
// address with what the player typed, thanks the player and closes; when no mail could be
// opened it says so and keeps the text.
#pragma once

#include "platform/screens/screen_manager.h"
#include "platform/ui/widgets.h"
#include "ui/dialog.h"

namespace bf {

class SendMail;

class FeedbackController : public DialogController {
public:
    Ref<TextInput> inputField;
    Ref<SendMail> sendMail;
    Ref<Label> message;
    Ref<GameObject> form, thanks;

    std::string SceneName() const override { return "Feedback"; }

    void OnSendButton();

    // How long the thanks stay before the dialog closes by itself (seconds, real time).
    static constexpr float kThanksSeconds = 1.6f;

private:
    Routine CoCloseAfterThanks();
    bool m_Sent = false;
};

void RegisterFeedbackScene();

}  // namespace bf
