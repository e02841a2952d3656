// The privacy policy dialog "PrivacyPolicy": the policy text in a scrolling panel, a link to
// the full policy on the web, and a close button.
#pragma once

#include "ui/dialog.h"

namespace bf {

class PrivacyPolicyController : public DialogController {
public:
    static const std::string& PolicyText();

    std::string SceneName() const override { return "PrivacyPolicy"; }
};

void RegisterPrivacyPolicyScene();

}  // namespace bf
