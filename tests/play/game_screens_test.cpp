// The pause and end-of-game screens and the game screen's feedback, on a live game screen.
#include <gtest/gtest.h>

#include <optional>

#include "app/game_setup.h"
#include "app/script_runner.h"
#include "core/game_links.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/recording_backend.h"
#include "platform/pool/object_pool.h"
#include "platform/services/house_ads.h"
#include "platform/services/os.h"
#include "platform/services/remote_values.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings.h"
#include "platform/ui/locate.h"
#include "play/end_screens.h"
#include "play/game_block_controller.h"
#include "play/game_hud.h"
#include "shop/item_acquire.h"
#include "play/result_level_data.h"
#include "play/score_feedback.h"
#include "profile/game_save.h"
#include "profile/item_catalogue.h"
#include "profile/user.h"
#include "services/ads/ads_manager.h"
#include "services/ads/custom_mediation.h"
#include "services/analytics/services_setup.h"
#include "services/localisation/localizes.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

// A fixture that opens a live "GameBlock" screen for each test. The tests drive it with JSON
// script lines or direct calls to controllers, move the clock on, then read back the screen stack,
// labels, save, logged events and played sounds. Screens open and close over time, so most checks
// come after an advance, and a check placed before one shows what has not happened yet. Event and
// sound counts are running totals, so a repeated step must be compared with an earlier count or
// with the total so far.
class GameScreensTest : public test::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        RegisterGameScreens();
        OpenGame();
    }
    // The time scale is static and one test stops it, so it goes back to 1 before the base class
    // takes the game down.
    void TearDown() override {
        Time::SetTimeScale(1);
        GameScreenTest::TearDown();
    }

    // The name is pasted into the JSON as it stands, so it must hold no quote or backslash.
    void Tap(const std::string& name) { Run(R"({"tap": {"object": ")" + name + R"("}})"); }
    // An object that is switched off and one that does not exist both read as not shown, so a
    // misspelt name would pass an EXPECT_FALSE. Where it matters, check the same name as shown at
    // another moment.
    bool Shown(const std::string& name) { return runtime.FindActiveObject(name) != nullptr; }
    std::vector<std::string> Screens() { return ScreenManager::Instance().SceneNames(); }
    // Null when the controller on top is of another type, so a null check on the result also
    // checks which screen is in front.
    template <class T>
    T* Top() { return dynamic_cast<T*>(ScreenManager::TopController()); }
    int Events(const std::string& name) const { return Recorded("event", name); }
    // Tests one flag of the state, so other flags may be set beside it; the loss checks compare
    // the whole state with Lost instead.
    bool Playing() const { return HasFlag(GameBlockController::instance->gameState, GameState::Playing); }
};

// Settings over the pause screen: a language chosen in the list shows at once on every screen
// still open, and is kept.
TEST_F(GameScreensTest, ALanguageChosenInSettingsSwitchesEveryShownTextAtOnce) {
    // A missing object or label gives "(none)", so a wrong name fails as a readable mismatch
    // instead of a null dereference.
    auto text = [this](const std::string& name) {
        GameObject* obj = runtime.FindActiveObject(name);
        return obj && obj->GetComponent<Label>() ? obj->GetComponent<Label>()->text : std::string("(none)");
    };
    Tap("PauseButton");
    runtime.Advance(1);
    Tap("PauseSettingButton");
    runtime.Advance(1);
    // The pause screen lies under the settings here, yet its label is still found: covered screens
    // stay active, which the language checks below depend on.
    EXPECT_EQ(text("PauseResumeButtonText"), "RESUME");
    EXPECT_EQ(text("SettingLanguageButtonText"), "English");
    Tap("SettingLanguageButton");
    runtime.Advance(0.2);
    ASSERT_TRUE(Shown("LanguageList"));
    EXPECT_TRUE(Shown("LanguageEnglishCheck"));
    EXPECT_FALSE(Shown("LanguageJapaneseCheck"));
    // The back key closes the list, not the screen.
    ScreenManager::Instance().HandleBackKey();
    runtime.Advance(0.2);
    EXPECT_FALSE(Shown("LanguageList"));
    // The names run from the bottom of the stack to the top, so the last one is the screen in
    // front.
    EXPECT_EQ(Screens(), (std::vector<std::string>{"GameBlock", "Pause", "Setting"}));

    Tap("SettingLanguageButton");
    runtime.Advance(0.2);
    Tap("LanguageJapanese");
    runtime.Advance(0.2);
    EXPECT_FALSE(Shown("LanguageList"));
    EXPECT_EQ(PlayerPrefs::GetString(Localizes::PREF_LANGUAGE), "Japanese");
    EXPECT_EQ(text("SettingPanelTitle"), "設定");
    EXPECT_EQ(text("SettingLanguageButtonText"), "日本語");
    // This label and the score line belong to the pause screen, which has not been reopened since
    // the choice, so they can only be right if open labels are rewritten in place.
    EXPECT_EQ(text("PauseResumeButtonText"), "再開");
    EXPECT_EQ(text("PauseScore"), "スコア <b>0</b>");
    // rfind with position 0 finds the word only at the very start, so this is a "starts with"
    // check that leaves the version after it free.
    EXPECT_EQ(text("SettingVersionText").rfind("バージョン", 0), 0u) << text("SettingVersionText");
    Tap("SettingLanguageButton");
    runtime.Advance(0.2);
    EXPECT_TRUE(Shown("LanguageJapaneseCheck"));
    EXPECT_FALSE(Shown("LanguageEnglishCheck"));
}

