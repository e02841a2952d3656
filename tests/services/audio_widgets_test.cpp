/*
 * Checks the two components that connect the user interface to the audio manager: the volume
 * slider and the button tap sound. Each test builds a small object, steps the runtime once so that
 * its components can start, then acts as the player would by moving a slider or clicking. The
 * results are read from the audio sources, the recording backend and the preference store of the
 * shared audio fixture.
 */
#include <gtest/gtest.h>

#include "services/audio/audio_setting.h"
#include "services/audio/button_audio.h"
#include "tests/services/audio_fixture.h"

namespace bf {
namespace {

using test::AudioManagerTest;

GameObject* MakeVolumeSlider(bool sfx, bool bgm) {
    GameObject* obj = CreateGameObject("VolumeSlider");
    obj->SetActive(false);  // built whole, as a prefab is, so Start finds the slider
    obj->AddComponent<Slider>();
    auto* setting = obj->AddComponent<AudioSetting>();
    setting->isControlSfx = sfx;
    setting->isControlBgm = bgm;
    obj->SetActive(true);
    return obj;
}

TEST_F(AudioManagerTest, SlidersShowTheVolumesAndSetThemWithoutSaving) {
    // Written before anything asks for a volume. The fixture left the volumes unread, so the first
    // play picks up 0.6 and 0.7; after a first read these writes would go unnoticed.
    PlayerPrefs::SetFloat("BGM_VOLUME", 0.6f);
    PlayerPrefs::SetFloat("SFX_VOLUME", 0.7f);
    audio->PlayBgm("Mainbackground2", 0.5f);
    audio->PlaySfx("Boom");
    Slider* music = MakeVolumeSlider(false, true)->GetComponent<Slider>();
    Slider* effects = MakeVolumeSlider(true, false)->GetComponent<Slider>();
    Slider* neither = MakeVolumeSlider(false, false)->GetComponent<Slider>();
    runtime.Step(0.016f);
    EXPECT_FLOAT_EQ(music->value, 0.6f);
    EXPECT_FLOAT_EQ(effects->value, 0.7f);
    // A slider with neither flag set does not listen to its own changes, so moving it cannot alter
    // a volume.
    EXPECT_EQ(neither->onValueChanged.Count(), 0u);

    music->SetValue(0.2f);
    effects->SetValue(0.4f);
    EXPECT_FLOAT_EQ(AudioManager::BgmVolume(), 0.2f);
    EXPECT_FLOAT_EQ(AudioManager::SfxVolume(), 0.4f);
    // The music was started at scale 0.5, so 0.2 x 0.5 = 0.1.
    EXPECT_FLOAT_EQ(Music().Volume(), 0.1f);   // the music is quieter at once
    EXPECT_FLOAT_EQ(Sfx().Volume(), 0.7f);     // the effect already playing is not
    // The store still holds the old value after the slider has moved. It changes with the Save
    // below.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("BGM_VOLUME"), 0.6f);
    AudioManager::Save();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("BGM_VOLUME"), 0.2f);
}

TEST_F(AudioManagerTest, ButtonsTapOnlyWhenTheAudioManagerExists) {
    GameObject* obj = CreateGameObject("Button");
    obj->SetActive(false);
    auto* button = obj->AddComponent<Button>();
    obj->AddComponent<ButtonAudio>();
    obj->SetActive(true);
    runtime.Step(0.016f);
    button->Click();
    ASSERT_EQ(backend->TotalPlays(), 1u);
    EXPECT_EQ(backend->Plays().back().clip, "sfx_button_tap");
    EXPECT_TRUE(backend->Plays().back().oneShot);

    DestroyImmediate(audio->gameObject);
    // The click must go by the existing instance. Asking for one through Instance would create a
    // new manager, and the null check below would fail.
    button->Click();
    EXPECT_EQ(AudioManager::instance, nullptr);
    EXPECT_EQ(backend->TotalPlays(), 1u);

    // A ButtonAudio without a button does nothing.
    CreateGameObject("Plain")->AddComponent<ButtonAudio>();
    runtime.Step(0.016f);
}

}  // namespace
}  // namespace bf
