/*
 * Builds the Home screen and decides how each game mode is entered. On activation the screen
 * copies the balance, best score, level number, daily badge and continue button from the user
 * data, and a subscription then keeps the balance current. A press on a mode button goes through a
 * static start step that chooses between a new game and a saved one. Saved games pass through an
 * interstitial request before the game screen loads. Level games must first pass a check that can
 * refuse them with a popup. The entrance animation walks a list whose order the builder sets.
 */
#include "screens/home_controller.h"

#include <charconv>

#include "platform/runtime/log.h"
#include "profile/daily_challenge.h"
#include "profile/user.h"
#include "screens/app_version_text.h"
#include "screens/game_scene_data.h"
#include "screens/popup_data.h"
#include "screens/setting_controller.h"
#include "screens/shell_os.h"
#include "screens/statistics_controller.h"
#include "services/ads/ads_manager.h"
#include "services/audio/audio_manager.h"
#include "ui/debug_switch_active.h"
#include "ui/screen_builder.h"

namespace bf {
namespace {

constexpr int kBreaths = 3;  // of the play button, in and out

}  // namespace

// Subscribes with this screen as owner, which is the key OnDestroy uses to remove the callback
// again. Refresh then fills in the values that the callback does not cover.
void HomeController::OnActive(const std::any& data) {
    ScreenController::OnActive(data);
    AudioManager::Instance()->PlayBgm(Const::BGM_MAIN, 1);
    // The number received is shown as the balance itself; it is not added to what the label
    // already shows.
    User::callbackOnAddGem.Subscribe(this, [this](int gems) {
        if (NumberLabel* n = gemText.Get()) n->SetValue(gems, true);
    });
    Refresh();
}

// Reads everything afresh from the user data and is called from OnActive, so the best score,
// level, badge and continue button follow a change when the screen is next activated. Widgets that
// are missing are skipped.
void HomeController::Refresh() {
    UserData& user = User::data();
    if (NumberLabel* n = gemText.Get()) n->SetValue(user.gems_owned);
    if (Label* l = bestScoreText.Get()) ui::Localize(l, "BEST  {0}", user.highscore_arcade);
    if (Label* l = levelButtonText.Get()) ui::Localize(l, "LEVEL {0}", user.game_level);
    if (GameObject* done = dailyDoneBadge.Get()) done->SetActive(user.DailyDone(DailyChallenge::Today()));
    if (Button* b = continueButton.Get()) {
        const int mode = static_cast<int>(user.game_mode_current);
        // The button needs both a mode numbered 1 or 2 and a save of that mode; otherwise it is
        // hidden, even if another mode has a save. The test uses the enum's numbers, so
        // renumbering GameMode would change which modes qualify.
        b->gameObject->SetActive((mode == 1 || mode == 2) && user.HasSave(user.game_mode_current));
    }
}

// The callback captures a raw pointer to this screen while the event is static and lives on, so it
// must be removed before the screen goes.
void HomeController::OnDestroy() { User::callbackOnAddGem.UnsubscribeAll(this); }

Routine HomeController::AnimateIn() {
    if (MgObject* mg = content.Get()) mg->Show(false);
    // The buttons pop in with the screen, not after it: Home is where the first tap goes.
    m_Pop = CoPopButtons();
    // As long as the content's own 0.25 second fade. The button routine is kept in m_Pop, not
    // awaited, so it carries on after this wait ends.
    co_await WaitForSecondsRealtime(0.25f);
}

Routine HomeController::AnimateOut() {
    if (MgObject* mg = content.Get()) mg->Hide(false);
    co_await WaitForSecondsRealtime(0.25f);
}

// Shows the listed items 0.08 seconds apart. With all eight visible the last one starts after
// about 0.56 seconds; with the continue button hidden there are seven, and it starts after about
// 0.48, leaving no gap in the rhythm.
Routine HomeController::CoPopButtons() {
    for (auto& ref : animatedButtons) {
        MgObject* mg = ref.Get();
        if (!mg || !mg->gameObject->ActiveInHierarchy()) continue;  // a hidden one takes no turn
        mg->Show(false);
        co_await WaitForSecondsRealtime(0.08f);
    }
    // Once it has popped in, the play button breathes gently a few times to invite a tap, then
    // rests (a still screen costs nothing to show).
    co_await WaitForSeconds(0.5f);
    // Each breath is two yoyo loops, one out and one back, so three breaths are 6 loops of 0.9
    // seconds, 5.4 in all. The count must stay even for the button to end at its normal scale.
    if (Button* b = arcadeButton.Get())
        Tweens::Scale(b->transform(), {1.04f, 1.04f, 1}, 0.9f).SetEase(Ease::InOutSine).SetLoops(kBreaths * 2, LoopType::Yoyo);
}

void HomeController::OnKeyBack() { ShellOs::MoveTaskToBack(); }

// A level may start when no check is installed or when the check returns an empty text. Any other
// text refuses it; the player sees the fixed popup message, not the text returned. The popup is
// opened here, so callers just return.
bool HomeController::LevelCanStart() {
    if (!levelStartFault || levelStartFault().empty()) return true;
    ScreenManager::Add("Popup", PopupData(PopupType::OK, "This level cannot be played in this version of the game.", nullptr, nullptr));
    return false;
}

// The level check comes before game_mode_current is written, so a refused level leaves the current
// mode, and with it the continue button's target, as it was.
void HomeController::StartGame(GameMode gameMode) {
    if (gameMode == GameMode::Level && !LevelCanStart()) return;
    UserData& user = User::data();
    user.game_mode_current = gameMode;
    // A daily game continues only on its own date: another day deals that day's board.
    const GameSave* daily = gameMode == GameMode::Daily ? user.DailySaveOf(DailyChallenge::Today()) : nullptr;
    // The conditional applies last: for the daily mode a new game starts when today has no save or
    // its save is completed; for other modes it starts when there is no save. For example, a
    // half-played daily board from today continues, while a finished one is dealt anew.
    if (gameMode == GameMode::Daily ? !daily || daily->is_completed : !user.HasSave(gameMode)) {
        ScreenManager::Load("GameBlock", GameSceneData(gameMode, false));
        return;
    }
    ContinueAfterInterstitial(gameMode);
}

// Repeats the level check because the continue button comes here directly, without passing through
// StartGame. Being static, it needs no live Home screen when the answer arrives.
void HomeController::ContinueAfterInterstitial(GameMode gameMode) {
    if (gameMode == GameMode::Level && !LevelCanStart()) return;
    AdsManager* ads = AdsManager::instance;
    if (!ads) {
        // With no ads manager there is no answer to wait for, so the saved game opens at once.
        ScreenManager::Load("GameBlock", GameSceneData(gameMode, true));
        return;
    }
    // The mediation answers every request, as soon as the networks have (offline at once).
    ads->RequestInterstitialNoShow(
        AdPlacementType::Interstitial_Continue,
        [gameMode](bool loaded) {
            // The manager is looked up again since time may have passed since the request. The
            // game is loaded whether or not an ad was ready, so a failed request never keeps the
            // player from the save.
            if (loaded && AdsManager::instance) AdsManager::instance->ShowInterstitial(AdPlacementType::Interstitial_Continue);
            ScreenManager::Load("GameBlock", GameSceneData(gameMode, true));
        },
        true);
}

// Uses the mode last started, the same value Refresh tested when it decided to show the button.
void HomeController::OnContinueBtn() { ContinueAfterInterstitial(User::data().game_mode_current); }

void HomeController::OnDailyBtn() { ScreenManager::Add("DailyChallenge"); }

void HomeController::OnSettingBtn() { ScreenManager::Load("Setting", SettingController::SceneData("Home", false)); }

void HomeController::OnShopBtn() {
    if (!ScreenManager::HasScene("Shop")) {
        Log::Warning("The shop is not part of this build");
        return;
    }
    ScreenManager::Load("Shop");
}

bool HomeController::DebugLoadLevel(const std::string& levelName) {
    int id = 0;
    const char* end = levelName.data() + levelName.size();
    auto [ptr, ec] = std::from_chars(levelName.data(), end, id);
    // The whole text must be one number that fits an int. "12" gives 12; "12a" stops before the
    // end, "abc" and an empty text have no digits, and " 12" fails because from_chars skips no
    // spaces.
    if (ec != std::errc() || ptr != end || levelName.empty()) {
        Log::Error("invalid id");
        return false;
    }
    // Stored before the check, so the number stays set even when the start is refused.
    User::data().SetGameLevelID(id);
    if (!LevelCanStart()) return false;
    User::data().game_mode_current = GameMode::Level;
    // Passes false, so the stage starts anew even when a Level save exists.
    ScreenManager::Load("GameBlock", GameSceneData(GameMode::Level, false));
    return true;
}

void HomeController::DebugEditLevel() {
    if (!ScreenManager::HasScene("LevelEditor")) {
        Log::Warning("The level editor is not part of this build");
        return;
    }
    ScreenManager::Load("LevelEditor");
}

namespace {

ScreenController* BuildHome(GameObject& root) {
    ui::AddScreenCanvas(root);
    auto* controller = root.AddComponent<HomeController>();
    // Callbacks that act on the controller capture this reference and test it, so they do nothing
    // once the controller is gone.
    Ref<HomeController> self(controller);

    ui::AddBackdrop(root);

    RectTransform* content = ui::Fill("HomeContent", &root);
    controller->content = ui::AddFade(content, 0.25f);
    GameObject* c = content->gameObject;

    // Top bar: settings on the left, the diamond balance on the right.
    controller->settingButton = ui::AddRoundButton(c, "SettingButton", "settings", 150, {0, 1}, {115, -115}, [self] {
        if (self) self->OnSettingBtn();
    });
    RectTransform* wallet = ui::Element("GemBoard", c, {1, 1}, {1, 1}, {1, 0.5f}, {360, 118}, {-40, -115});
    ui::AddImage(wallet, ui::UiSprite("panel_dark"), 64, 1.1f);
    // Its centre is 30 from the panel's left edge and it is 120 wide, so it sticks out 30 to the
    // left and ends at 90 inside.
    RectTransform* gemIcon = ui::Element("GemIcon", wallet->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {120, 120}, {30, 4});
    ui::AddImage(gemIcon, ui::UiSprite("diamond"))->preserveAspect = true;
    // The width is 360 - 130 = 230 and the centre moves 40 to the right, so the number runs from
    // 105 to 335 and clears the icon.
    RectTransform* gemRect = ui::Element("GemText", wallet->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-130, -20}, {40, 0});
    Label* gemLabel = ui::AddLabel(gemRect, "0", 60, Color::White());
    gemLabel->wordWrap = false;
    ui::Shadow(gemLabel, 0.4f);
    auto* gemNumber = gemRect->gameObject->AddComponent<NumberLabel>();
    gemNumber->useRealTime = true;
    controller->gemText = gemNumber;