TEST_F(GameScreensTest, TheLoseBannerIsLetteredInVietnameseAndEnglish) {
    // The element type is deduced from the first entry, which is why only that one spells out
    // std::pair. Japanese stands for a language without a banner of its own: it gets the picture
    // with no language suffix.
    for (auto [language, picture] : {std::pair{"Vietnamese", "Sprites/UI/game_over_vi.svg"}, {"Japanese", "Sprites/UI/game_over.svg"}}) {
        Localizes::SetLanguage(language);
        Run(R"({"open": "Lose"})");
        runtime.Advance(0.5);
        GameObject* banner = runtime.FindActiveObject("GameOverBanner");
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->GetComponent<Image>()->sprite.path, picture) << language;
    }
}

TEST_F(GameScreensTest, PauseButtonPausesAndResumeSetsPlayingAgain) {
    Tap("PauseButton");
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Screens(), (std::vector<std::string>{"GameBlock", "Pause"}));
    EXPECT_FALSE(Playing());
    // A second pause while paused must not flip the state back on.
    PauseGameFromHud();
    EXPECT_FALSE(Playing());

    Tap("PauseResumeButton");
    EXPECT_FALSE(Playing());  // the game resumes once the dialog has gone
    // The click is logged at the tap, while the state waits for the dialog to close.
    EXPECT_EQ(Events("Playgame_Pausedialog_Resume_Clicked"), 1);
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Screens(), std::vector<std::string>{"GameBlock"});
    EXPECT_TRUE(Playing());
    // The back key on the dialog resumes too.
    controller->OnKeyBack();
    Run(R"({"advance": 0.5})");
    // This press goes to the dialog now in front, whereas the direct OnKeyBack call above went to
    // the game and opened that dialog.
    Run(R"({"back": true})");
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(Screens(), std::vector<std::string>{"GameBlock"});
    EXPECT_TRUE(Playing());
}

// "Popup" as the give-up confirmation reaches it: by name, with its record.
struct RecordedPopup : ScreenController {
    // Static, because the scene factory creates the controller and the screen is closed before the
    // test uses the record. Empty means that no popup has arrived since the last reset.
    static inline std::optional<PopupData> last;
    std::string SceneName() const override { return "Popup"; }
    void OnActive(const std::any& data) override {
        // The pointer form of any_cast gives null for another type instead of throwing, so wrong
        // data leaves the record empty and the has_value check reports it.
        if (auto* popup = std::any_cast<PopupData>(&data)) last = *popup;
    }
};

