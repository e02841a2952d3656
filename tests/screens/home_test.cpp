// Home: new and continued games, the back key, and the settings screen it opens.
#include <gtest/gtest.h>

#include "platform/render/motion.h"
#include "platform/services/speech.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/locate.h"
#include "play/game_block_controller.h"
#include "profile/user.h"
#include "screens/home_controller.h"
#include "services/audio/audio_manager.h"
#include "services/audio/audio_setting.h"
#include "tests/screens/shell_fixture.h"

namespace bf::test {
namespace {

class HomeTest : public ShellTest {
protected:
    void OpenHome() {
        Run(R"({"open": "Home"})");
        Advance(1.5);
    }
    GameSceneData Opened() {
        EXPECT_EQ(Screens(), std::vector<std::string>{"GameBlock"});
        return GameBlockController::instance ? GameBlockController::instance->m_SceneData : GameSceneData();
    }
};

TEST_F(HomeTest, ArcadeStartsANewGameOrContinuesTheUnfinishedOne) {
    OpenHome();
    EXPECT_EQ(runtime.FindActiveObject("ContinueButton"), nullptr);  // nothing to continue yet
    Click("ArcadeButton");
    Advance(0.5);
    GameSceneData fresh = Opened();
    EXPECT_FALSE(fresh.isContinue);
    EXPECT_EQ(fresh.gameMode, GameMode::Arcade);
    EXPECT_EQ(User::data().game_mode_current, GameMode::Arcade);

    LeaveUnfinishedArcadeGame();
    OpenHome();
    EXPECT_NE(runtime.FindActiveObject("ContinueButton"), nullptr);
    Click("ArcadeButton");
    Advance(0.5);
    EXPECT_TRUE(Opened().isContinue);
    EXPECT_EQ(GameBlockController::instance->Score(), 1);  // the same game, restored

    // The game's own screens call Home's StartGame too (the win flow's next level).
    OpenHome();
    HomeController::StartGame(GameMode::Level);
    Advance(0.5);
    EXPECT_FALSE(Opened().isContinue);
    EXPECT_EQ(User::data().game_mode_current, GameMode::Level);
}

// The buttons pop in with the screen, and one takes a tap anywhere in its place from the first
// frame it shows, while it is still growing: the first tap of a session is not lost.
TEST_F(HomeTest, AButtonTakesATapAsSoonAsItShows) {
    Run(R"({"open": "Home"})");
    GameObject* arcade = nullptr;
    double opened = 0;
    for (; opened < 1 && !(arcade && arcade->transform.localScale.x > 0.05f); opened += 1 / 60.0) {
        runtime.Step(1 / 60.f);
        arcade = runtime.FindActiveObject("ArcadeButton");
    }
    ASSERT_NE(arcade, nullptr);
    EXPECT_LT(opened, 0.3);
    const float scale = arcade->transform.localScale.x;
    ASSERT_LT(scale, 0.5f);  // still popping in
    Rect drawn;
    ASSERT_TRUE(ScreenRectOf(*arcade, drawn));
    // Near the right end of where the button stands, well outside what is drawn yet.
    const float x = drawn.x + drawn.width * 0.5f + 0.4f * drawn.width / scale, y = drawn.y + drawn.height * 0.5f;
    Run(R"({"tap": {"screen": [)" + std::to_string(x) + "," + std::to_string(y) + "]}}");
    Advance(0.6);
    EXPECT_EQ(Screens(), std::vector<std::string>{"GameBlock"});
}

TEST_F(HomeTest, ContinueButtonContinuesTheCurrentMode) {
    LeaveUnfinishedArcadeGame();
    OpenHome();
    Click("ContinueButton");
    Advance(0.5);
    GameSceneData data = Opened();
    EXPECT_TRUE(data.isContinue);
    EXPECT_EQ(data.gameMode, GameMode::Arcade);
}

TEST_F(HomeTest, BackKeySendsTheAppToTheBackgroundAndStays) {
    OpenHome();
    ScreenManager::Instance().HandleBackKey();
    Advance(0.5);
    EXPECT_EQ(Requests("moveToBackground").size(), 1u);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Home"});
}

TEST_F(HomeTest, DebugLoadLevelRefusesTextThatIsNotANumber) {
    OpenHome();
    auto* home = dynamic_cast<HomeController*>(ScreenManager::TopController());
    ASSERT_NE(home, nullptr);
    for (const char* bad : {"", "12a", "level 3", " 4"}) EXPECT_FALSE(home->DebugLoadLevel(bad)) << bad;
    Advance(0.5);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Home"});
    EXPECT_TRUE(home->DebugLoadLevel("12"));
    Advance(0.5);
    EXPECT_EQ(Opened().gameMode, GameMode::Level);
    EXPECT_EQ(User::data().game_level, 12);
}

TEST_F(HomeTest, SettingsSaveTheVolumesAndGoBackWhereTheyCameFrom) {
    OpenHome();
    AudioManager::SetSfxVolume(0);  // muted before the screen opens
    Click("SettingButton");
    Advance(1);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Setting"});
    GameObject* music = runtime.FindActiveObject("SettingMusicSlider");
    ASSERT_NE(music, nullptr);
    // At zero a row looks muted; any volume above brings its icon back.
    auto* musicRow = music->GetComponent<AudioSetting>();
    EXPECT_FALSE(musicRow->ShowsMuted());
    music->GetComponent<Slider>()->SetValue(0);
    EXPECT_TRUE(musicRow->ShowsMuted());
    EXPECT_EQ(musicRow->icon->sprite.path, "Sprites/UI/music_off.svg");
    EXPECT_TRUE(runtime.FindActiveObject("SettingSoundSlider")->GetComponent<AudioSetting>()->ShowsMuted());
    // A tap on the icon turns a muted row up to full, and a second one mutes it again.
    Click("SettingMusicSliderIcon");
    EXPECT_FLOAT_EQ(music->GetComponent<Slider>()->value, 1);
    EXPECT_FALSE(musicRow->ShowsMuted());
    Click("SettingMusicSliderIcon");
    EXPECT_TRUE(musicRow->ShowsMuted());
    music->GetComponent<Slider>()->SetValue(0.25f);
    EXPECT_FALSE(musicRow->ShowsMuted());
    EXPECT_FLOAT_EQ(AudioManager::BgmVolume(), 0.25f);
    EXPECT_FALSE(PlayerPrefs::HasKey(AudioManager::PREF_BGM_VOLUME));  // only leaving stores it
    ScreenManager::Instance().HandleBackKey();
    Advance(1);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Home"});
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(AudioManager::PREF_BGM_VOLUME, 1), 0.25f);

