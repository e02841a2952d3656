/*
 * Builds and drives the screens that interrupt or end a game: the pause dialog, the second-chance
 * offer, the loss card, the level-complete dialog and the level result. Build functions create the
 * objects and give the controller references to the labels and buttons it changes later; the
 * OnActive methods fill them from the data passed in and, for most, from the current game record.
 * Button taps return to the controller methods, which load the next screen, pay the ad bonus or
 * end the game. RegisterGameScreens ties the builders to their scene names, so it has to run
 * before one of these screens is asked for.
 */
#include "play/end_screens.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/render/motion.h"
#include "platform/runtime/log.h"
#include "platform/runtime/math.h"
#include "platform/runtime/script_registry.h"
#include "platform/services/speech.h"
#include "platform/storage/json_mapper.h"
#include "platform/tween/tween.h"
#include "play/game_block_controller.h"
#include "play/result_level_data.h"
#include "play/review_screen.h"
#include "play/score_feedback.h"
#include "play/spoken_board.h"
#include "profile/daily_challenge.h"
#include "profile/game_save.h"
#include "profile/item_catalogue.h"
#include "profile/user.h"
#include "screens/home_controller.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/analytics_manager.h"
#include "services/audio/audio_manager.h"
#include "services/localisation/localizes.h"
#include "shop/item_acquire.h"
#include "ui/screen_builder.h"
#include "ui/toast.h"

