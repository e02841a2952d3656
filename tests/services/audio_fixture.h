// The audio service tests' fixture: tiny clips under the three sound folders, a fresh
// preference store and a recording backend, so every test starts from an empty profile.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/audio/recording_backend.h"
#include "platform/runtime/log.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"
#include "services/audio/audio_manager.h"
#include "tests/platform/audio/wav_fixture.h"
#include "tests/support/test_support.h"

namespace bf::test {

// AudioManager::Instance() is made in SetUp; tests read its sources and the backend account.
class AudioManagerTest : public ::testing::Test {
protected:
    // The two folders come before `runtime`, so they are destroyed after it, and the files still
    // exist while the objects are torn down.
    TempDir content;
    TempDir prefs;
    std::vector<std::string> errors;
    Runtime runtime;
    AudioBackend* backend = nullptr;
    AudioManager* audio = nullptr;

    void SetUp() override {
        // Each length differs, so a test can tell from a length alone which clip it got.
        for (auto [folder, name, seconds] : {std::tuple{"Bgm", "Mainbackground2", 4.0f}, {"Bgm", "gameplay_01", 3.0f},
                                             {"Sfx", "BrokeGems", 0.5f}, {"Sfx", "Boom", 1.0f},
                                             {"Sfx", "sfx_button_tap", 0.1f}, {"Voice", "hello", 1.25f}})
            WriteWav(content / (std::string("Sounds/") + folder + "/" + name + ".wav"), seconds);
        Resources::SetRoot(content.Path());
        PlayerPrefs::Open(prefs.Path());
        // The volumes are static and would carry over from the test before. -1 marks them as
        // unread, so the next getter goes to the store opened just above.
        AudioManager::bgmVolume = AudioManager::sfxVolume = AudioManager::voiceVolume = -1;
        AudioManager::bgmVolumeScale = 1;
        backend = &AudioBackend::Use(std::make_unique<RecordingAudioBackend>());
        // Subscribed before the manager is made, so errors from its creation are collected too.
        Log::OnLine().Subscribe(this, [this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
        RegisterAudioPrefabs();
        audio = AudioManager::Instance();
        ASSERT_NE(audio, nullptr);
    }

    void TearDown() override {
        // The callback captures this fixture and must be gone before `errors` is destroyed.
        Log::OnLine().UnsubscribeAll(this);
        PlayerPrefs::Flush();
        Resources::SetRoot("");
    }

    // These three dereference without a check, so they are not for use once a test has destroyed
    // the audio object.
    AudioSource& Music() { return *audio->m_BgmSource; }
    AudioSource& Sfx() { return *audio->m_SfxSource; }
    AudioSource& Voice() { return *audio->m_VoiceSource; }

    // Matches by source name and returns copies: a snapshot that must be fetched again after each
    // change.
    std::vector<VoiceState> VoicesOf(const AudioSource& source) {
        std::vector<VoiceState> out;
        for (auto& v : backend->Voices())
            if (v.source == source.SourceName()) out.push_back(v);
        return out;
    }
};

}  // namespace bf::test