    // Pushed as a dialog (from the pause screen), it closes itself.
    Run(R"({"add": "Setting"})");
    Advance(1);
    Click("SettingBackButton");
    Advance(1);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Home"});
}

// The accessibility switches: a tap on a row flips its switch and stores it in the profile at
// once; Settings opened again shows what was chosen.
TEST_F(HomeTest, SettingsSwitchesAreStoredInTheProfileAtOnce) {
    OpenHome();
    Click("SettingButton");
    Advance(1);
    auto tap = [&](const std::string& row) { Run(R"({"tap": {"object": ")" + row + R"("}})"); };
    for (const char* row : {"SettingLeftHanded", "SettingLargerPieces", "SettingReducedMotion"}) tap(row);
    const Json stored = Json::parse(PlayerPrefs::GetString(User::kPrefKey))["preferences"];
    EXPECT_EQ(stored["left_handed"], true);
    EXPECT_EQ(stored["larger_pieces"], true);
    EXPECT_EQ(stored["reduced_motion"], true);
    EXPECT_TRUE(Motion::Reduced());
    ScreenManager::Instance().HandleBackKey();
    Advance(1);
    Click("SettingButton");
    Advance(1);
    for (const char* row : {"SettingLeftHanded", "SettingLargerPieces", "SettingReducedMotion"})
        EXPECT_TRUE(runtime.FindActiveObject(row)->GetComponent<Toggle>()->isOn) << row;
    tap("SettingReducedMotion");
    EXPECT_FALSE(Motion::Reduced());
}

// A desktop without speech-dispatcher: the spoken board's line says so instead of what it does.
TEST_F(HomeTest, SettingsSayPlainlyWhenNoVoiceCanBeHeard) {
    Speech::Start(false);
    Speech::program = "brightfold-no-such-speaker";
    Run(R"({"open": "Setting", "data": {"previousScene": "Home"}})");
    Advance(1);
    EXPECT_EQ(runtime.FindActiveObject("SettingSpokenBoardHint")->GetComponent<Label>()->text,
              "Speech needs speech-dispatcher, which is not installed.");
    Speech::Start(true);
    Speech::program = "spd-say";
}

}  // namespace
}  // namespace bf::test
