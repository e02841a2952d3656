// The feedback dialog "Feedback": a text field and Send, which opens a mail to the feedback
// address with what the player typed.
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

    std::string SceneName() const override { return "Feedback"; }

    void OnSendButton();
};

void RegisterFeedbackScene();

}  // namespace bf