TEST_F(GameScreensTest, GiveUpAsksFirstThenLosesAtOnceOrResumes) {
    ScreenManager::RegisterScene("Popup", [](GameObject& root) { return root.AddComponent<RecordedPopup>(); });
    // Declining must come first: it returns to the same running game, which the second round then
    // gives up. The events add up over both rounds, hence 1 and then 2.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        RecordedPopup::last.reset();
        Tap("PauseButton");
        Run(R"({"advance": 0.5})");
        Tap("PauseGiveUpButton");
        Run(R"({"advance": 0.5})");
        EXPECT_EQ(Screens(), (std::vector<std::string>{"GameBlock", "Popup"}));
        ASSERT_TRUE(RecordedPopup::last.has_value());
        EXPECT_EQ(RecordedPopup::last->type, PopupType::YES_NO);
        EXPECT_EQ(RecordedPopup::last->title, "NOTICE");
        EXPECT_EQ(RecordedPopup::last->text, "Do you want to give up?");
        EXPECT_FALSE(Playing());
        // The recorder has no buttons, so the script closes it and the test then calls the stored
        // action itself, in the order of dialog gone first, answer second.
        Run(R"({"close": true})");
        Run(R"({"advance": 0.1})");
        // The second chance is still there: a confirmed give-up skips it.
        ASSERT_TRUE(controller->CurrentSave()->CanReward(RewardAvailable::Type::SecondChance, 0));
        if (confirm) RecordedPopup::last->onOk();
        else RecordedPopup::last->onCancel();
        EXPECT_EQ(Events("Playgame_Giveupdialog_Show"), confirm ? 2 : 1);
        // Leaving the pause dialog by giving up logs the resume event as well, whichever answer
        // follows.
        EXPECT_EQ(Events("Playgame_Pausedialog_Resume_Clicked"), confirm ? 2 : 1);
        if (!confirm) {
            EXPECT_TRUE(Playing());
            EXPECT_EQ(Events("Playgame_Giveupdialog_No_Clicked"), 1);
            continue;
        }
        EXPECT_EQ(Events("Playgame_Giveupdialog_Yes_Clicked"), 1);
        EXPECT_EQ(controller->gameState, GameState::Lost);
        EXPECT_TRUE(controller->CurrentSave()->is_completed);
    }
    // The state is Lost at once, but the "Lose" screen replaces the game only after a delay, which
    // four seconds cover.
    Run(R"({"advance": 4})");
    EXPECT_EQ(Screens(), std::vector<std::string>{"Lose"});
}

TEST_F(GameScreensTest, SecondChanceNoButtonWaitsTwoSecondsOfRealTime) {
    // The offer the controller makes when no piece fits; a stopped game clock must not matter.
    Time::SetTimeScale(0);
    // With false the loss goes through the second-chance offer, and the reason given becomes the
    // first sentence of its message. Other tests pass true and arrive at "Lose" without an offer.
    controller->OnLose(false, "You have no possible moves.");
    Run(R"({"advance": 0.1})");
    auto* offer = Top<PopupSecondChanceController>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->title->text, "SECOND CHANCE");
    EXPECT_EQ(offer->messageText->text, "You have no possible moves. Watch a video for a Second Chance?");
    EXPECT_TRUE(Shown("PopupYesButton"));
    // 0.1 + 1.8 = 1.9 seconds since the offer, just short of the two-second wait; the 0.3 further
    // down makes 2.2, just past it.
    Run(R"({"advance": 1.8})");
    EXPECT_FALSE(Shown("PopupNoButton"));
    // The runner is called directly because this tap has to be refused: a non-empty answer means
    // the line failed.
    EXPECT_NE(runner.RunLine(R"({"tap": {"object": "PopupNoButton"}})"), "");
    offer->OnNoBtn();  // a press that reached it anyway does nothing
    Run(R"({"advance": 0.3})");
    EXPECT_EQ(Top<PopupSecondChanceController>(), offer);
    EXPECT_TRUE(Shown("PopupNoButton"));

    // No runs the record's cancel action (the loss) once the dialog has gone.
    Tap("PopupNoButton");
    EXPECT_NE(controller->gameState, GameState::Lost);
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(controller->gameState, GameState::Lost);
}

