// The settings screen "Setting": one scrolling list of sections: the music and sound volumes, the
// language, the accessibility switches, the ads page, moving the progress (with a note where the
// browser may clear the saved game), feedback, the privacy policy, and the version. Opened from
// Home as a full screen (it goes back there) or pushed as a dialog (the back key closes it).
#pragma once

#include <functional>
#include <string>
#include <vector>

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
    Ref<Button> languageButton;      // "SettingLanguageButton": the language, in its own script
    Ref<Label> languageButtonText;
    Ref<GameObject> languageList;    // the four languages, over the panel while open
    std::vector<Ref<GameObject>> languageChecks;  // one per language, shown on the current one
    // The switches of "ACCESSIBILITY" (the profile's preferences).
    Ref<Toggle> leftHanded, largerPieces, reducedMotion, spokenBoard, vibration;

    // Shown under "Move my progress" where the platform may clear the saved game (a browser that
    // refused to keep the site's storage, StorageDurability).
    static inline const std::string STORAGE_NOTE = "Your browser may clear the saved game when it runs short of space.";

    // Each language's name as its speakers write it (in English where the fonts lack its letters).
    static std::string NativeName(const std::string& language);

    std::string SceneName() const override { return "Setting"; }
    void OnActive(const std::any& data) override;
    void OnReFocus() override;
    void OnKeyBack() override;

    void OnLanguageButton();
    // Every shown text switches at once; the list closes.
    void OnLanguageChosen(const std::string& language);
    bool LanguageListOpen() const;
    // The ads page "SettingAds": the ad promise, "No ads", today's count.
    void OnAdsButton();
    void OnStatisticsButton();
    // "MoveProgress": the progress as a code for another device, or another device's code.
    void OnMoveProgressButton();
    void OnFeedbackButton();
    void OnPrivacyPolicyButton();
    void OnCheckForUpdateButton() {}
    void OnTutorialButton() {}

    const std::optional<SceneData>& Data() const { return m_SceneData; }

    // The language button and the list's marks follow the current language.
    void ShowLanguage();
    // The switches follow the profile's preferences.
    void ShowPreferences();

private:
    std::optional<SceneData> m_SceneData;
};

void RegisterSettingScene();

}  // namespace bf
