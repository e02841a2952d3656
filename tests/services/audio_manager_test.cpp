/*
 * Tests the audio manager against a recording backend, which keeps the plays and running voices so
 * that volume, pitch, clip and elapsed time can be checked without hearing anything. A request by
 * name becomes a path under Sounds/Bgm, Sounds/Sfx or Sounds/Voice, is loaded as a clip and played
 * on the music, effect or voice source. VoicesOf shows what a source is sounding now, Plays what
 * was started, and errors the error lines logged. Volumes are static and a source keeps its last
 * volume, so the order of calls can change a result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/recording_backend.h"
#include "platform/runtime/log.h"
#include "platform/runtime/prefab.h"
#include "platform/runtime/random.h"
#include "platform/storage/late_content.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"
#include "services/audio/audio_commands.h"
#include "services/audio/audio_manager.h"
#include "services/audio/particle_sound.h"
#include "tests/services/audio_fixture.h"

namespace bf {
namespace {

using test::AudioManagerTest;

TEST_F(AudioManagerTest, VolumesReadTheStoreOnceAndReachItOnlyThroughSave) {
    // With nothing stored yet, the three volumes start at full.
    EXPECT_EQ(AudioManager::BgmVolume(), 1.0f);
    EXPECT_EQ(AudioManager::SfxVolume(), 1.0f);
    EXPECT_EQ(AudioManager::VoiceVolume(), 1.0f);

    AudioManager::SetBgmVolume(0.25f);
    AudioManager::SetSfxVolume(0.5f);
    AudioManager::SetVoiceVolume(2.0f);  // clamped
    AudioManager::SetSfxVolume(std::nanf(""));  // ignored
    // The setters change the values in memory alone; the key appears in the store with Save.
    EXPECT_FALSE(PlayerPrefs::HasKey("SFX_VOLUME"));
    AudioManager::Save();
    EXPECT_EQ(PlayerPrefs::GetFloat("BGM_VOLUME", -1), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetFloat("SFX_VOLUME", -1), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("VOICE_VOLUME", -1), 1.0f);
    ASSERT_TRUE(PlayerPrefs::Flush());

    // A later run reads what was saved; a hand-edited value out of range is brought back.
    PlayerPrefs::Open(prefs.Path());
    PlayerPrefs::SetFloat("VOICE_VOLUME", -3.0f);
    // Stands in for a fresh process: with -1 in the static fields the getters go back to the store
    // instead of answering from memory. The stored -3 then comes out as 0, the lower end of the
    // range.
    AudioManager::bgmVolume = AudioManager::sfxVolume = AudioManager::voiceVolume = -1;
    EXPECT_EQ(AudioManager::BgmVolume(), 0.25f);
    EXPECT_EQ(AudioManager::SfxVolume(), 0.5f);
    EXPECT_EQ(AudioManager::VoiceVolume(), 0.0f);
}

TEST_F(AudioManagerTest, MusicSliderIsHeardAtOnceEffectsSliderFromTheNextEffect) {
    audio->PlayBgm("Mainbackground2", 0.5f);
    audio->PlaySfx("Boom");
    AudioManager::SetBgmVolume(0.4f);
    AudioManager::SetSfxVolume(0.5f);
    ASSERT_EQ(VoicesOf(Music()).size(), 1u);
    // 0.4 from the slider times the 0.5 given to PlayBgm, applied to the voice already running.
    // The Boom below started at 1.0 and keeps it.
    EXPECT_FLOAT_EQ(VoicesOf(Music())[0].volume, 0.2f);  // volume x bgmVolumeScale
    ASSERT_EQ(VoicesOf(Sfx()).size(), 1u);
    EXPECT_FLOAT_EQ(VoicesOf(Sfx())[0].volume, 1.0f);
    audio->PlaySfx("BrokeGems");
    EXPECT_FLOAT_EQ(backend->Plays().back().volume, 0.25f);  // source 0.5, relative 0.5
}

// The cases must stay in this order, since a source keeps the volume the last call left on it. By
// name, a one-shot multiplies a source volume by a relative one, while a sound played as the
// source's clip has the source volume alone. For the voice at 0.8 and scale 0.5 that gives 0.4 x
// 0.4 = 0.16 against 0.4; the voice clip at scale 1 gives 0.8 x 0.8 = 0.64.
TEST_F(AudioManagerTest, EachFormPlaysAtItsVolume) {
    AudioManager::SetSfxVolume(0.5f);
    AudioManager::SetVoiceVolume(0.8f);
    audio->CacheSfx("Boom");
    AudioClipPtr boom = AudioClip::Load("Sounds/Sfx/Boom");
    AudioClipPtr hello = AudioClip::Load("Sounds/Voice/hello");
    struct Case {
        const char* what;
        std::function<void()> play;
        float volume;
        bool oneShot;
    };
    const Case cases[] = {
        {"effect by name, scale 1", [&] { audio->PlaySfx("Boom"); }, 0.25f, true},
        {"effect by name, scale 0.5", [&] { audio->PlaySfx("Boom", 0.5f); }, 0.03125f, true},  // 0.25 x 0.125
        {"effect by name, as the source's clip", [&] { audio->PlaySfx("Boom", 0.5f, false); }, 0.25f, false},
        // The source stays at the 0.25 the case before left; the clip form only scales its sound.
        {"effect clip", [&] { audio->PlaySfx(boom, 0.5f); }, 0.0625f, true},
        {"button tap", [&] { audio->PlayButtonTapSfx(); }, 0.25f, true},
        {"voice by name", [&] { audio->PlayVoice("hello", 0.5f); }, 0.16f, true},
        {"voice by name, as the source's clip", [&] { audio->PlayVoice("hello", 0.5f, false); }, 0.4f, false},
        {"voice clip", [&] { audio->PlayVoice(hello); }, 0.64f, true},
    };
    for (const Case& c : cases) {
        // Requiring exactly one more play makes sure that Plays().back() belongs to this case and
        // not to an earlier one.
        uint64_t before = backend->TotalPlays();
        c.play();
        ASSERT_EQ(backend->TotalPlays(), before + 1) << c.what;
        EXPECT_NEAR(backend->Plays().back().volume, c.volume, 1e-6) << c.what;
        EXPECT_EQ(backend->Plays().back().oneShot, c.oneShot) << c.what;
    }
    // PlayVoice returns the length of the clip in seconds, so a caller can wait for it; a null
    // clip gives 0.
    EXPECT_NEAR(audio->PlayVoice(hello), 1.25f, 1e-3);
    EXPECT_EQ(audio->PlayVoice(AudioClipPtr{}), 0.0f);
}

TEST_F(AudioManagerTest, PlayBgmOfTheTrackPlayingKeepsItGoing) {
    audio->PlayBgm("Mainbackground2");
    runtime.Advance(1.0);
    audio->PlayBgm("Mainbackground2", 0.5f);
    // The second request starts nothing: the count stays at 1 and the voice is still one second
    // in, but it takes the new volume.
    EXPECT_EQ(backend->TotalPlays(), 1u);
    ASSERT_EQ(VoicesOf(Music()).size(), 1u);
    EXPECT_NEAR(VoicesOf(Music())[0].Elapsed(backend->Now()), 1.0, 1e-3);
    EXPECT_FLOAT_EQ(VoicesOf(Music())[0].volume, 0.5f);
    EXPECT_TRUE(VoicesOf(Music())[0].loop);  // the authored music source loops

    // Paused, the same name resumes it where it was.
    audio->SetPauseBgm(true);
    EXPECT_FALSE(Music().IsPlaying());
    runtime.Advance(2.0);
    audio->PlayBgm("Mainbackground2");
    EXPECT_EQ(backend->TotalPlays(), 1u);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_FALSE(audio->pauseBgm());
    // One second was heard before the pause and two passed during it; the position is 1.0, not
    // 3.0, because paused time does not count.
    EXPECT_NEAR(VoicesOf(Music())[0].Elapsed(backend->Now()), 1.0, 1e-3);
}

TEST_F(AudioManagerTest, ANewTrackReleasesTheOldOneFirst) {
    audio->PlayBgm("Mainbackground2");
    AudioClipPtr first = Music().Clip();
    audio->PlayBgm("gameplay_01");
    // The test still holds a pointer to this clip, so its sound was unloaded outright and did not
    // go with its last owner. Anyone else keeping the pointer is left with an unloaded clip.
    EXPECT_FALSE(first->IsLoaded());
    ASSERT_EQ(VoicesOf(Music()).size(), 1u);
    EXPECT_EQ(VoicesOf(Music())[0].clip->name, "gameplay_01");

    // Even when the new track is missing the old one is gone: silence, and the error line.
    AudioClipPtr second = Music().Clip();
    audio->PlayBgm("no_such_track");
    EXPECT_FALSE(second->IsLoaded());
    EXPECT_EQ(Music().Clip(), nullptr);
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(errors, std::vector<std::string>{"audioclip not found Sounds/Bgm/no_such_track"});
}

TEST_F(AudioManagerTest, StopBgmKeepsOrReleasesTheClip) {
    audio->PlayBgm("gameplay_01");
    audio->StopBgm(false);
    // With false the clip stays on the source, still loaded; with true, further down, it is taken
    // off and unloaded.
    EXPECT_FALSE(Music().IsPlaying());
    ASSERT_NE(Music().Clip(), nullptr);
    EXPECT_TRUE(Music().Clip()->IsLoaded());
    audio->PlayBgm("gameplay_01");  // the kept clip starts again
    EXPECT_TRUE(Music().IsPlaying());
    // The count goes to 2 because a stopped track starts over, unlike a paused one, which resumes
    // its old play.
    EXPECT_EQ(backend->TotalPlays(), 2u);
    AudioClipPtr clip = Music().Clip();
    audio->StopBgm(true);
    EXPECT_EQ(Music().Clip(), nullptr);
    EXPECT_FALSE(clip->IsLoaded());
}

TEST_F(AudioManagerTest, AMissingClipIsReportedOnceAndStaysSilent) {
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string line;
    };
    // Each case asks for a name of its own, since a miss is remembered: a name reused from an
    // earlier case would log nothing.
    const Case cases[] = {
        {"effect", [&] { audio->PlaySfx("nope"); }, "audioclip not found Sounds/Sfx/nope"},
        {"effect as clip", [&] { audio->PlaySfx("nope2", 1, false, true); }, "audioclip not found Sounds/Sfx/nope2"},
        {"effect list", [&] { audio->PlaySfx(std::vector<std::string>{"nope3"}); }, "audioclip not found Sounds/Sfx/nope3"},
        {"cache", [&] { audio->CacheSfx("nope4"); }, "audioclip not found Sounds/Sfx/nope4"},
        {"voice", [&] { audio->PlayVoice("nope5"); }, "audioclip not found Sounds/Voice/nope5"},
        {"music", [&] { audio->PlayBgm("nope6"); }, "audioclip not found Sounds/Bgm/nope6"},
    };
    for (const Case& c : cases) {
        errors.clear();
        // Three calls and one line: the first reports the miss, the other two stay quiet.
        for (int i = 0; i < 3; ++i) c.call();
        EXPECT_EQ(errors, std::vector<std::string>{c.line}) << c.what;
    }
    EXPECT_EQ(backend->TotalPlays(), 0u);
    EXPECT_EQ(audio->GetLength("nope"), 0.0f);
}

// A browser page fetches the sounds after the first frame: until they land, a sound asked for is
// silent without a fault, and the music the screen asked for starts when its file arrives.
TEST_F(AudioManagerTest, SoundsOnTheirWayAreSilentUntilTheyArriveAndTheMusicThenStarts) {
    const std::filesystem::path late = content / "Sounds";
    const std::filesystem::path kept = content / "kept";
    // Moving the folder away makes the files really absent, and ExpectLater then marks them as
    // still coming, so the requests below log no error.
    std::filesystem::rename(late, kept);
    LateContent::ExpectLater("Sounds");
    audio->PlayBgm("Mainbackground2");
    audio->PlaySfx("Boom");
    audio->CacheSfx("BrokeGems");
    // The streamed part is evaluated only when the check fails, that is when errors has an entry,
    // so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(backend->TotalPlays(), 0u);

    // The files are put back before Arrived is called, because the waiting music is loaded within
    // that call; no frame is stepped before it is checked.
    std::filesystem::rename(kept, late);
    LateContent::Arrived("Sounds/Bgm/Mainbackground2.wav");
    EXPECT_TRUE(Music().IsPlaying());
    ASSERT_EQ(VoicesOf(Music()).size(), 1u);
    EXPECT_EQ(VoicesOf(Music())[0].clip->name, "Mainbackground2");
    LateContent::Arrived("Sounds");
    audio->PlaySfx("Boom");  // not cached as missing while it was on its way
    EXPECT_EQ(VoicesOf(Sfx()).size(), 1u);
    // The earlier CacheSfx found no file and left no entry, so the length is 0 until the clip is
    // cached again.
    EXPECT_NEAR(audio->GetLength("BrokeGems"), 0.0f, 1e-3);  // asked for again, it loads
    audio->CacheSfx("BrokeGems");
    EXPECT_NEAR(audio->GetLength("BrokeGems"), 0.5f, 1e-3);

    // Once the folder is in, a missing sound is a fault again.
    audio->PlaySfx("nope");
    EXPECT_EQ(errors, std::vector<std::string>{"audioclip not found Sounds/Sfx/nope"});
    LateContent::Reset();
}

// The music asked for last is the one that starts; one stopped or paused meanwhile stays so.
TEST_F(AudioManagerTest, TheMusicOnItsWayFollowsTheLastRequest) {
    std::filesystem::rename(content / "Sounds", content / "kept");
    LateContent::ExpectLater("Sounds");
    audio->PlayBgm("gameplay_01");
    audio->PlayBgm("Mainbackground2");
    audio->SetPauseBgm(true);  // an ad shows
    std::filesystem::rename(content / "kept", content / "Sounds");
    // The file announced is not the one asked for last, yet Mainbackground2 is what gets loaded:
    // an earlier request is replaced, not queued. The pause holds too, so the clip is on the
    // source without playing.
    LateContent::Arrived("Sounds/Bgm/gameplay_01.wav");
    ASSERT_NE(Music().Clip(), nullptr);
    EXPECT_EQ(Music().Clip()->name, "Mainbackground2");
    EXPECT_FALSE(Music().IsPlaying());
    audio->SetPauseBgm(false);
    EXPECT_TRUE(Music().IsPlaying());

    audio->StopBgm(true);
    std::filesystem::rename(content / "Sounds", content / "kept");
    // Sounds is still expected at this point, as one file was announced and not the folder. The
    // stop that follows must cancel the waiting request, or the arrival would start music nobody
    // wants.
    audio->PlayBgm("gameplay_01");
    audio->StopBgm(true);
    std::filesystem::rename(content / "kept", content / "Sounds");
    LateContent::Arrived("Sounds");
    EXPECT_FALSE(Music().IsPlaying());
    LateContent::Reset();
}

TEST_F(AudioManagerTest, TheCacheAnswersLengthsUntilCleared) {
    EXPECT_EQ(audio->GetLength("BrokeGems"), 0.0f);  // not cached yet
    audio->CacheSfx(std::vector<std::string>{"BrokeGems", "Boom"});
    EXPECT_FLOAT_EQ(audio->GetLength("BrokeGems"), 0.5f);
    EXPECT_FLOAT_EQ(audio->GetLength("Boom"), 1.0f);

    AudioClipPtr gems = audio->CachedClips().at("BrokeGems");
    // False drops the cache entry but leaves the clip loaded, so gems can be used again below.
    audio->ClearCacheClip("BrokeGems", false);
    EXPECT_EQ(audio->GetLength("BrokeGems"), 0.0f);
    EXPECT_TRUE(gems->IsLoaded());

    AudioClipPtr boom = audio->CachedClips().at("Boom");
    audio->PlaySfx("Boom");
    // Without a name it empties the cache, unloads the clips and silences the effect that was
    // playing from one of them.
    audio->ClearCacheClip();
    EXPECT_TRUE(audio->CachedClips().empty());
    EXPECT_FALSE(boom->IsLoaded());
    EXPECT_FALSE(Sfx().IsPlaying());

    // A clip handed in is cached under the given name; a name already holding a clip keeps it.
    audio->CacheClip(gems, "Gems");
    audio->CacheClip(boom, "Gems");
    // The length is still the 0.5 of gems, so the second CacheClip did not replace it.
    EXPECT_FLOAT_EQ(audio->GetLength("Gems"), 0.5f);
}

TEST_F(AudioManagerTest, EffectsOverlapAsOneShotsOrReplaceAsTheSourceClip) {
    audio->PlaySfx("Boom");
    audio->PlaySfx("Boom");
    // One-shots add up, even for the same clip.
    EXPECT_EQ(Sfx().OneShotsPlaying(), 2);
    audio->PlaySfx("BrokeGems", 1, false, true);
    audio->PlaySfx("Boom", 1, false, false);
    // Both calls use the source's single clip slot, so Boom takes the place of BrokeGems while the
    // one-shots sound on.
    EXPECT_EQ(Sfx().Clip()->name, "Boom");
    EXPECT_FALSE(Sfx().loop);
    EXPECT_EQ(VoicesOf(Sfx()).size(), 3u);  // two one-shots and the source's clip
    audio->StopSfx();
    EXPECT_FALSE(Sfx().IsPlaying());
}

TEST_F(AudioManagerTest, RandomFormsPickAmongAllAndSkipEmptyLists) {
    audio->PlaySfx(std::vector<std::string>{});
    audio->PlaySfx(std::vector<AudioClipPtr>{});
    EXPECT_EQ(backend->TotalPlays(), 0u);

    // A fixed seed repeats the same 40 picks in every run, so hearing all three names does not
    // depend on luck.
    Random::InitState(7);
    const std::vector<std::string> names{"Boom", "BrokeGems", "sfx_button_tap"};
    std::set<std::string> heard;
    for (int i = 0; i < 40; ++i) {
        audio->PlaySfx(names);
        heard.insert(backend->Plays().back().clip);
        EXPECT_TRUE(backend->Plays().back().oneShot);
    }
    EXPECT_EQ(heard, std::set<std::string>(names.begin(), names.end()));
}

TEST_F(AudioManagerTest, VoicePitchIsKeptOnTheVoiceSource) {
    audio->SetVoicePitch(1.3f);
    audio->PlayVoice("hello");
    // The pitch was set before anything played; it stays on the source and goes along with the
    // play.
    EXPECT_FLOAT_EQ(Voice().Pitch(), 1.3f);
    EXPECT_FLOAT_EQ(backend->Plays().back().pitch, 1.3f);
}

TEST_F(AudioManagerTest, OneAudioObjectLivesAcrossScreens) {
    EXPECT_EQ(AudioManager::Instance(), audio);
    EXPECT_TRUE(audio->gameObject->Persistent());
    EXPECT_TRUE(Music().stream);
    EXPECT_TRUE(Music().loop);

    Instantiate(*Prefabs::Find(AudioManager::kPrefabName));
    runtime.Step(0.016f);  // the duplicate removes itself at the end of the frame
    // The first object wins: the copy must not take over the static instance before it removes
    // itself.
    EXPECT_EQ(AudioManager::instance, audio);
    int managers = 0;
    for (auto& root : runtime.Roots()) managers += root->GetComponent<AudioManager>() != nullptr;
    EXPECT_EQ(managers, 1);
}

TEST_F(AudioManagerTest, AnAuthoredObjectWithoutTheManagerFallsBackToTheBuiltInOne) {
    // The fixture's manager is gone after this line, so the test goes on with the pointer from
    // Instance() and leaves audio alone. The prefab registered next builds an object without the
    // manager component.
    DestroyImmediate(audio->gameObject);
    Prefabs::Register(Prefab{AudioManager::kPrefabName, [](GameObject&) {}});
    AudioManager* made = AudioManager::Instance();
    ASSERT_NE(made, nullptr);
    made->PlaySfx("Boom");
    EXPECT_EQ(backend->TotalPlays(), 1u);
    // The one error is about the authored object; the fallback then plays Boom without adding
    // another.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(AudioManagerTest, TheDumpShowsSourcesVolumesAndRecentPlays) {
    // Registering the commands is what puts the audio section into the dump.
    RegisterAudioScriptCommands();
    audio->PlayBgm("Mainbackground2");
    audio->PlaySfx("Boom", 1, true);
    Json dump = ScriptRegistry::Dump()["audio"];
    EXPECT_EQ(dump["backend"], "recording");
    EXPECT_EQ(dump["sources"]["bgm"]["clip"], "Mainbackground2");
    EXPECT_EQ(dump["sources"]["bgm"]["playing"], true);
    EXPECT_EQ(dump["sources"]["sfx"]["oneShots"], 1);
    EXPECT_EQ(dump["volumes"]["sfx"], 1.0);
    // The value is the length of the clip in seconds. Nothing called CacheSfx here, so playing by
    // name caches the clip as well.
    EXPECT_EQ(dump["cached"]["Boom"], 1.0);
    ASSERT_EQ(dump["recentPlays"].size(), 2u);
    // Recent plays are listed oldest first, so the effect comes after the music.
    EXPECT_EQ(dump["recentPlays"][1]["clip"], "Boom");
    EXPECT_EQ(dump["recentPlays"][1]["oneShot"], true);
    ScriptRegistry::Clear();
}

TEST_F(AudioManagerTest, ParticleSoundFiresTheEffectWithEachSound) {
    GameObject* obj = CreateGameObject("Sparkle");
    // The object is inactive while it is put together, so the components are enabled with their
    // fields already set. playOnEnable is off to leave the start of the effect to the sound.
    obj->SetActive(false);
    auto* effect = obj->AddComponent<ParticleSystem>();
    effect->playOnEnable = false;
    auto* sound = obj->AddComponent<ParticleSound>();
    sound->sounds = {AudioClip::Load("Sounds/Sfx/Boom")};
    obj->SetActive(true);
    // The first sound is due after one second: nothing at 0.9, effect and sound together by 1.1.
    runtime.Advance(0.9);
    EXPECT_FALSE(effect->IsAlive());
    runtime.Advance(0.2);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(backend->Plays().back().clip, "Boom");
    EXPECT_FLOAT_EQ(sound->timePlayed, 1.0f);
}

TEST_F(AudioManagerTest, ParticleSoundSpendsItsDurationOnceOverItsLife) {
    AudioClipPtr boom = AudioClip::Load("Sounds/Sfx/Boom");
    AudioClipPtr gems = AudioClip::Load("Sounds/Sfx/BrokeGems");
    Prefab fx{"Fx", [&](GameObject& root) {
        auto* effect = root.AddComponent<ParticleSystem>();
        effect->playOnEnable = false;
        // A burst lasts about 0.1 + 0.2 = 0.3 seconds, well inside the one-second wait before the
        // next sound.
        effect->duration = 0.1f;
        effect->startLifetime = {0.2f, 0.2f};
        auto* sound = root.AddComponent<ParticleSound>();
        sound->sounds = {boom, gems};
        sound->volumeScale = 0.5f;
    }};
    struct Case {
        double firstRun;
        uint64_t firstPlays;
    };
    // The object is switched off after all five plays, between the second and third, or before the
    // first. Run for 2.5 seconds it has played 2, and the 10 seconds after it is switched on again
    // add the remaining 3, not a new set of 5.
    for (Case c : {Case{6.0, 5}, Case{2.5, 2}, Case{0.5, 0}}) {
        // The backend counts on across the cases, so each one measures from its own start.
        const uint64_t before = backend->TotalPlays();
        GameObject* obj = Instantiate(fx);
        auto* effect = obj->GetComponent<ParticleSystem>();
        EXPECT_FALSE(effect->IsAlive());
        runtime.Advance(c.firstRun);
        EXPECT_EQ(backend->TotalPlays() - before, c.firstPlays) << c.firstRun;
        obj->SetActive(false);
        runtime.Advance(1.0);
        obj->SetActive(true);
        runtime.Advance(10.0);
        // Five one-second waits fit in the five seconds, however the life was split up.
        EXPECT_EQ(backend->TotalPlays() - before, 5u) << c.firstRun;
        EXPECT_FLOAT_EQ(backend->Plays().back().volumeScale, 0.5f);
        DestroyImmediate(obj);
    }
}

// The clips the game plays by name are all in the packaged content.
TEST(AudioContent, EveryClipTheGameNamesIsPackaged) {
    // This test has no fixture, so it sets the resource root itself, and at the end puts it back
    // and shuts down the backend that loading clips may have opened.
    Resources::SetRoot(test::ContentDir());
    for (const char* name : {"Mainbackground2", "gameplay_01"})
        EXPECT_TRUE(AudioClip::Load(std::string("Sounds/Bgm/") + name, true)) << name;
    for (const char* name : {"BrokeGems", "Star_win_01", "Star_win_02", "Star_win_03", "Putting gems", "earn diamond",
                             "Boom", "toolset", "thuthapthanhcong", "hoanthanhlevel", "lose", "lose_continue",
                             "sfx_button_tap"}) {
        AudioClipPtr clip = AudioClip::Load(std::string("Sounds/Sfx/") + name);
        ASSERT_TRUE(clip) << name;
        // A length above zero shows that the file holds sound, not just that it exists.
        EXPECT_GT(clip->Length(), 0.0f) << name;
    }
    Resources::SetRoot("");
    AudioBackend::Shutdown();
}

}  // namespace
}  // namespace bf