TEST_F(GameScreensTest, SecondChanceYesRunsTheOkActionAfterHiding) {
    int ok = 0, cancel = 0;
    ScreenManager::Add("PopupSecondChance", PopupData(PopupType::YES_NO, "Second Chance", "Go on?", [&] { ++ok; }, [&] { ++cancel; }));
    Run(R"({"advance": 0.5})");
    Tap("PopupYesButton");
    Tap("PopupYesButton");  // a second tap while it hides
    // The action waits until the dialog has gone. Were it to run at the tap, ok would already be 1
    // here, or 2 if both taps counted.
    EXPECT_EQ(ok, 0);
    Run(R"({"advance": 0.5})");
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 0);
    Run(R"({"back": true})");  // no dialog: the game's own pause
    Run(R"({"advance": 0.5})");
    Run(R"({"back": true})");
    Run(R"({"advance": 0.5})");

    // From a script the offer is a yes/no question too.
    Run(R"({"add": "PopupSecondChance", "data": {"text": "Go on?"}})");
    Run(R"({"advance": 0.5})");
    // The script's data names no popup type, so the Yes button with no OK button shows what the
    // screen falls back to.
    EXPECT_TRUE(Shown("PopupYesButton"));
    EXPECT_FALSE(Shown("PopupOkButton"));
}

// One round of the bonus: diamonds won in the game, the label on the button, the count on the
// screen afterwards, and what the profile gains.
struct BonusCase {
    int gems;
    const char* text;
    int shownAfter;
    int granted;
};

TEST_F(GameScreensTest, LoseShowsTheGameAndTheBonusAddsDiamondsOnce) {
    // The bonus doubles the diamonds but is worth at least 15. With 14 it gives 15, so 14 + 15 =
    // 29 is shown; 15 is the first value to be doubled, giving 30; 40 gives another 40, so 80.
    const BonusCase cases[] = {
        {14, "Get 15 <sprite=\"diamond\" index=0> <sprite=\"ads\" index=0>", 29, 15},
        {15, "x2 Diamond <sprite=\"diamond\" index=0> <sprite=\"ads\" index=0>", 30, 15},
        {40, "x2 Diamond <sprite=\"diamond\" index=0> <sprite=\"ads\" index=0>", 80, 40},
    };
    for (const BonusCase& c : cases) {
        SCOPED_TRACE(c.gems);
        Run(R"({"open": "GameBlock", "data": {"gameMode": 2, "isContinue": false}})");
        Run(R"({"advance": 0.1})");
        // The values go straight into the current save, which "Lose" reads as it opens. This must
        // come after the new game has started and before "Lose" is opened.
        GameSave* save = User::data().GetCurrentSave();
        save->score = 1234;
        save->gems_acquired = c.gems;
        // Taken before the bonus, since the profile keeps its diamonds from one round to the next
        // and only the gain can be checked.
        const int owned = User::data().gems_owned;
        Run(R"({"open": "Lose"})");
        Run(R"({"advance": 0.1})");
        Run(R"({"expect": {"lose.score": "1234", "lose.diamonds": ")" + std::to_string(c.gems) +
            R"(", "lose.bonusShown": true, "lose.noThanksShown": false, "lose.homeShown": false}})");
        auto* lose = Top<LoseController>();
        ASSERT_NE(lose, nullptr);
        EXPECT_EQ(lose->doubleDiamondBtnText->text, c.text);
        Run(R"({"advance": 2})");
        Run(R"({"expect": {"lose.noThanksShown": true}})");

        lose->ReceiveReward(false);  // declined: nothing changes
        EXPECT_EQ(User::data().gems_owned, owned);
        Run(R"({"expect": {"lose.bonusShown": true, "lose.watchedBonusAd": false}})");

        const char* event = c.gems < 15 ? "Lose_RewardDiamond_Bonus_Watched" : "Lose_RewardDiamond_Double_Watched";
        const int sent = Events(event);
        // The reward is reported twice on purpose: the second report must neither log the event
        // nor add diamonds again.
        lose->ReceiveReward(true);
        lose->ReceiveReward(true);
        EXPECT_EQ(Events(event), sent + 1);
        EXPECT_EQ(User::data().gems_owned, owned + c.granted);
        Run(R"({"advance": 0.5})");
        // The index -1 picks the last screen of the stack, the one in front. The acquire dialog
        // lies over "Lose", whose own values can still be read beneath it.
        Run(R"({"expect": {"lose.diamonds": ")" + std::to_string(c.shownAfter) +
            R"(", "lose.bonusShown": false, "lose.noThanksShown": false, "lose.homeShown": true, "screens.-1": "ItemAcquire"}})");
        auto* acquired = Top<ItemAcquireController>();
        ASSERT_NE(acquired, nullptr);
        EXPECT_EQ(acquired->Data().amount, c.granted);
        ASSERT_NE(acquired->Data().itemData, nullptr);
        EXPECT_EQ(acquired->Data().itemData->id, Const::ITEM_GEM_ID);
        EXPECT_EQ(acquired->label->text, "<color=#FFFE7A>Diamond</color> x" + std::to_string(c.granted));
        Tap("ItemAcquireOkButton");
        Run(R"({"advance": 0.5})");
        EXPECT_EQ(Screens(), std::vector<std::string>{"Lose"});
    }
    EXPECT_EQ(Plays("lose"), 3);
    // A new game starts from the screen, not continued.
    Tap("LoseNewGameButton");
    Run(R"({"advance": 0.1})");
    EXPECT_EQ(Screens(), std::vector<std::string>{"GameBlock"});
    EXPECT_EQ(GameBlockController::instance->Score(), 0);
}