    // The shop, under the balance it spends.
    Button* shop = ui::AddRoundButton(c, "ShopButton", "shop", 150, {1, 1}, {-115, -290}, [self] {
        if (self) self->OnShopBtn();
    });
    RectTransform* shopCaption = ui::Element("ShopButtonText", shop->gameObject, {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {200, 56}, {0, 4});
    ui::Shadow(ui::AddText(shopCaption, "SHOP", 40, Color::White()), 0.5f);
    // Pops in last, after the play buttons.
    MgObject* shopPop = ui::AddPop(shop->GetComponent<RectTransform>(), 0.35f);

    // The daily challenge, under the settings, opposite the shop; a tick once today's is done.
    Button* daily = ui::AddRoundButton(c, "DailyButton", "daily", 150, {0, 1}, {115, -290}, [self] {
        if (self) self->OnDailyBtn();
    });
    RectTransform* dailyCaption =
        ui::Element("DailyButtonText", daily->gameObject, {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {200, 56}, {0, 4});
    ui::Shadow(ui::AddText(dailyCaption, "DAILY", 40, Color::White()), 0.5f);
    RectTransform* doneBadge =
        ui::Element("DailyDoneBadge", daily->gameObject, {1, 1}, {1, 1}, {0.5f, 0.5f}, {64, 64}, {-14, -14});
    ui::AddImage(doneBadge, ui::UiSprite("check"))->preserveAspect = true;
    // Refresh switches the badge on or off from today's daily state.
    controller->dailyDoneBadge = doneBadge->gameObject;
    MgObject* dailyPop = ui::AddPop(daily->GetComponent<RectTransform>(), 0.35f);

    // The player's record, beside the settings.
    Button* stats =
        ui::AddRoundButton(c, "StatisticsButton", "stats", 150, {0, 1}, {290, -115}, [] { StatisticsController::Open("Home"); });
    RectTransform* statsCaption =
        ui::Element("StatisticsButtonText", stats->gameObject, {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {200, 56}, {0, 4});
    ui::Shadow(ui::AddText(statsCaption, "STATS", 40, Color::White()), 0.5f);
    MgObject* statsPop = ui::AddPop(stats->GetComponent<RectTransform>(), 0.35f);

    // The title art and the best score.
    RectTransform* title = ui::Element("TitleArt", c, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {980, 353}, {0, -560});
    ui::AddImage(title, ui::UiSprite("title"))->preserveAspect = true;
    controller->animatedButtons.push_back(ui::AddPop(title, 0.45f));

    RectTransform* best = ui::Element("BestScore", c, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {560, 110}, {0, -860});
    ui::AddImage(best, ui::UiSprite("panel_dark"), 64, 1.2f);
    RectTransform* trophy = ui::Element("BestIcon", best->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {100, 100}, {62, 2});
    ui::AddImage(trophy, ui::UiSprite("trophy"))->preserveAspect = true;
    // Here 560 - 140 = 420 wide, shifted by 45: the score runs from 115 to 535, just past the
    // trophy, which ends at 112.
    RectTransform* bestRect = ui::Element("BestScoreText", best->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-140, -16}, {45, 0});
    Label* bestLabel = ui::AddLabel(bestRect, "", 52, ui::kGold);
    bestLabel->wordWrap = false;
    ui::Shadow(bestLabel, 0.4f);
    controller->bestScoreText = bestLabel;
    controller->animatedButtons.push_back(ui::AddPop(best, 0.35f));

    // The play buttons, big and low enough for a thumb.
    ui::ButtonParts cont = ui::AddButton(c, "ContinueButton", "button_secondary", {700, 200}, {0, -140}, "CONTINUE", 80,
                                               [self] { if (self) self->OnContinueBtn(); });
    // Anchored to the middle of the screen, like the level button. Continue then spans -40 to -240
    // and level -275 to -505, a gap of 35. Changing a height means moving the neighbours too.
    cont.button->GetComponent<RectTransform>()->Anchor({0.5f, 0.5f}, {0.5f, 0.5f});
    controller->continueButton = cont.button;
    FocusFirst(*cont.button->gameObject);  // the keys start on the game to play: continue, else the level
    controller->animatedButtons.push_back(ui::AddPop(cont.button->GetComponent<RectTransform>(), 0.4f));

    // The caption starts empty because Refresh writes it with the player's current level number.
    ui::ButtonParts level = ui::AddButton(c, "LevelButton", "button_blue", {780, 230}, {0, -390}, "", 92,
                                          [self] { if (self) self->OnLevelModeBtn(); });
    level.button->GetComponent<RectTransform>()->Anchor({0.5f, 0.5f}, {0.5f, 0.5f});
    controller->levelButton = level.button;
    FocusFirst(*level.button->gameObject);
    controller->levelButtonText = level.caption;
    controller->animatedButtons.push_back(ui::AddPop(level.button->GetComponent<RectTransform>(), 0.4f));

    ui::ButtonParts arcade = ui::AddButton(c, "ArcadeButton", "button_primary", {780, 230}, {0, -650}, "ARCADE", 92,
                                                 [self] { if (self) self->OnArcadeModeBtn(); });
    RectTransform* playIcon = ui::Element("ArcadeIcon", arcade.button->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {130, 130},
                                             {110, 18});
    ui::AddImage(playIcon, ui::UiSprite("play"))->preserveAspect = true;
    // The caption keeps to the right of the icon, however long its language makes it.
    RectTransform* arcadeCaption = arcade.caption->rectTransform();
    // Around a centred pivot, 190 less width takes 95 off each side, and the shift of 80 moves the
    // left edge in by 175 in total. That equals the icon's right edge, 110 + 65. The right edge
    // comes in by 15.
    arcadeCaption->sizeDelta.x -= 190;
    arcadeCaption->anchoredPosition.x += 80;
    controller->arcadeButton = arcade.button;
    controller->animatedButtons.push_back(ui::AddPop(arcade.button->GetComponent<RectTransform>(), 0.4f));
    // The three small buttons join after the title, score and play buttons, so the entries a
    // player most likely taps do not wait for them.
    controller->animatedButtons.push_back(shopPop);
    controller->animatedButtons.push_back(dailyPop);
    controller->animatedButtons.push_back(statsPop);

    // Developer control (--dev), under the settings and the daily button: the level editor.
    ui::ButtonParts edit = ui::AddButton(c, "EditLevelButton", "button_grey", {340, 100}, {210, -480}, "EDIT LEVEL", 40, [self] {
        if (self) self->DebugEditLevel();
    });
    edit.button->GetComponent<RectTransform>()->Anchor({0, 1}, {0, 1});
    edit.button->gameObject->AddComponent<DebugSwitchActive>();

    RectTransform* version = ui::Element("VersionText", c, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {800, 60}, {0, 40});
    Label* versionLabel = ui::AddLabel(version, "", 34, Color(1, 1, 1, 0.6f));
    versionLabel->fontStyle = FontStyle::Regular;
    version->gameObject->AddComponent<AppVersionText>()->versionText = versionLabel;
    // Drawn over the title art, whose sparkles would cover a long caption's first letters.
    shop->transform().SetAsLastSibling();
    daily->transform().SetAsLastSibling();
    stats->transform().SetAsLastSibling();
    return controller;
}

}  // namespace

void RegisterHomeScene() {
    ScreenManager::RegisterScene("Home", BuildHome);
}

}  // namespace bf
