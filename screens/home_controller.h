// Home: starts or continues a game, shows the diamond balance and the best score, opens the
// settings. The back key sends the app to the background; the game never quits by itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/const.h"
#include "platform/screens/screen_manager.h"
#include "platform/ui/text_effects.h"
#include "platform/ui/widgets.h"
#include "ui/mg_anim.h"

namespace bf {

class HomeController : public ScreenController {
public:
    Ref<Button> arcadeButton, levelButton, continueButton, settingButton;
    Ref<Label> levelButtonText;  // "LEVEL {n}"
    // Why the next Level game cannot be played (the Level mode fills it in); empty when it can.
    static inline std::function<std::string()> levelStartFault;
    Ref<NumberLabel> gemText;
    Ref<Label> bestScoreText;
    Ref<MgObject> content;
    Ref<GameObject> dailyDoneBadge;              // on the daily button while today's challenge is done
    std::vector<Ref<MgObject>> animatedButtons;  // popped in, in order, when shown

    std::string SceneName() const override { return "Home"; }
    void OnActive(const std::any& data) override;
    void OnKeyBack() override;
    Routine AnimateIn() override;
    Routine AnimateOut() override;

    // Starts a new game of the mode, or continues its unfinished one after the interstitial step.
    static void StartGame(GameMode gameMode);

    void OnArcadeModeBtn() { StartGame(GameMode::Arcade); }
    void OnLevelModeBtn() { StartGame(GameMode::Level); }
    void OnContinueBtn();
    // The daily challenge's calendar ("DailyChallenge"), over Home.
    void OnDailyBtn();
    void OnSettingBtn();
    // The shop screen ("Shop"); a build without it logs a warning and stays.
    void OnShopBtn();
    void HideBannner() {}
    // Debug: plays the Level stage with that number; false (logged "invalid id") for other text.
    bool DebugLoadLevel(const std::string& levelName);
    void DebugEditLevel();

protected:
    void OnDestroy() override;

private:
    // False, with a popup, when the Level game cannot be played: the player stays on Home.
    static bool LevelCanStart();
    // The "Interstitial_Continue" step, then the game-play screen continuing that mode.
    static void ContinueAfterInterstitial(GameMode gameMode);
    void Refresh();
    Routine CoPopButtons();
    Routine m_Pop;
};

void RegisterHomeScene();

}  // namespace bf