// A best beaten is celebrated on "Lose" (a badge in place of the best line, stars, a brighter
// sound); a best only equalled is not; a continued game that already held the best still counts.
TEST_F(GameScreensTest, LoseCelebratesABestBeatenNotOneEqualled) {
    struct Case {
        int best, score;
        bool continued, celebrated;
    };
    // In turn: 11 beats 10; 10 only equals it; a first game without points has beaten nothing; a
    // continued game resumes at 30 with the best already at 30, and is celebrated although it adds
    // no points.
    for (const Case& c : {Case{10, 11, false, true}, Case{10, 10, false, false}, Case{0, 0, false, false}, Case{30, 30, true, true}}) {
        SCOPED_TRACE(c.score);
        // Set before the game opens, so that the score is measured against this best and not the
        // one left by the round before.
        User::data().highscore_arcade = c.best;
        Run(R"({"open": "GameBlock", "data": {"gameMode": 2, "isContinue": false}})");
        Run(R"({"advance": 0.1})");
        if (c.continued) {
            // The new game opened above provides a save to write the score into; opening again
            // with isContinue then resumes from that save.
            User::data().GetCurrentSave()->score = c.score;
            Run(R"({"open": "GameBlock", "data": {"gameMode": 2, "isContinue": true}})");
            Run(R"({"advance": 0.1})");
        } else {
            GameBlockController::instance->AddScore(c.score);
        }
        // Exactly one of the two sounds may play for each loss. Clearing sounds and earlier rounds
        // share these totals, so only the differences count.
        const int sighs = Plays("lose"), cheers = Plays(Const::SFX_CLEAR_3);
        GameBlockController::instance->OnLose(true, "");
        Run(R"({"advance": 4})");
        ASSERT_EQ(Screens(), std::vector<std::string>{"Lose"});
        Run(R"({"expect": {"lose.newBest": )" + std::string(c.celebrated ? "true" : "false") + "}}");
        EXPECT_EQ(Shown("LoseNewBest"), c.celebrated);
        EXPECT_EQ(Shown("LoseBest"), !c.celebrated);
        EXPECT_EQ(Plays(Const::SFX_CLEAR_3) - cheers, c.celebrated ? 1 : 0);
        EXPECT_EQ(Plays("lose") - sighs, c.celebrated ? 0 : 1);
    }
}

