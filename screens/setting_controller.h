// The settings screen "Setting": music and sound volume sliders, feedback, privacy policy and
// the version. Opened from Home as a full screen (it goes back there) or pushed as a dialog
// (the back key closes it).
#pragma once

#include "platform/screens/screen_manager.h"
#include "platform/ui/widgets.h"
#include "ui/dialog.h"

namespace bf {

class SettingController : public DialogController {
public:
    struct SceneData {
        std::string previousScene;
        bool isDialog = false;
        SceneData() = default;
        SceneData(std::string previous, bool dialog) : previousScene(std::move(previous)), isDialog(dialog) {}
    };

    Ref<Slider> musicSlider, soundSlider;
    Ref<GameObject> background;  // drawn when the screen is a full screen

    std::string SceneName() const override { return "Setting"; }
    void OnActive(const std::any& data) override;
    void OnReFocus() override;
    void OnKeyBack() override;

    void OnFeedbackButton();
    void OnPrivacyPolicyButton();
    void OnCheckForUpdateButton() {}
    void OnTutorialButton() {}

    const std::optional<SceneData>& Data() const { return m_SceneData; }

private:
    std::optional<SceneData> m_SceneData;
};

void RegisterSettingScene();

}  // namespace bf