namespace bf {

using namespace ui;

namespace {

// Where "Lose" keeps its NEW GAME and HOME buttons, below the card (canvas units from the middle).
constexpr float kLowerButtonsY = -670;
// A button that shares its row with REVIEW moves aside for it (canvas units from the middle).
constexpr float kBesideReview = 235;

// REVIEW beside `others` on their row after a loss the review can read; otherwise REVIEW is
// hidden and they keep the middle.
void PlaceReviewBeside(Button* review, std::initializer_list<Button*> others, bool lost = true) {
    // The && stops at the first false, so LossCanBeReviewed is asked only when the button exists
    // and the game was lost.
    const bool shown = review && lost && LossCanBeReviewed();
    if (review) review->gameObject->SetActive(shown);
    // Only x is written, so the row's height stays as the layout set it. REVIEW itself is built at
    // -235: with buttons 440 wide it spans -455 to -15 and its neighbour 15 to 455, a gap of 30.
    for (Button* other : others)
        if (other) other->GetComponent<RectTransform>()->anchoredPosition.x = shown ? kBesideReview : 0;
}

// Opens a screen that another part of the game provides; a missing one is logged, not fatal.
bool LoadIfThere(const std::string& scene) {
    // The result says whether a load was asked for. The handlers here ignore it, so when the
    // screen is missing the player simply stays where they are.
    if (!ScreenManager::HasScene(scene)) {
        Log::Error("The screen \"{0}\" is not available", scene);
        return false;
    }
    ScreenManager::Load(scene);
    return true;
}

// A plain function without arguments, so that the level-complete dialog can store it as its click
// callback.
void StartLevelGame() { HomeController::StartGame(GameMode::Level); }

Label* BodyText(GameObject* parent, const std::string& name, const std::string& text, Vector2 size, Vector2 position, float fontSize) {
    Label* label = AddLabel(Centered(name, parent, size, position), text, fontSize, kInk, true);
    label->fontStyle = FontStyle::Regular;
    return label;
}

// A lettered banner picture: its Vietnamese lettering ("NAME_vi") in Vietnamese, the English one
// in the other languages.
void AddBanner(RectTransform* rt, const std::string& sprite) {
    AddImage(rt, UiSprite(sprite))->preserveAspect = true;
    auto* lettering = rt->gameObject->AddComponent<LocalizedImage>();
    // Both sprites are set before Show is called, so that it has a picture for either language.
    lettering->m_EnglishSprite = Sprite(UiSprite(sprite));
    lettering->m_VietnameseSprite = Sprite(UiSprite(sprite + "_vi"));
    lettering->Show();
}

}  // namespace

// ---- Pause ------------------------------------------------------------------------------------

void PauseController::OnKeyBack() {
    // Closing does not resume the game by itself: that is left to OnHidden, once the dialog is
    // gone.
    if (!Close()) return;
    AnalyticsManager::LogEvent("Playgame_Pausedialog_Resume_Clicked");
}

void PauseController::OnDescribeBtn() {
    // Said over the paused game; where no voice can be heard, the toast says why.
    if (const std::string missing = Speech::Missing(); !missing.empty()) Toast::Show(missing);
    // Called even after the toast; a missing voice does not end the handler.
    SpokenBoardSpeaker::DescribeNow();
}

void PauseController::OnSettingBtn() {
    // Add rather than Load: a load would tear down the pause dialog and the game under it.
    if (ScreenManager::HasScene("Setting")) ScreenManager::Add("Setting");
    else Log::Error("The screen \"Setting\" is not available");
}

void PauseController::OnHomeBtn() {
    // The game record stays as it is, to be continued from Home; a test play goes back to the
    // editor it came from.
    const GameBlockController* game = GameBlockController::instance;
    LoadIfThere(game && !game->m_SceneData.returnScene.empty() ? game->m_SceneData.returnScene : "Home");
}

void PauseController::OnGiveUpBtn() {
    // Without this test a tap on GIVE UP during a resume would still set isSurrender, and OnHidden
    // would then ask about giving up although the player chose to go on.
    if (Closing()) return;
    // The flag goes up before the close begins, because OnHidden reads it to tell giving up from
    // resuming.
    isSurrender = true;
    AnalyticsManager::LogEvent("Playgame_Giveupdialog_Show");
    OnKeyBack();
}

void PauseController::OnHidden() {
    GameBlockController* game = GameBlockController::instance;
    // A screen load tears the dialog down too: an ended game stays as it is.
    if (!game || game->HasGameEnded()) return;
    // A plain resume ends the pause here. When the player is giving up, the game is left paused
    // until the question is answered.
    if (!isSurrender) {
        game->TogglePause(false);
        return;
    }
    if (!ScreenManager::HasScene("Popup")) {
        // Without the confirmation popup the player's choice stands.
        Log::Error("The screen \"Popup\" is not available; giving up without asking");
        ConfirmSurrender();
        return;
    }
    // Either answer ends the pause: No in the lambda, Yes in ConfirmSurrender. Neither callback
    // holds this controller, whose dialog is already hidden by then; both look the game up again
    // and do nothing to it when it has gone.
    ScreenManager::Add("Popup", PopupData(PopupType::YES_NO, "Do you want to give up?", &PauseController::ConfirmSurrender, [] {
        if (GameBlockController* g = GameBlockController::instance) g->TogglePause(false);
        AnalyticsManager::LogEvent("Playgame_Giveupdialog_No_Clicked");
    }));
}

void PauseController::ConfirmSurrender() {
    AnalyticsManager::LogEvent("Playgame_Giveupdialog_Yes_Clicked");
    GameBlockController* game = GameBlockController::instance;
    if (!game) return;
    // The pause ends before the loss is declared, so that OnLose runs on a game that is no longer
    // paused.
    game->TogglePause(false);
    game->OnLose(true, "");
}

// ---- Second chance ------------------------------------------------------------------------------

void PopupSecondChanceController::OnActive(const std::any& data) {
    // A script's offer is a yes/no question unless it says otherwise.
    if (const auto* json = std::any_cast<Json>(&data); json && json->is_object() && !json->contains("type")) {
        // The incoming data is const, so the type is added to a copy. JSON that names its own
        // type, and data of other kinds, go to the base class untouched.
        Json offer = *json;
        offer["type"] = 1;
        PopupController::OnActive(std::any(offer));
    } else {
        PopupController::OnActive(data);
    }
    // Comes after the base class has taken the data in: without popup data there is no offer to
    // delay the No button for.
    if (Data()) StartRoutine(CoShowNoButton());
}

// Hides No at once and shows it again after kNoButtonDelay seconds of real time, so the delay does
// not depend on game time. The button is fetched from its Ref again after the wait, since a raw
// pointer kept across co_await could outlive the object.
Routine PopupSecondChanceController::CoShowNoButton() {
    if (Button* no = noButton.Get()) no->gameObject->SetActive(false);
    co_await WaitForSecondsRealtime(kNoButtonDelay);
    if (Button* no = noButton.Get()) no->gameObject->SetActive(true);
}

void PopupSecondChanceController::OnNoBtn() {
    const Button* no = noButton.Get();
    // While No is still hidden, a call that arrives by another way than a tap must not take the
    // loss either, so it is dropped.
    if (!no || !no->gameObject->ActiveInHierarchy()) return;
    OnCancelButton();
}

// ---- Arcade game over -------------------------------------------------------------------------------

std::string LoseController::BonusText(int gems) {
    // OnActive sets gotNoGem with this same comparison, and ReceiveReward pays by that flag, so
    // the caption and the payment agree only while the two tests match. A game with exactly the
    // bonus amount falls on the doubling side, which pays the same number.
    if (gems < Const::WATCH_AD_BONUS_GEM)
        return Localizes::Format("Get {0} {1} {2}", Const::WATCH_AD_BONUS_GEM, Const::DIAMOND_EMOJI, Const::ADS_REWARD_EMOJI);
    // The 0 only fills place {0}, which this text does not use; it keeps the two emoji at {1} and
    // {2} as in the text above.
    return Localizes::Format("x2 Diamond {1} {2}", 0, Const::DIAMOND_EMOJI, Const::ADS_REWARD_EMOJI);
}

void LoseController::OnActive(const std::any& data) {
    ScreenController::OnActive(data);
    // A script's JSON without "newBest" counts as false. Data that is neither kind leaves newBest
    // as it was.
    if (const auto* scene = std::any_cast<LoseSceneData>(&data)) newBest = scene->newBest;
    else if (const auto* json = std::any_cast<Json>(&data); json && json->is_object()) newBest = json->value("newBest", false);
    const GameSave* save = User::data().GetCurrentSave();
    const int score = save ? save->score : 0;
    const int gems = save ? save->gems_acquired : 0;
    if (Label* l = scoreNumber.Get()) l->text = std::to_string(score);
    // A daily game's card says so, and whether the day's target was reached, in place of the best.
    const std::optional<CivilDate> daily = save ? CivilDate::Parse(save->daily_date) : std::nullopt;
    // The card is a daily one only when the record's daily_date parses as a date; with no record,
    // or one that does not parse, it gets the ordinary title and the best score.
    if (Label* t = cardTitle.Get()) SetPanelTitle(t, daily ? "DAILY CHALLENGE" : "SCORE");
    if (Label* l = bestNumber.Get()) {
        if (!daily) Localize(l, "<sprite=\"trophy\" index=0> BEST {0}", User::data().BestFor(save));
        else if (User::data().DailyDone(*daily)) Localize(l, "<sprite=\"check\" index=0> TARGET REACHED");
        else Localize(l, "<sprite=\"objective\" index=0> TARGET {0}", DailyChallenge::Target(*daily));
        // The line and the badge are laid out at the same place, 340 below the card's top edge, so
        // they must not be on show together.
        l->gameObject->SetActive(!newBest);  // the badge says it better
    }
    // True for any number below the bonus, not just for zero. It is settled here because
    // gemsAcquired grows once the reward is in, and ReceiveReward still needs to know which offer
    // was made.
    gotNoGem = gems < Const::WATCH_AD_BONUS_GEM;
    gemsAcquired = gems;
    if (Label* l = diamondNumber.Get()) l->text = std::to_string(gemsAcquired);
    if (Label* l = doubleDiamondBtnText.Get()) Localize(l, BonusText(gems));
    // "No thanks" and HOME share one spot and replace each other, so both are moved, whichever of
    // them is on show.
    PlaceReviewBeside(reviewBtn.Get(), {noThanksBtn.Get(), homeBtn.Get()});
    StartRoutine(CoShowNoThanks());
}

Routine LoseController::CoShowNoThanks() {
    if (Button* b = noThanksBtn.Get()) b->gameObject->SetActive(false);
    co_await WaitForSecondsRealtime(2);
    // The bonus may be taken within the two seconds. HOME then stands in this spot, and "No
    // thanks" must not come back on top of it.
    if (Button* b = noThanksBtn.Get(); b && !watchedBonusAd) b->gameObject->SetActive(true);
}

// The sound and the celebration wait until the screen is shown; newBest has been set by OnActive
// before that.
void LoseController::OnShown() {
    ScreenController::OnShown();
    if (newBest) StartRoutine(CoCelebrateNewBest());
    else AudioManager::Instance()->PlaySfx("lose");
}

// The first burst starts with the badge's pop. The second follows after 0.55 seconds, when the pop
// of 0.45 is over and the badge stands at full size.
Routine LoseController::CoCelebrateNewBest() {
    AudioManager::Instance()->PlaySfx(Const::SFX_CLEAR_3);
    if (GameObject* badge = newBestBadge.Get()) {
        badge->SetActive(true);
        Transform& t = badge->transform;
        t.localScale = {0, 0, 1};
        // The badge grows from nothing to full size, running a little past it on the way, and then
        // the completion handler starts an endless swell between 1 and 1.06. The handler holds a
        // Ref because the badge may be destroyed before the pop ends.
        Tweens::Scale(t, {1, 1, 1}, 0.45f).SetEase(Ease::OutBack).SetUpdate(true).SetOwner(badge).OnComplete([self = Ref<GameObject>(badge)] {
            if (GameObject* b = self.Get())
                Tweens::Scale(b->transform, {1.06f, 1.06f, 1}, 0.8f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetUpdate(true).SetOwner(b);
        });
    }
    BurstStars();
    co_await WaitForSecondsRealtime(0.55f);
    BurstStars();
}

// Sends 16 stars out from the badge, each with its own move, turn and fade of 0.9 seconds. With
// reduced motion there are no stars, but the sound and the badge, which come from the caller,
// remain.
void LoseController::BurstStars() {
    RectTransform* from = card.Get();
    GameObject* badge = newBestBadge.Get();
    if (!from || !badge || Motion::Reduced()) return;  // a long burst across the card
    // Stars fly out from the badge and fade, turning as they go.
    constexpr int kStars = 16;
    for (int i = 0; i < kStars; ++i) {
        // Spread by the golden ratio rather than drawn from the game's random source.
        const float spread = std::fmod(static_cast<float>(i) * 0.618034f, 1.f);
        // Each star has a slot of 22.5 degrees and is pushed on by at most 0.6 of it, so the ring
        // looks uneven but the stars keep their order. Star 1 has spread 0.618, which gives (1 +
        // 0.371) * 22.5, about 30.8 degrees.
        const float angle = (static_cast<float>(i) + 0.6f * spread) * 6.2831853f / kStars;
        // Reach runs from 280 up to 480 and size from 64 up to 112. For star 1, with spread 0.618,
        // the reach is about 404; doubling the spread and dropping the whole part leaves 0.236, so
        // the size is about 75.
        const float reach = 280 + 200 * spread, size = 64 + 48 * std::fmod(spread * 2.f, 1.f);
        // The star gets the badge's own anchors, top middle of the card, so the badge's anchored
        // position can be used unchanged. Its parent is the card and not the badge, whose scale is
        // still 0 at the first burst and would shrink the stars with it.
        const Vector2 at = badge->GetComponent<RectTransform>()->anchoredPosition;
        RectTransform* star = Element("NewBestStar", from->gameObject, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {size, size}, at);
        Image* image = AddImage(star, UiSprite("star"));
        image->color = i % 2 == 0 ? kGold : Color::White();
        Transform& t = star->transform();
        // The factor 0.7 flattens the ring, so the burst is wider than it is high.
        const Vector3 to = t.localPosition + Vector3(std::cos(angle) * reach, std::sin(angle) * reach * 0.7f, 0);
        Tweens::LocalMove(t, to, 0.9f).SetEase(Ease::OutCubic).SetUpdate(true).SetOwner(star->gameObject);
        // Even stars turn one way and odd ones the other, by 120 to 240 depending on their spread.
        Tweens::Rotate(t, (i % 2 == 0 ? 1 : -1) * (120 + 120 * spread), 0.9f).SetUpdate(true).SetOwner(star->gameObject);
        Ref<Image> ref(image);
        // Colour is read and written through the Ref, so a step that comes after the image has
        // gone touches nothing. The move and the turn last as long as this fade, so its end is the
        // moment to destroy the star; otherwise two bursts would leave 32 invisible objects on the
        // card.
        Tweens::FadeTo([ref] { return ref ? ref->color : Color(); }, [ref](Color c) { if (ref) ref->color = c; }, 0, 0.9f)
            .SetEase(Ease::InQuad)
            .SetUpdate(true)
            .SetOwner(star->gameObject)
            .OnComplete([obj = Ref<GameObject>(star->gameObject)] {
                if (obj) Destroy(obj.Get());
            });
    }
}

// Places everything for one stage of the fold: 0 is open, 1 is folded. The card shortens from
// below, as it hangs from its top edge, the buttons rise by the same height, and the stack sinks
// by half of it to stay centred. At 0.5 the card is half a row shorter and the stack a quarter of
// a row lower. Each value is worked out from the constants and not from the last position, so
// repeated calls do not add up.
void LoseController::FoldBonusRow(float amount) {
    if (RectTransform* s = stack.Get()) s->anchoredPosition.y = -kBonusRow / 2 * amount;
    if (RectTransform* c = card.Get()) c->sizeDelta.y = kCardHeight - kBonusRow * amount;
    if (RectTransform* b = lowerButtons.Get()) b->anchoredPosition.y = kLowerButtonsY + kBonusRow * amount;
}

void LoseController::OnDoubleDiamondBtn() {
    if (watchedBonusAd) return;
    // The ad's answer comes later, when this screen may be gone; the Ref is empty then and the
    // callback does nothing.
    Ref<LoseController> self(this);
    AdsManager::Reward([self](bool watched) {
        if (self) self->ReceiveReward(watched);
    }, AdPlacementType::X2diamond_Rewarded);
}

void LoseController::ReceiveReward(bool watched) {
    // The flag is tested again here because it goes up only once a reward is in: two ads asked for
    // before the first answer would otherwise both pay.
    if (!watched || watchedBonusAd) return;
    // Fewer than the bonus: the bonus; otherwise the game's diamonds once more.
    const int granted = gotNoGem ? Const::WATCH_AD_BONUS_GEM : gemsAcquired;
    // The amount is fixed before gemsAcquired changes, since doubling reads that field. The same
    // number goes to the profile, onto the card's total and to the ItemAcquire screen, so the
    // three agree.
    User::CollectReward(granted);
    gemsAcquired = SaturatingAdd(gemsAcquired, granted);
    AnalyticsManager::LogEvent(gotNoGem ? "Lose_RewardDiamond_Bonus_Watched" : "Lose_RewardDiamond_Double_Watched");
    if (Label* l = diamondNumber.Get()) l->text = std::to_string(gemsAcquired);
    if (Button* b = doubleDiamondBtn.Get()) b->gameObject->SetActive(false);
    watchedBonusAd = true;
    // The card closes over the row the bonus left, rather than keep a hole in it.
    Ref<LoseController> self(this);
    // The fold is driven by absolute amounts from 0 to 1 over 0.35 seconds, and ends with
    // FoldBonusRow(1) as the lasting layout.
    Tweens::Float(0, 1, 0.35f, [self](float k) {
        if (self) self->FoldBonusRow(k);
    }).SetEase(Ease::InOutCubic).SetUpdate(true).SetOwner(gameObject);
    // HOME takes over from "No thanks" in the same spot and with the same handler. Both are set
    // here in case the bonus came before "No thanks" had appeared.
    if (Button* b = homeBtn.Get()) b->gameObject->SetActive(true);
    if (Button* b = noThanksBtn.Get()) b->gameObject->SetActive(false);
    const ItemMetaData* gem = ReferenceManager::Instance().GetItemMetaData(Const::ITEM_GEM_ID);
    ScreenManager::Add("ItemAcquire", ItemAcquireController::SceneData(gem, granted, false));
}

void LoseController::OnNewGameBtn() {
    // Level, Arcade and Daily are played again as they are; any other mode in the profile starts
    // an Arcade game.
    GameMode mode = User::data().game_mode_current;
    // A daily game's "new game" is another try at today's board.
    if (mode != GameMode::Level && mode != GameMode::Arcade && mode != GameMode::Daily) mode = GameMode::Arcade;
    ScreenManager::Load("GameBlock", GameSceneData(mode, false));
}

void LoseController::OnHomeBtn() { LoadIfThere("Home"); }
void LoseController::OnShopBtn() { LoadIfThere("Shop"); }
void LoseController::OnReviewBtn() { OpenReview("Lose_Review_Clicked"); }

// The backdrop is added to the root, outside the content panel, so handing over only the content
// keeps it out of the entrance. The whole screen is used when there is no content panel.
Routine LoseController::AnimateIn() { return ShowAll(Ref<GameObject>(content ? content->gameObject : gameObject)); }

// ---- Level complete -------------------------------------------------------------------------------

void WinDialogController::OnActive(const std::any& data) {
    if (const auto* popup = std::any_cast<PopupData>(&data)) onClick = popup->onOk;
    else onClick = StartLevelGame;  // from a script: straight on to the next level
    // Arms the button again each time the dialog is activated, since OnClick works once and then
    // disarms it.
    canClick = true;
    // The finished game's record is still the current one.
    const GameSave* save = User::data().GetCurrentSave();
    const GameBlockController* game = GameBlockController::instance;
    // A won level above 0 is taken from the game: with 7 the title reads LEVEL 7. With 0, or with
    // no game, the profile's level is shown.
    const int level = game && game->WonLevel() > 0 ? game->WonLevel() : User::data().game_level;
    if (Label* l = levelTitle.Get()) Localize(l, "LEVEL {0}", level);
    if (Label* l = scoreNumber.Get()) l->text = std::to_string(save ? save->score : 0);
    if (Label* l = diamondNumber.Get()) l->text = "+" + std::to_string(save ? save->gems_acquired : 0);
}

void WinDialogController::OnClick() {
    if (!canClick) return;
    // Goes down before the callback runs, so a quick second tap cannot start a second game.
    canClick = false;
    // The popup data may have come without an OK callback, and calling an empty std::function
    // throws.
    if (onClick) onClick();
}

// ---- Level result -----------------------------------------------------------------------------------

void ResultLevelController::OnActive(const std::any& data) {
    if (const auto* scene = std::any_cast<ResultLevelSceneData>(&data)) isWin = scene->isWin;
    else if (const auto* json = std::any_cast<Json>(&data)) isWin = json->get<ResultLevelSceneData>().isWin;  // checked by the runner
    if (Label* t = title.Get()) Localize(t, isWin ? "VICTORY" : "GAME OVER");
    if (Button* b = nextBtn.Get()) b->gameObject->SetActive(isWin);
    if (Button* b = retryBtn.Get()) b->gameObject->SetActive(!isWin);
    // The same crown serves both results: in colour for a win, grey for a loss.
    if (Image* icon = winIcon.Get()) icon->grayscale = isWin ? 0.f : 1.f;
    if (!isWin) AudioManager::Instance()->PlaySfx("lose");
    // After a win there is no loss to review, so REVIEW is hidden and HOME keeps the middle.
    PlaceReviewBeside(reviewBtn.Get(), {homeBtn.Get()}, !isWin);
}

// The profile's current level: the next one after a win, the same one again after a loss.
void ResultLevelController::OnNextBtn() {
    // NEXT LEVEL and RETRY are both wired to this method; isWin decides what happens, not the
    // button that was tapped.
    if (isWin) GameBlockController::StartNextLevel();
    else StartLevelGame();
}
void ResultLevelController::OnHomeBtn() { LoadIfThere("Home"); }
void ResultLevelController::OnReviewBtn() { OpenReview("ResultLevel_Review_Clicked"); }

Routine ResultLevelController::AnimateIn() { return ShowAll(Ref<GameObject>(content ? content->gameObject : gameObject)); }

// ---- Layouts --------------------------------------------------------------------------------------------

namespace {

// Turns a controller method into a button callback. The callback keeps a Ref and not a raw
// pointer, so a tap that arrives after the controller was destroyed does nothing. C is deduced
// from both arguments, so the method has to be declared in the controller's own class and not only
// in a base.
template <class C>
std::function<void()> Call(C* controller, void (C::*method)()) {
    Ref<C> self(controller);
    return [self, method] {
        if (C* c = self.Get()) (c->*method)();
    };
}

// The loss review's button on both end screens after a loss.
const std::string kReviewCaption = "<sprite=\"review\" index=0> REVIEW";

ScreenController* BuildPause(GameObject& root) {
    AddScreenCanvas(root);
    auto* c = root.AddComponent<PauseController>();
    GameObject* p = c->BuildPanel(root, "PausePanel", {800, 1240}, "PAUSED").rect->gameObject;
    // Read once while building: the game stands still under the dialog, so the label does not have
    // to follow it. Without a game it shows 0.
    const int score = GameBlockController::instance ? GameBlockController::instance->Score() : 0;
    Localize(BodyText(p, "PauseScore", "", {640, 90}, {0, 450}, 58), "Score <b>{0}</b>", score);
    // The five buttons stand 180 apart, from 290 down to -430; at 165 high that leaves 15 between
    // them. The last one ends at -512.5, inside a panel that reaches down to -620.
    AddButton(p, "PauseResumeButton", "button_primary", {600, 165}, {0, 290}, "RESUME", 70, Call(c, &PauseController::OnKeyBack));
    AddButton(p, "PauseDescribeButton", "button_blue", {600, 165}, {0, 110}, "DESCRIBE", 62,
              Call(c, &PauseController::OnDescribeBtn));
    AddButton(p, "PauseSettingButton", "button_blue", {600, 165}, {0, -70}, "SETTINGS", 62,
              Call(c, &PauseController::OnSettingBtn));
    AddButton(p, "PauseHomeButton", "button_blue", {600, 165}, {0, -250}, "HOME", 62, Call(c, &PauseController::OnHomeBtn));
    AddButton(p, "PauseGiveUpButton", "button_secondary", {600, 165}, {0, -430}, "GIVE UP", 62,
              Call(c, &PauseController::OnGiveUpBtn));
    return c;
}

ScreenController* BuildSecondChance(GameObject& root) {
    AddScreenCanvas(root);
    auto* c = root.AddComponent<PopupSecondChanceController>();
    GameObject* p = c->BuildPanel(root, "SecondChancePanel", {860, 900}, "Second Chance", {0, 40}).rect->gameObject;
    RectTransform* icon = Centered("SecondChanceIcon", p, {170, 170}, {0, 230});
    AddImage(icon, UiSprite("ads"));
    c->messageText = BodyText(p, "SecondChanceText", "", {740, 230}, {0, 20}, 54);
    // The offer has no OK button: Yes watches the video, No (late) takes the loss.
    ButtonParts yes = AddButton(p, "PopupYesButton", "button_primary", {560, 170}, {0, -200}, "YES " + Const::ADS_REWARD_EMOJI, 70,
                                Call(c, &PopupSecondChanceController::OnYesBtn));
    c->yesButton = yes.button;
    c->yesCaption = yes.caption;
    ButtonParts no = AddButton(p, "PopupNoButton", "button_grey", {360, 130}, {0, -350}, "NO", 56,
                               Call(c, &PopupSecondChanceController::OnNoBtn));
    // CoShowNoButton hides and shows the button through this reference, and OnNoBtn asks it
    // whether No is on show yet.
    c->noButton = no.button;
    c->noCaption = no.caption;
    return c;
}

ScreenController* BuildLose(GameObject& root) {
    AddScreenCanvas(root);
    AddBackdrop(root);
    auto* c = root.AddComponent<LoseController>();
    DialogPanel content = AddDialogPanel(&root, "LoseContent", {1080, 1800}, "", {0, 0}, "");
    c->content = content.anim;
    GameObject* g = content.rect->gameObject;

    // Everything moves together when the bonus row folds away.
    RectTransform* stack = Centered("LoseStack", g, {1080, 1800}, {0, 0});
    c->stack = stack;
    GameObject* st = stack->gameObject;
    RectTransform* banner = Centered("GameOverBanner", st, {640, 360}, {0, 690});
    AddBanner(banner, "game_over");

    // The card hangs from its top edge; what is on it is placed from that edge down, so the card
    // can shorten under it.
    RectTransform* card = Element("LosePanel", st, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {880, LoseController::kCardHeight}, {0, 490});
    AddImage(card, UiSprite("panel"), 64, 0.6f)->raycastTarget = true;
    c->card = card;
    GameObject* p = card->gameObject;
    // Places an element by the distance from the card's top edge down to the element's middle: the
    // score, 190 high at 200, covers 105 to 295. As the anchor is the top edge, these elements
    // stay put when the card is shortened from below.
    auto onCard = [p](const std::string& name, Vector2 size, float fromTop) {
        return Element(name, p, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, size, {0, -fromTop});
    };
    c->cardTitle = AddPanelTitle(p, "SCORE");
    RectTransform* score = onCard("LoseScore", {760, 190}, 200);
    Label* scoreLabel = AddLabel(score, "0", 170, kInk);
    scoreLabel->shadowColor = Color(0, 0, 0, 0.15f);
    scoreLabel->shadowOffset = {0, -6};
    c->scoreNumber = scoreLabel;

    RectTransform* best = onCard("LoseBest", {600, 80}, 340);
    Label* bestLabel = AddLabel(best, "", 56, Color::Hex(0xd98a0b), true);
    c->bestNumber = bestLabel;

    // A new best: a gold badge in place of the best line, popped in and breathing.
    RectTransform* badge = onCard("LoseNewBest", {620, 110}, 340);
    AddImage(badge, UiSprite("panel_dark"), 64, 1.1f);
    RectTransform* crown = Element("LoseNewBestCrown", badge->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {96, 96}, {70, 6});
    AddImage(crown, UiSprite("crown"))->preserveAspect = true;
    // The text stretches with the badge, and its negative size is taken off the badge's: 620 - 150
    // leaves 470, moved 50 to the right, so it spans 125 to 595. The crown ends at 118, so the two
    // do not touch.
    RectTransform* badgeText = Element("LoseNewBestText", badge->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-150, -16}, {50, 2});
    Shadow(AddText(badgeText, "NEW BEST!", 64, kGold), 0.35f);
    badge->gameObject->SetActive(false);
    c->newBestBadge = badge->gameObject;

    // The diamonds this game brought.
    RectTransform* gems = onCard("LoseDiamonds", {540, 150}, 510);
    AddImage(gems, UiSprite("panel_dark"), 64, 1.2f);
    AddImage(Element("LoseDiamondIcon", gems->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {120, 120}, {90, 4}), UiSprite("diamond"));
    // Works like the badge's text: 540 - 180 leaves 360, moved 60 to the right, so it spans 150 to
    // 510 and begins just where the icon ends.
    RectTransform* gemText = Element("LoseDiamondText", gems->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-180, -20}, {60, 0});
    Label* gemLabel = AddLabel(gemText, "0", 90, Color::White());
    Shadow(gemLabel);
    c->diamondNumber = gemLabel;

    ButtonParts bonus = AddButton(p, "LoseBonusButton", "button_secondary", {680, 170}, {0, 0}, "", 68,
                                  Call(c, &LoseController::OnDoubleDiamondBtn));
    RectTransform* bonusRect = bonus.button->GetComponent<RectTransform>();
    // AddButton measures from the card's middle, which shifts as the card shortens. Anchored to
    // the top edge instead, the button covers 635 to 805 from there, below the diamonds that end
    // at 585, as the lowest row and the one that can be cut away.
    bonusRect->anchorMin = bonusRect->anchorMax = {0.5f, 1};
    bonusRect->anchoredPosition = {0, -720};
    c->doubleDiamondBtn = bonus.button;
    c->doubleDiamondBtnText = bonus.caption;

    // The shop, where the diamonds of this game can be spent.
    AddRoundButton(g, "LoseShopButton", "shop", 150, {1, 1}, {-115, -115}, Call(c, &LoseController::OnShopBtn));

    // The row belongs to the stack and not to the card, so the fold has to move it separately. Its
    // height here must equal what FoldBonusRow gives for 0, or the row would jump when the fold
    // begins.
    RectTransform* lower = Centered("LoseButtons", st, {1080, 400}, {0, kLowerButtonsY});
    c->lowerButtons = lower;
    GameObject* lo = lower->gameObject;
    ButtonParts newGame = AddButton(lo, "LoseNewGameButton", "button_primary", {680, 180}, {0, 90}, "NEW GAME", 74,
                                    Call(c, &LoseController::OnNewGameBtn));
    FocusFirst(*newGame.button->gameObject);
    ButtonParts noThanks = AddButton(lo, "LoseNoThanksButton", "button_grey", {440, 130}, {0, -90}, "No thanks", 54,
                                     Call(c, &LoseController::OnHomeBtn));
    c->noThanksBtn = noThanks.button;
    ButtonParts home = AddButton(lo, "LoseHomeButton", "button_blue", {440, 130}, {0, -90}, "HOME", 56, Call(c, &LoseController::OnHomeBtn));
    home.button->gameObject->SetActive(false);  // offered once the bonus is taken; "No thanks" leads home before that
    c->homeBtn = home.button;
    // REVIEW keeps this place for good; PlaceReviewBeside only shows or hides it and moves its
    // neighbours.
    c->reviewBtn = AddButton(lo, "ReviewButton", "button_blue", {440, 130}, {-kBesideReview, -90}, kReviewCaption, 54,
                             Call(c, &LoseController::OnReviewBtn))
                       .button;
    return c;
}

ScreenController* BuildWinDialog(GameObject& root) {
    AddScreenCanvas(root);
    auto* c = root.AddComponent<WinDialogController>();
    GameObject* g = c->BuildPanel(root, "WinPanel", {900, 1160}, "", {0, 0}, "").rect->gameObject;
    // The lettered banner crowns the card; the card's own band names the level.
    RectTransform* banner = Centered("LevelCompleteBanner", g, {860, 320}, {0, 410});
    AddBanner(banner, "level_complete");
    // At -170 and 800 high the card spans 230 down to -570. The banner above spans 570 to 250, so
    // 20 stay free between them, and both fit a panel that reaches 580 each way.
    RectTransform* card = Centered("WinCard", g, {860, 800}, {0, -170});
    AddImage(card, UiSprite("panel"), 64, 0.6f)->raycastTarget = true;
    GameObject* p = card->gameObject;
    c->levelTitle = AddPanelTitle(p, "");

    Localize(BodyText(p, "WinScoreCaption", "", {600, 70}, {0, 230}, 50), "SCORE");
    RectTransform* score = Centered("WinScore", p, {700, 170}, {0, 120});
    Label* scoreLabel = AddLabel(score, "0", 150, kInk);
    scoreLabel->shadowColor = Color(0, 0, 0, 0.15f);
    scoreLabel->shadowOffset = {0, -6};
    c->scoreNumber = scoreLabel;

    // The diamonds the level brought.
    RectTransform* gems = Centered("WinDiamonds", p, {460, 130}, {0, -60});
    AddImage(gems, UiSprite("panel_dark"), 64, 1.2f);
    AddImage(Element("WinDiamondIcon", gems->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {104, 104}, {80, 4}),
             UiSprite("diamond"))
        ->preserveAspect = true;
    // Here 460 - 170 leaves 290, moved 55 to the right: the text spans 140 to 430, clear of the
    // icon that ends at 132.
    RectTransform* gemText = Element("WinDiamondText", gems->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-170, -20}, {55, 0});
    Label* gemLabel = AddLabel(gemText, "+0", 80, Color::White());
    Shadow(gemLabel);
    c->diamondNumber = gemLabel;

