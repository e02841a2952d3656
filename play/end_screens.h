// The screens around the end of a game and the pause: "Pause", "PopupSecondChance", "Lose",
// "WinDialog" and "ResultLevel". "Lose" and "ResultLevel" replace the game-play screen; the
// others are dialogs above it.
#pragma once

#include <functional>
#include <string>

#include "platform/screens/screen_manager.h"
#include "platform/ui/widgets.h"
#include "screens/popup_controller.h"
#include "screens/popup_data.h"
#include "ui/dialog.h"

namespace bf {

class PauseController : public DialogController {
public:
    bool isSurrender = false;  // closing because the player chose to give up

    std::string SceneName() const override { return "Pause"; }
    void OnGiveUpBtn();
    // Says the board (the spoken board) over the paused game.
    void OnDescribeBtn();
    void OnSettingBtn();
    void OnHomeBtn();
    void OnKeyBack() override;  // also the resume button
    void OnHidden() override;
    // The confirmed give-up: a loss without the second-chance offer. Static because it runs
    // from the confirmation popup, after this dialog has gone.
    static void ConfirmSurrender();
};

// The second-chance offer: the generic yes/no popup whose No button shows up only after 2 s of
// real time.
class PopupSecondChanceController : public PopupController {
public:
    static constexpr float kNoButtonDelay = 2.0f;  // real seconds

    std::string SceneName() const override { return "PopupSecondChance"; }
    void OnActive(const std::any& data) override;
    void OnYesBtn() { OnOkButton(); }
    // Nothing while the button is still hidden.
    void OnNoBtn();

private:
    Routine CoShowNoButton();
};

class LoseController : public ScreenController {
public:
    Ref<Label> scoreNumber, diamondNumber, bestNumber, cardTitle;
    Ref<Label> doubleDiamondBtnText;
    Ref<Button> homeBtn, noThanksBtn, doubleDiamondBtn, reviewBtn;
    Ref<MgObject> content;
    Ref<GameObject> newBestBadge;
    // What moves when the bonus is taken: the whole group, the card, the buttons under it.
    Ref<RectTransform> stack, card, lowerButtons;

    bool newBest = false;
    bool gotNoGem = false;
    int gemsAcquired = 0;
    bool watchedBonusAd = false;

    std::string SceneName() const override { return "Lose"; }
    void OnActive(const std::any& data) override;
    void OnShown() override;
    void OnKeyBack() override {}
    void OnNewGameBtn();
    void OnHomeBtn();
    void OnShopBtn();
    void OnReviewBtn();
    void OnDoubleDiamondBtn();
    void ReceiveReward(bool watched);
    // The bonus button's caption for a game that brought `gems` diamonds.
    static std::string BonusText(int gems);

    Routine AnimateIn() override;

    // The card's height with and without the bonus row (canvas units).
    static constexpr float kCardHeight = 900, kBonusRow = 220;

private:
    Routine CoShowNoThanks();
    Routine CoCelebrateNewBest();
    void BurstStars();
    // 0: laid out with the bonus row; 1: the row gone, the card shut over it, all re-centred.
    void FoldBonusRow(float amount);
};

// The level-complete dialog: the level won, its score and the diamonds it brought; one tap goes
// on to the next level.
class WinDialogController : public DialogController {
public:
    std::function<void()> onClick;
    bool canClick = true;
    Ref<Label> levelTitle, scoreNumber, diamondNumber;

    std::string SceneName() const override { return "WinDialog"; }
    void OnActive(const std::any& data) override;
    void OnClick();
    void OnKeyBack() override {}
};

class ResultLevelController : public ScreenController {
public:
    Ref<Label> title;
    Ref<Button> nextBtn, retryBtn, homeBtn, reviewBtn;
    Ref<Image> winIcon;
    Ref<MgObject> content;
    bool isWin = false;

    std::string SceneName() const override { return "ResultLevel"; }
    void OnActive(const std::any& data) override;
    void OnNextBtn();
    void OnHomeBtn();
    void OnReviewBtn();
    void OnKeyBack() override { OnHomeBtn(); }

    Routine AnimateIn() override;
};

// Registers the scenes above, the loss review "Review" (play/review_screen.h), the score feedback
// prefabs and the "lose" and "win" dump sections of the script runner.
void RegisterGameScreens();

}  // namespace bf