// Once the bonus is taken its row goes, and the card closes over it: the buttons keep their
// distance from the card, and nothing is left empty.
TEST_F(GameScreensTest, TheBonusRowFoldsAwayOnceTaken) {
    Run(R"({"open": "Lose"})");
    Run(R"({"advance": 0.5})");
    // Measures the card's height and the free space down to the button, in screen pixels, so one
    // lambda serves both before and after the fold.
    auto gap = [&] {
        Rect card, newGame;
        EXPECT_TRUE(ScreenRectOf(*runtime.FindActiveObject("LosePanel"), card));
        EXPECT_TRUE(ScreenRectOf(*runtime.FindActiveObject("LoseNewGameButton"), newGame));
        return std::pair{card.height, newGame.y - (card.y + card.height)};  // y down: the space below the card
    };
    const auto [heightBefore, gapBefore] = gap();
    Top<LoseController>()->ReceiveReward(true);
    Run(R"({"advance": 0.5})");
    // The acquire dialog opened by the reward is dismissed first, so that "Lose" is in front again
    // and settled when it is measured.
    Tap("ItemAcquireOkButton");
    Run(R"({"advance": 0.5})");
    const auto [heightAfter, gapAfter] = gap();
    // The rectangles are in pixels and the constants in canvas units. If the card were drawn at
    // half size, unit would be 0.5 and the card should lose half of kBonusRow in pixels.
    const float unit = heightBefore / LoseController::kCardHeight;  // pixels per canvas unit
    EXPECT_NEAR(heightBefore - heightAfter, LoseController::kBonusRow * unit, 1);
    EXPECT_NEAR(gapAfter, gapBefore, 1);
    EXPECT_FALSE(Shown("LoseBonusButton"));
}

// The whole path with nothing called by hand: the button asks for a video, the house ad plays and
// is closed, and the reward comes back to the screen. Network state is forced and the ad settings
// reset before the services start, so the result does not hang on the machine or on earlier tests.
TEST_F(GameScreensTest, LoseBonusVideoWatchedThroughTheAdServices) {
    Settings::Reload();
    RemoteValues::SetUrl("");
    Os::ForceNetworkReachable(true);
    CustomMediation::Reset();
    AdNetworkSetting::Reload();
    RegisterServicesScriptCommands();
    StartServices();
    // Only the video placement has an ad to give. It loads without delay and its reward is due
    // after one second, which keeps the loop below short.
    Run(R"({"ads": {"mobile": {"fill": false}, "video": {"fill": true, "loadDelay": 0, "closeEarly": false}, "rewardSeconds": 1}})");
    User::data().GetCurrentSave()->gems_acquired = 4;
    const int owned = User::data().gems_owned;
    Run(R"({"open": "Lose"})");
    Run(R"({"advance": 0.5})");
    Tap("LoseBonusButton");
    // At most 600 steps of 1/60, ten seconds, so a reward that never comes fails the test instead
    // of hanging it. The overlay is null until the ad is up, and it is closed on the first frame
    // its countdown is over. The loop ends as soon as the flag is set, while "Lose" is still the
    // top screen.
    for (int i = 0; i < 600 && !Top<LoseController>()->watchedBonusAd; ++i) {
        runtime.Step(1 / 60.f);
        if (HouseAdOverlay* o = HouseAds::Instance().Overlay(); o && o->CountdownOver()) HouseAds::Instance().TapClose();
    }
    auto* lose = Top<LoseController>();
    ASSERT_NE(lose, nullptr);
    EXPECT_TRUE(lose->watchedBonusAd);
    // Four diamonds are fewer than 15, so the fixed bonus applies: the profile gains 15 and the
    // screen shows 4 + 15 = 19.
    EXPECT_EQ(User::data().gems_owned, owned + 15);
    EXPECT_EQ(lose->diamondNumber->text, "19");
    // Lifts the forced network state, which is static and would otherwise carry over to later
    // tests.
    Os::ForceNetworkReachable(std::nullopt);
}