    AddButton(p, "WinNextButton", "button_primary", {600, 170}, {0, -255}, "NEXT LEVEL", 70,
              Call(c, &WinDialogController::OnClick));
    return c;
}

ScreenController* BuildResultLevel(GameObject& root) {
    AddScreenCanvas(root);
    AddBackdrop(root);
    auto* c = root.AddComponent<ResultLevelController>();
    DialogPanel content = AddDialogPanel(&root, "ResultContent", {1080, 1800}, "", {0, 0}, "");
    c->content = content.anim;
    GameObject* g = content.rect->gameObject;
    RectTransform* title = Centered("ResultTitle", g, {960, 200}, {0, 560});
    Label* titleLabel = AddLabel(title, "", 140, kGold);
    titleLabel->shadowColor = Color::Hex(0x7a4300);
    titleLabel->shadowOffset = {0, -8};
    c->title = titleLabel;
    RectTransform* icon = Centered("ResultIcon", g, {460, 460}, {0, 160});
    Image* crown = AddImage(icon, UiSprite("crown"));
    crown->preserveAspect = true;
    c->winIcon = crown;
    // Built at the same place and size as RETRY; OnActive leaves just one of the two active.
    c->nextBtn = AddButton(g, "ResultNextButton", "button_primary", {680, 180}, {0, -300}, "NEXT LEVEL", 74,
                           Call(c, &ResultLevelController::OnNextBtn)).button;
    FocusFirst(*c->nextBtn->gameObject);
    // Retry plays the profile's current level, which a loss left unchanged.
    c->retryBtn = AddButton(g, "ResultRetryButton", "button_primary", {680, 180}, {0, -300}, "RETRY", 74,
                            Call(c, &ResultLevelController::OnNextBtn)).button;
    FocusFirst(*c->retryBtn->gameObject);
    c->homeBtn = AddButton(g, "ResultHomeButton", "button_blue", {440, 140}, {0, -500}, "HOME", 60,
                           Call(c, &ResultLevelController::OnHomeBtn))
                     .button;
    c->reviewBtn = AddButton(g, "ReviewButton", "button_blue", {440, 140}, {-kBesideReview, -500}, kReviewCaption, 56,
                             Call(c, &ResultLevelController::OnReviewBtn))
                       .button;
    return c;
}

