// The generic popup "Popup": a message with OK, or a yes/no question, described by a PopupData.
// The choice is recorded before the popup hides; its callback runs once it has been hidden.
// The back key does nothing here: the player answers with a button.
#pragma once

#include <optional>

#include "platform/screens/screen_manager.h"
#include "platform/storage/json_mapper.h"
#include "platform/ui/widgets.h"
#include "screens/popup_data.h"
#include "ui/dialog.h"

namespace bf {

class PopupController : public DialogController {
public:
    Ref<Label> messageText;
    Ref<Button> okButton, yesButton, noButton;
    Ref<Label> okCaption, yesCaption, noCaption;

    std::string SceneName() const override { return "Popup"; }
    void OnActive(const std::any& data) override;
    void OnHidden() override;
    void OnKeyBack() override {}

    void OnOkButton();
    void OnCancelButton();

    const std::optional<PopupData>& Data() const { return m_Data; }
    bool OkTapped() const { return m_OkTapped; }

    // A script's popup: {"type": 0|1|"OK"|"YES_NO", "title", "text", "okText", "cancelText"}.
    static std::optional<PopupData> FromJson(const Json& json, std::string& error);

private:
    void Apply();
    std::optional<PopupData> m_Data;
    bool m_OkTapped = false;
};

void RegisterPopupScene();

}  // namespace bf