TEST_F(GameScreensTest, ScoreTextPicksItsComplimentAndShowsTheDiamonds) {
    struct Case {
        int number, gem, compliment;
        const char* gemText;
    };
    // 60 and 100 share the last compliment, so the index stops at 2 however high the score.
    // Picture files count from 1: index 1 is compliment_2. Without diamonds the gem text is empty,
    // not "+0".
    const Case cases[] = {{10, 0, 0, ""}, {30, 2, 1, "+2<sprite=\"diamond\" index=0>"}, {60, 0, 2, ""}, {100, 10, 2, "+10<sprite=\"diamond\" index=0>"}};
    const Prefab* prefab = Prefabs::Find(kPuzzleScoreTextPrefab);
    ASSERT_NE(prefab, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        auto* text = Pool::Spawn(*prefab, {}, 0)->GetComponent<PuzzleScoreText>();
        // -1 is not a score in the table, so it would show that the event never fired.
        int announced = -1;
        text->onSetupScore.Subscribe(this, [&](int n) { announced = n; });
        text->SetupScore({c.number, c.gem});
        EXPECT_EQ(PuzzleScoreText::ComplimentIndex(c.number), c.compliment);
        EXPECT_EQ(text->complimentSpriteRender->sprite.path, "Sprites/UI/compliment_" + std::to_string(c.compliment + 1) + ".svg");
        EXPECT_EQ(text->gemText->text, c.gemText);
        EXPECT_EQ(text->numberDisplay->Value(), c.number);
        EXPECT_EQ(announced, c.number);
        // The handler writes to a local of this round, while the pooled text lives on and can be
        // set up again, so it must be removed before the local goes.
        text->onSetupScore.UnsubscribeAll(this);
    }
    // In Vietnamese the compliment is lettered in Vietnamese.
    Localizes::SetLanguage("Vietnamese");
    auto* text = Pool::Spawn(*prefab, {}, 0)->GetComponent<PuzzleScoreText>();
    text->SetupScore({30, 0});
    EXPECT_EQ(text->complimentSpriteRender->sprite.path, "Sprites/UI/compliment_2_vi.svg");
    // Each text floats away and goes back to the pool on its own.
    Run(R"({"advance": 1.5})");
    // Four cases and the Vietnamese one. The clock stood still while they were spawned, so none
    // could be reused and five separate objects come back.
    EXPECT_EQ(runtime.Service<ObjectPool>().FreeCount(kPuzzleScoreTextPrefab), 5u);
}

TEST_F(GameScreensTest, FlyingDiamondsCatchTheCounterUpToTheProfile) {
    GemBoardIngame* counter = GemBoardIngame::instance;
    ASSERT_NE(counter, nullptr);
    const int before = User::data().gems_owned;
    EXPECT_EQ(counter->displayValue, before);
    // Two diamond blocks in one clear: two bursts.
    controller->OnGemAcquire(5, {0, 0, 0});
    controller->OnGemAcquire(3, {1, 1, 0});
    // The profile is credited at once; the counter on screen only follows as the diamonds arrive,
    // which is why it still lags 0.3 seconds later.
    EXPECT_EQ(User::data().gems_owned, before + 8);
    Run(R"({"advance": 0.3})");
    EXPECT_LT(counter->displayValue, before + 8);
    Run(R"({"advance": 2})");
    EXPECT_EQ(counter->displayValue, before + 8);
    // One sound for each diamond, 5 + 3, not one for each burst.
    EXPECT_EQ(Plays("earn diamond"), 8);
    EXPECT_EQ(runtime.Service<ObjectPool>().FreeCount(kGemFlyPrefab), 8u);  // both bursts fly at once, and all come back

    // Shown only after diamonds: hidden at once, back for a while after the next one.
    counter->SetShownOnlyWhenGetDiamond(true);
    EXPECT_FALSE(counter->IsShown());
    controller->OnGemAcquire(1, {0, 0, 0});
    EXPECT_TRUE(counter->IsShown());
    Run(R"({"advance": 2.5})");
    EXPECT_TRUE(counter->IsShown());
    // 2.5 + 0.7 = 3.2 seconds after the diamond, so the counter has to hide somewhere between 2.5
    // and 3.2. Its value must have caught up by then as well.
    Run(R"({"advance": 0.7})");
    EXPECT_FALSE(counter->IsShown());
    EXPECT_EQ(counter->displayValue, User::data().gems_owned);
}

// The menu's balance sits on a canvas of its own, away from the game's counter, and hears of the
// change through the profile alone.
TEST_F(GameScreensTest, MenuBalanceFollowsDiamondsAddedOutsideTheGame) {
    GameObject* canvas = CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GemBoard* board = BuildGemBoard(canvas, {0.5f, 0.5f}, {0, 0});
    Run(R"({"advance": 0.1})");
    User::AddGems(7);
    Run(R"({"advance": 1})");
    EXPECT_EQ(board->gemText->Value(), User::data().gems_owned);
    EXPECT_EQ(board->gemText->GetComponent<Label>()->text, std::to_string(User::data().gems_owned));
    // Destroyed at once, not at the end of a frame, so that the board is already gone when the
    // next diamond is added.
    DestroyImmediate(canvas);
    User::AddGems(1);  // an unsubscribed balance is not touched
}