// Reports the loss screen as the player sees it, or null when that screen is not up. The texts are
// read from the labels, so they are in the current language, and a missing label gives an empty
// string.
Json LoseDump() {
    LoseController* lose = ScreenManager::Instance().FindController<LoseController>();
    if (!lose) return nullptr;
    // Asks about the whole hierarchy, so a button under a hidden parent counts as not shown, and
    // so does one that was never set.
    auto shown = [](const Ref<Button>& b) { return b && b->gameObject->ActiveInHierarchy(); };
    return Json{{"score", lose->scoreNumber ? lose->scoreNumber->text : ""},
                {"diamonds", lose->diamondNumber ? lose->diamondNumber->text : ""},
                {"bonusText", lose->doubleDiamondBtnText ? lose->doubleDiamondBtnText->text : ""},
                {"gemsAcquired", lose->gemsAcquired},
                {"gotNoGem", lose->gotNoGem},
                {"watchedBonusAd", lose->watchedBonusAd},
                {"newBest", lose->newBest},
                {"bonusShown", shown(lose->doubleDiamondBtn)},
                {"noThanksShown", shown(lose->noThanksBtn)},
                {"homeShown", shown(lose->homeBtn)},
                {"reviewShown", shown(lose->reviewBtn)}};
}

// What the level-complete dialog shows.
Json WinDump() {
    WinDialogController* win = ScreenManager::Instance().FindController<WinDialogController>();
    if (!win) return nullptr;
    auto text = [](const Ref<Label>& l) { return l ? l->text : std::string(); };
    return Json{{"title", text(win->levelTitle)}, {"score", text(win->scoreNumber)}, {"diamonds", text(win->diamondNumber)}};
}

}  // namespace

// The scene names are the ones Load and Add are called with, so a renamed scene has to change at
// its callers too.
void RegisterGameScreens() {
    ScreenManager::RegisterScene("Pause", BuildPause);
    ScreenManager::RegisterScene("PopupSecondChance", BuildSecondChance);
    ScreenManager::RegisterScene("Lose", BuildLose);
    ScreenManager::RegisterScene("WinDialog", BuildWinDialog);
    ScreenManager::RegisterScene("ResultLevel", BuildResultLevel);
    // ResultLevelController::OnActive converts a script's JSON without testing it, and relies on
    // this check having been made first.
    ScriptRegistry::AddSceneDataCheck("ResultLevel", MappingError<ResultLevelSceneData>);
    // The names are those written in the sprite tags of the captions above, such as the trophy
    // before BEST, and must match them.
    SpriteAtlas::Register("trophy", Sprite(UiSprite("trophy")));
    SpriteAtlas::Register("review", Sprite(UiSprite("review")));
    RegisterReviewScreen();
    RegisterScoreFeedbackPrefabs();
    ScriptRegistry::AddDumpSection("lose", LoseDump);
    ScriptRegistry::AddDumpSection("win", WinDump);
}

}  // namespace bf
