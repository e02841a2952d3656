/*
 * Drives the audio layer from outside: clips are loaded, an AudioSource plays them, and the tests
 * read what the current AudioBackend reports. Most tests install a recording backend, so voices
 * and start times can be checked against a clock that moves just when runtime.Advance is called.
 * The SDL tests repeat the main path on a real mixer with a dummy driver and skip where none
 * opens. The current backend is shared static state, so the fixtures shut it down after each test,
 * and a clip's loaded data belongs to the backend it was loaded on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_length.h"
#include "platform/audio/recording_backend.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/storage/resources.h"
#include "tests/platform/audio/wav_fixture.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

using test::WavBytes;
using test::WriteWav;

struct ErrorLines {
    std::vector<std::string> lines;
    ErrorLines() {
        // The lambda captures this and is registered under this as its key, so the destructor has
        // to unsubscribe; otherwise later log lines would be pushed into a dead vector.
        Log::OnLine().Subscribe(this, [this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) lines.push_back(line);
        });
    }
    ~ErrorLines() { Log::OnLine().UnsubscribeAll(this); }
};

TEST(ClipLength, ReadsWavAndRefusesWhatIsNoSound) {
    struct Case {
        const char* what;
        std::string bytes;
        float seconds;  // < 0: refused
    };
    // The RIFF header takes 12 bytes and the format chunk 24, so cutting at 36 stops just before
    // the "data" tag.
    std::string noData = WavBytes(0.1f).substr(0, 36);  // header without the data chunk
    std::string openEnded = WavBytes(0.5f);
    // Offset 40 is the data size, right after the four-byte tag at 36. The length must then come
    // from the bytes really present: 22050 of them at 44100 bytes per second give 0.5 s.
    openEnded.replace(40, 4, "\xFF\xFF\xFF\xFF");  // a streaming writer's unknown size
    const Case cases[] = {
        {"mono 16-bit", WavBytes(0.75f, 22050, 1, 16), 0.75f},
        {"stereo 16-bit", WavBytes(1.5f, 44100, 2, 16), 1.5f},
        {"mono 8-bit", WavBytes(0.25f, 8000, 1, 8), 0.25f},
        {"open-ended data size", openEnded, 0.5f},
        {"empty", "", -1},
        {"text", "hello, not a sound", -1},
        {"no data chunk", noData, -1},
        {"cut-off format chunk", WavBytes(0.1f).substr(0, 24), -1},
        {"ogg of another codec", std::string("OggS\0\x02", 6) + std::string(21, '\0') + std::string(1, '\x01') + "\x1e" +
                                     std::string("\x7F" "FLAC") + std::string(25, '\0'), -1},
    };
    for (const Case& c : cases) {
        std::string error;
        auto seconds = ClipLengthFromBytes(c.bytes, &error);
        // A refusal has to come with an error text, not just an empty result.
        if (c.seconds < 0) {
            EXPECT_FALSE(seconds) << c.what;
            EXPECT_FALSE(error.empty()) << c.what;
        } else {
            ASSERT_TRUE(seconds) << c.what << ": " << error;
            // The fixture rounds to whole frames, so lengths are not exact: 0.75 s at 22050 Hz is
            // 16537.5 frames, written as 16538, which lasts 0.75002 s.
            EXPECT_NEAR(*seconds, c.seconds, 1e-3) << c.what;
        }
    }
}

class RecordingAudio : public ::testing::Test {
protected:
    // Members are built in this order, and it matters: the clips need dir to be written into, and
    // the backend is in place before they load.
    test::TempDir dir;
    Runtime runtime;
    // Use takes the backend by unique_ptr and returns a reference, so this pointer owns nothing
    // and must not be used after Shutdown.
    AudioBackend* backend = &AudioBackend::Use(std::make_unique<RecordingAudioBackend>());
    AudioClipPtr shortClip = AudioClip::LoadFile(WriteWav(dir / "short.wav", 0.5f), "short");
    AudioClipPtr longClip = AudioClip::LoadFile(WriteWav(dir / "long.wav", 2.0f), "long");

    // A destructor body runs before members are destroyed, so the backend goes while the clips and
    // the runtime still exist.
    ~RecordingAudio() override { AudioBackend::Shutdown(); }

    AudioSource* MakeSource(const char* name, bool stream = false) {
        auto* s = CreateGameObject(name)->AddComponent<AudioSource>();
        s->stream = stream;
        return s;
    }
};

// Times from the start: the clip would end at 2.0, the first one-shot at 0.5 and the second, begun
// at 0.25, at 0.75. The checks fall at 0.65, where one one-shot is left, at 1.15, where just the
// clip plays, and at 2.15, where nothing does.
TEST_F(RecordingAudio, OneShotsOverlapTheClipAndEndAfterTheirLength) {
    ASSERT_TRUE(shortClip && longClip);
    EXPECT_FLOAT_EQ(shortClip->Length(), 0.5f);
    AudioSource* sfx = MakeSource("Sfx");
    sfx->SetClip(longClip);
    sfx->Play();
    sfx->PlayOneShot(shortClip, 0.5f);
    runtime.Advance(0.25);
    sfx->PlayOneShot(shortClip, 1.0f);
    EXPECT_EQ(sfx->OneShotsPlaying(), 2);
    EXPECT_TRUE(sfx->IsClipPlaying());

    runtime.Advance(0.4);  // the first one-shot is over, the second is not
    EXPECT_EQ(sfx->OneShotsPlaying(), 1);
    runtime.Advance(0.5);
    EXPECT_EQ(sfx->OneShotsPlaying(), 0);
    EXPECT_TRUE(sfx->IsPlaying());
    runtime.Advance(1.0);
    EXPECT_FALSE(sfx->IsPlaying());

    // Plays is a history of starts in order, so the three entries are still there after the sounds
    // have ended.
    const auto& plays = backend->Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].source, "Sfx");
    EXPECT_EQ(plays[0].clip, "long");
    EXPECT_FALSE(plays[0].oneShot);
    EXPECT_EQ(plays[1].clip, "short");
    EXPECT_TRUE(plays[1].oneShot);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
    // Start times follow the runtime's clock, so the gap equals the 0.25 advanced between the two
    // one-shots.
    EXPECT_NEAR(plays[2].time - plays[1].time, 0.25, 1e-6);
}

TEST_F(RecordingAudio, VolumeAndPitchReachEverySoundOfTheSourceAtOnce) {
    AudioSource* sfx = MakeSource("Sfx");
    sfx->SetClip(longClip);
    sfx->Play();
    sfx->PlayOneShot(longClip, 0.5f);
    sfx->SetVolume(0.6f);
    sfx->SetPitch(1.5f);
    // A NaN must leave the old volume in place, or it would spread into each voice's product.
    sfx->SetVolume(std::nanf(""));  // ignored
    auto voices = backend->Voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.6f);
    // A one-shot's own volume is multiplied by its source's: 0.5 * 0.6 = 0.3. The clip's voice
    // comes first and carries the source volume alone.
    EXPECT_FLOAT_EQ(voices[1].volume, 0.3f);
    EXPECT_FLOAT_EQ(voices[1].pitch, 1.5f);
    // Volumes above 1 are clamped rather than refused, so 3.0 reads back as 1.0.
    sfx->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(sfx->Volume(), 1.0f);
}

// At the pause the clip is 0.25 into its 2.0 s and the one-shot has 0.25 left; the 10 s that
// follow count for neither. After the resume, 1.5 s more puts the clip at 1.75 with the one-shot
// over, and another 0.5 s passes the clip's end.
TEST_F(RecordingAudio, PauseHoldsThePlaceAndPlayResumesIt) {
    AudioSource* music = MakeSource("Music", true);
    music->SetClip(longClip);
    music->Play();
    music->PlayOneShot(shortClip);
    runtime.Advance(0.25);
    music->Pause();
    EXPECT_FALSE(music->IsPlaying());
    runtime.Advance(10);
    music->Play();  // resumes rather than restarting
    // A resume is not a new start, so the history still holds the clip and the one-shot alone.
    EXPECT_EQ(backend->TotalPlays(), 2u);
    EXPECT_EQ(music->OneShotsPlaying(), 1);
    runtime.Advance(1.5);
    EXPECT_TRUE(music->IsClipPlaying());
    EXPECT_EQ(music->OneShotsPlaying(), 0);
    runtime.Advance(0.5);
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(RecordingAudio, LoopsPlayUntilStoppedAndStopSilencesOneShotsToo) {
    AudioSource* sfx = MakeSource("Sfx");
    sfx->loop = true;
    sfx->SetClip(shortClip);
    sfx->Play();
    sfx->PlayOneShot(longClip);
    // Twice the looped clip's 0.5 s, so without the loop it would be over. The 2.0 s one-shot is
    // still sounding, which gives Stop something to silence.
    runtime.Advance(1.0);
    EXPECT_TRUE(sfx->IsClipPlaying());
    sfx->Stop();
    EXPECT_FALSE(sfx->IsPlaying());
    EXPECT_TRUE(backend->Voices().empty());
}

TEST_F(RecordingAudio, ThereIsOneMusicStream) {
    AudioSource* a = MakeSource("A", true);
    AudioSource* b = MakeSource("B", true);
    a->SetClip(longClip);
    b->SetClip(shortClip);
    a->Play();
    b->Play();
    // Starting b takes the stream away from a, which stops instead of mixing with it.
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    a->PlayOneShot(shortClip);  // one-shots never take the stream
    EXPECT_TRUE(b->IsPlaying());
}

TEST_F(RecordingAudio, UnloadedDataSilencesTheClipAndTheNextPlayReloadsIt) {
    AudioSource* sfx = MakeSource("Sfx");
    sfx->SetClip(longClip);
    sfx->Play();
    // The clip object stays valid without its data: voices using it end now, and the next Play
    // loads it again.
    longClip->UnloadAudioData();
    EXPECT_FALSE(longClip->IsLoaded());
    EXPECT_FALSE(sfx->IsPlaying());
    sfx->Play();
    EXPECT_TRUE(longClip->IsLoaded());
    EXPECT_TRUE(sfx->IsPlaying());
}

TEST_F(RecordingAudio, AnInactiveSourceIsSilent) {
    AudioSource* sfx = MakeSource("Sfx");
    sfx->SetClip(longClip);
    sfx->Play();
    sfx->gameObject->SetActive(false);
    EXPECT_TRUE(backend->Voices().empty());
    sfx->Play();
    sfx->PlayOneShot(shortClip);
    // Plays on an inactive source are dropped before they reach the backend, so the count stays at
    // the one start made while it was active.
    EXPECT_EQ(backend->TotalPlays(), 1u);
}

TEST_F(RecordingAudio, MissingFilesGiveNullQuietlyBrokenOnesSayWhy) {
    ErrorLines errors;
    // The bytes start like a WAV but hold no format or data chunk, so the file is found and then
    // fails to load.
    test::WriteFile(dir / "broken.wav", "RIFF....WAVEjunk");
    Resources::SetRoot(dir.Path());
    EXPECT_EQ(AudioClip::Load("nothing/here"), nullptr);
    // A missing file is an ordinary answer, told by null alone; a file that exists but cannot be
    // read logs one error naming it.
    EXPECT_TRUE(errors.lines.empty());
    EXPECT_EQ(AudioClip::Load("broken"), nullptr);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("broken.wav"), std::string::npos);
    auto found = AudioClip::Load("short");  // extension found by the resource layer
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "short");
    EXPECT_EQ(found->path, "short");
    Resources::SetRoot("");
}

// The window build's backend, on SDL's dummy driver: it must open, play and close cleanly.
class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Start may settle on another backend when SDL audio does not open, so the name decides
        // whether the test can run. TearDown still runs after a skip.
        if (std::string(AudioBackend::Start(false).Name()) != "sdl_mixer") GTEST_SKIP() << "no SDL audio driver here";
    }
    void TearDown() override { AudioBackend::Shutdown(); }
    test::TempDir dir;
    Runtime runtime;
};

TEST_F(SdlAudio, PlaysOnChannelsAndTheMusicStream) {
    AudioClipPtr tone = AudioClip::LoadFile(WriteWav(dir / "tone.wav", 0.5f), "tone");
    AudioClipPtr song = AudioClip::LoadFile(WriteWav(dir / "song.wav", 3.0f), "song", true);
    ASSERT_TRUE(tone && song);
    EXPECT_NEAR(tone->Length(), 0.5f, 0.01f);
    EXPECT_NEAR(song->Length(), 3.0f, 0.01f);

    auto* music = CreateGameObject("Music")->AddComponent<AudioSource>();
    music->stream = true;
    music->SetClip(song);
    music->Play();
    EXPECT_TRUE(music->IsClipPlaying());
    music->Pause();
    EXPECT_FALSE(music->IsPlaying());
    music->UnPause();

    auto* sfx = CreateGameObject("Sfx")->AddComponent<AudioSource>();
    for (int i = 0; i < 40; ++i) sfx->PlayOneShot(tone, 0.5f);  // more than the first channel count
    // Each one-shot needs a channel of its own, so the backend has to add channels rather than
    // drop or cut off sounds.
    EXPECT_EQ(sfx->OneShotsPlaying(), 40);
    sfx->SetVolume(0.25f);
    sfx->Stop();
    EXPECT_FALSE(sfx->IsPlaying());
    music->PlayOneShot(song);  // a stream clip asked for as samples

    // Clips outlive the backend; after a switch they load again on the new one.
    AudioBackend::Start(true);
    // The tone's data was loaded on the backend just replaced, so it counts as unloaded until the
    // next play brings it in on the new one.
    EXPECT_FALSE(tone->IsLoaded());
    sfx->PlayOneShot(tone);
    EXPECT_TRUE(tone->IsLoaded());
    EXPECT_EQ(sfx->OneShotsPlaying(), 1);
}

TEST_F(SdlAudio, HeaderLengthsMatchTheDecoderForTheShippedSounds) {
    int checked = 0;
    for (const char* folder : {"Sounds/Bgm", "Sounds/Sfx", "Sounds/Voice"}) {
        // With an error code a missing folder gives an empty range instead of throwing, so a build
        // without these sounds reaches the skip below.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(test::ContentDir() / folder, ec)) {
            if (entry.path().extension() != ".ogg" && entry.path().extension() != ".wav") continue;
            AudioClipPtr clip = AudioClip::LoadFile(entry.path(), entry.path().stem().string());
            ASSERT_TRUE(clip) << entry.path();
            auto header = ReadClipLength(entry.path());
            ASSERT_TRUE(header) << entry.path();
            EXPECT_GT(clip->Length(), 0.0f) << entry.path();
            // ReadClipLength works from the file without a backend, and the clip's length comes
            // through the SDL one; the two may differ by 0.02 s.
            EXPECT_NEAR(*header, clip->Length(), 0.02f) << entry.path();
            ++checked;
        }
    }
    if (checked == 0) GTEST_SKIP() << "no packaged sounds";
}

TEST(AudioBackendSelection, HeadlessRecordsAndNoneStartedMeansRecording) {
    // Clears whatever backend an earlier test left, so the fallback in Current is what gets
    // tested.
    AudioBackend::Shutdown();
    EXPECT_FALSE(AudioBackend::HasCurrent());
    EXPECT_STREQ(AudioBackend::Current().Name(), "recording");
    EXPECT_STREQ(AudioBackend::Start(true).Name(), "recording");
    AudioBackend::Shutdown();
}

}  // namespace
}  // namespace bf