TEST_F(GameScreensTest, WinDialogStartsTheNextLevelOnceAndResultLevelShowsTheOutcome) {
    int started = 0;
    ScreenManager::Add("WinDialog", PopupData(PopupType::OK, "", [&] { ++started; }, nullptr));
    Run(R"({"advance": 0.5})");
    Tap("WinNextButton");
    Tap("WinNextButton");
    Run(R"({"back": true})");
    // Two taps and a back press give a single start. The action here loads no screen, so the
    // dialog is still on top for the next check.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Screens().back(), "WinDialog");

    // The win comes first so that the lost result is left open for its retry button below. The win
    // round also has to stay silent for the "lose" sound to total 1.
    for (bool win : {true, false}) {
        ScreenManager::Load("ResultLevel", ResultLevelSceneData{win});
        Run(R"({"advance": 0.5})");
        auto* result = Top<ResultLevelController>();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->title->text, win ? "VICTORY" : "GAME OVER");
        EXPECT_EQ(Shown("ResultNextButton"), win);
        EXPECT_EQ(Shown("ResultRetryButton"), !win);
        EXPECT_EQ(result->winIcon->grayscale, win ? 0.f : 1.f);
    }
    EXPECT_EQ(Plays("lose"), 1);
    // Set to another mode first, so that finding Level afterwards proves the button changed it.
    User::data().game_mode_current = GameMode::Arcade;
    Tap("ResultRetryButton");  // Home's StartGame: a Level game
    EXPECT_EQ(User::data().game_mode_current, GameMode::Level);
}

TEST_F(GameScreensTest, AcquiredSkinShowsItsBlocksInPlaceOfTheIcon) {
    for (int id : {101, Const::ITEM_GEM_ID}) {
        SCOPED_TRACE(id);
        const bool skin = id == 101;
        // The dialog gets only an id, an amount and the skin flag, and has to look the item up
        // itself; the checks below read what it found through Data().
        ScreenManager::Add("ItemAcquire", Json{{"itemId", id}, {"amount", 1}, {"isSkinData", skin}});
        Run(R"({"advance": 0.7})");
        auto* dialog = Top<ItemAcquireController>();
        ASSERT_NE(dialog, nullptr);
        ItemIconDisplay* display = dialog->iconDisplay.Get();
        EXPECT_EQ(display->icon->gameObject->ActiveSelf(), !skin);
        EXPECT_EQ(dialog->playBtn->ActiveSelf(), skin);  // a new skin can be tried at once
        for (size_t i = 0; i < display->previewImages.size(); ++i) {
            EXPECT_EQ(display->previewImages[i]->gameObject->ActiveSelf(), skin);
            if (skin) {
                // itemData points to the common item type, so the cast also proves that the lookup
                // returned a skin. Preview i must show block sprite i, in the same order.
                const auto* data = dynamic_cast<const BlockSkinData*>(dialog->Data().itemData);
                ASSERT_NE(data, nullptr);
                EXPECT_EQ(display->previewImages[i]->sprite.path, data->blockSprites[i].path);
            }
        }
        if (!skin) {
            EXPECT_EQ(display->icon->sprite.path, "Sprites/UI/diamond.svg");
        }
        // A skin is named, not counted; a diamond is counted.
        EXPECT_EQ(dialog->label->text, skin ? "<color=#FFFE7A>Candy</color> skin" : "<color=#FFFE7A>Diamond</color> x1");
        Run(R"({"back": true})");
        Run(R"({"advance": 0.5})");
        EXPECT_EQ(Screens(), std::vector<std::string>{"GameBlock"});
    }
    // An unknown item is not shown as something else.
    Run(R"({"add": "ItemAcquire", "data": {"itemId": 9999}})");
    Run(R"({"advance": 0.7})");
    // With no item found for the id, the game is the only screen left once the dialog would have
    // been up.
    EXPECT_EQ(Screens(), std::vector<std::string>{"GameBlock"});
}

}  // namespace
}  // namespace bf
