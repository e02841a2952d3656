// The privacy policy dialog "PrivacyPolicy": the policy text in a scrolling panel, a link to
// the full policy on the web, and a close button.
#pragma once

#include "platform/screens/screen_manager.h"

namespace bf {

class PrivacyPolicyController : public ScreenController {
public:
    static const std::string& PolicyText();

    std::string SceneName() const override { return "PrivacyPolicy"; }
    void OnKeyBack() override;
    Routine AnimateIn() override;
    Routine AnimateOut() override;

private:
    bool m_Closing = false;
};

void RegisterPrivacyPolicyScene();

}  // namespace bf
