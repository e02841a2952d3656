// The feedback dialog "Feedback": a text field and Send, which opens a mail to the feedback
// address with what the player typed.
#pragma once

#include "platform/screens/screen_manager.h"
#include "platform/ui/widgets.h"

namespace bf {

class SendMail;

class FeedbackController : public ScreenController {
public:
    Ref<TextInput> inputField;
    Ref<SendMail> sendMail;

    std::string SceneName() const override { return "Feedback"; }
    void OnKeyBack() override;
    Routine AnimateIn() override;
    Routine AnimateOut() override;

    void OnSendButton();

private:
    bool m_Closing = false;
};

void RegisterFeedbackScene();

}  // namespace bf
