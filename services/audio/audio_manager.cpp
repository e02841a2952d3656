/*
 * Plays sound by name or by clip through three sources, each looked up through Source so that an
 * unset one means silence instead of a crash. Effects and voices asked for by name pass through
 * one clip cache, while music is loaded as a stream for each new track and let go when replaced.
 * The player volumes are static and load themselves on first read, so they can be read and set
 * without an audio object. A track that has not arrived yet is remembered by name, and each
 * arrival of content checks whether it can start now.
 */
#include "services/audio/audio_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/runtime/log.h"
#include "platform/runtime/prefab.h"
#include "platform/runtime/random.h"
#include "platform/storage/late_content.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"

namespace bf {
namespace {

// A stored or offered volume made safe: 0..1, and a value that is no number changes nothing.
bool CleanVolume(float& volume, const char* what) {
    // The test must come before the clamp, because std::clamp hands a NaN back unchanged. Finite
    // values are pulled into range: 1.7 becomes 1 and -0.2 becomes 0.
    if (!std::isfinite(volume)) {
        Log::Warning("{} {} ignored: not a number", what, volume);
        return false;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    return true;
}

// A scale has no upper limit, so 1.5 stays 1.5; a negative one becomes 0, and one that is not
// finite counts as 1.
float CleanScale(float scale) { return std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f; }

float LoadVolume(float& cached, const std::string& key, float def) {
    // A negative cache means not read yet. What is stored here is at least 0, even for a stored
    // -1, so the preference is read once and not on each call.
    if (cached < 0) {
        float stored = PlayerPrefs::GetFloat(key, def);
        cached = CleanVolume(stored, key.c_str()) ? stored : def;
    }
    return cached;
}

}  // namespace

AudioManager* AudioManager::Instance() {
    if (instance) return instance;
    const Prefab* prefab = Prefabs::Find(kPrefabName);
    if (!prefab) {
        // The built-in prefab is registered only when the name is still free, so an authored one
        // registered earlier is the one used.
        RegisterAudioPrefabs();
        prefab = Prefabs::Find(kPrefabName);
    }
    GameObject* obj = Instantiate(*prefab);
    if (!instance) {
        // An authored object without the manager would leave the game mute: use the built-in one.
        Log::Error("Prefab {} has no AudioManager; using the built-in audio object", kPrefabName);
        DestroyImmediate(obj);
        Instantiate(Prefab{kPrefabName, BuildAudioObject});
    }
    return instance;
}

void AudioManager::Awake() {
    // Only the object that became the instance listens, so a rejected duplicate does not react to
    // arrivals.
    if (ClaimInstance()) LateContent::OnArrived().Subscribe(this, &AudioManager::OnContentArrived);
}

void AudioManager::OnDestroy() {
    LateContent::OnArrived().UnsubscribeAll(this);
    Singleton::OnDestroy();
}

void AudioManager::OnContentArrived(std::string_view) {
    // Which path arrived does not matter: the awaited track itself is looked for, so any arrival
    // may be the one that starts it.
    if (m_AwaitedBgm.empty() || !Resources::Exists(m_BgmPath + "/" + m_AwaitedBgm)) return;
    // The name is moved out into a local because PlayBgm takes it by reference and clears
    // m_AwaitedBgm while still using it.
    const std::string name = std::exchange(m_AwaitedBgm, {});
    // PlayBgm sets m_PauseBgm to false when the track starts, so the pause is noted before the
    // call and put back after it.
    const bool paused = m_PauseBgm;  // an ad or a hidden page holds the music
    PlayBgm(name, bgmVolumeScale);
    if (paused) SetPauseBgm(true);
}

float AudioManager::BgmVolume() { return LoadVolume(bgmVolume, PREF_BGM_VOLUME, DefaultBgmVolume); }
float AudioManager::SfxVolume() { return LoadVolume(sfxVolume, PREF_SFX_VOLUME, DefaultSfxVolume); }
float AudioManager::VoiceVolume() { return LoadVolume(voiceVolume, PREF_VOICE_VOLUME, DefaultVoiceVolume); }

void AudioManager::SetBgmVolume(float volume) {
    if (!CleanVolume(volume, "BgmVolume")) return;
    bgmVolume = volume;
    // Uses the instance only if there is one: setting a volume does not create the audio object.
    // The music's own scale is kept, so volume 0.5 with scale 0.4 puts the source at 0.2.
    if (instance)
        if (AudioSource* music = instance->m_BgmSource.Get())
            music->SetVolume(bgmVolume * DefaultBgmVolumeScale * bgmVolumeScale);
}

void AudioManager::SetSfxVolume(float volume) {
    if (CleanVolume(volume, "SfxVolume")) sfxVolume = volume;
}

void AudioManager::SetVoiceVolume(float volume) {
    if (CleanVolume(volume, "VoiceVolume")) voiceVolume = volume;
}

void AudioManager::Save() {
    // Reading through the accessors loads a volume nobody has asked for yet; writing the fields
    // directly could store the -1 marker.
    PlayerPrefs::SetFloat(PREF_BGM_VOLUME, BgmVolume());
    PlayerPrefs::SetFloat(PREF_SFX_VOLUME, SfxVolume());
    PlayerPrefs::SetFloat(PREF_VOICE_VOLUME, VoiceVolume());
    PlayerPrefs::Save();
}

AudioSource* AudioManager::Source(Ref<AudioSource>& source, const char* what) {
    if (AudioSource* s = source.Get()) return s;
    // The insert succeeds only the first time for each name, which keeps the log to one line
    // however often a sound is asked for.
    if (m_MissingParts.insert(what).second) Log::Error("AudioManager has no {} source; those sounds stay silent", what);
    return nullptr;
}

AudioClipPtr AudioManager::Cached(const std::string& audioName) const {
    // Null stands both for a name never cached and for one cached as missing. Using find adds no
    // entry, which matters because CacheClip takes an existing entry as already tried.
    auto it = m_AudioDict.find(audioName);
    return it == m_AudioDict.end() ? nullptr : it->second;
}

void AudioManager::PlayBgm(const std::string& audioName, float volumeScale) {
    volumeScale = CleanScale(volumeScale);
    // Recorded before the source or the clip is known, so that SetBgmVolume and a later
    // OnContentArrived use the scale of the latest request.
    bgmVolumeScale = volumeScale;
    AudioSource* music = Source(m_BgmSource, "music");
    if (!music) return;
    music->SetVolume(BgmVolume() * DefaultBgmVolumeScale * volumeScale);
    if (const AudioClipPtr& current = music->Clip()) {
        // Asking for the current track again changes its volume but does not start it over while
        // it is playing; so screens can request their music freely.
        if (current->name == audioName) {
            if (!music->IsClipPlaying()) music->Play();
            m_PauseBgm = false;
            return;
        }
        StopBgm(true);  // the old track's data goes before the new one is loaded
    }
    // Music streams from its file, so it is never cached.
    const std::string path = m_BgmPath + "/" + audioName;
    // A new request replaces the awaited one, otherwise the earlier track could cut in when it
    // lands.
    m_AwaitedBgm.clear();
    AudioClipPtr clip = AudioClip::Load(path, true);
    if (!clip) {
        // A track on its way is left to OnContentArrived. m_PauseBgm is not touched on this path,
        // so a pause made before or during the wait still counts when the track lands.
        if (LateContent::OnItsWay(path)) m_AwaitedBgm = audioName;
        else if (m_MissingBgm.insert(audioName).second) Log::Error("audioclip not found " + path);
        return;
    }
    music->SetClip(std::move(clip));
    music->Play();
    m_PauseBgm = false;
}

void AudioManager::StopBgm(bool clearClip) {
    // Stopping also cancels a track that has not arrived, which would otherwise start after the
    // stop.
    m_AwaitedBgm.clear();
    AudioSource* music = Source(m_BgmSource, "music");
    if (!music) return;
    music->Stop();
    if (clearClip) {
        // The data is released while the source still holds the clip; after SetClip(nullptr) it
        // could not be reached from here.
        if (const AudioClipPtr& clip = music->Clip()) clip->UnloadAudioData();
        music->SetClip(nullptr);
    }
}

void AudioManager::SetPauseBgm(bool pause) {
    // The flag is set even without a source or a clip, since OnContentArrived reads it for a track
    // that starts later.
    m_PauseBgm = pause;
    AudioSource* music = Source(m_BgmSource, "music");
    if (!music) return;
    if (pause) music->Pause();
    else music->UnPause();
}

void AudioManager::PlaySfx(const std::string& audioName, float volumeScale, bool oneShot, bool isLoop) {
    AudioSource* sfx = Source(m_SfxSource, "effects");
    if (!sfx) return;
    volumeScale = CleanScale(volumeScale);
    // Loads on first use only. The lookup after it can still give null, for a missing clip or one
    // on its way, and then nothing plays.
    CacheClip(m_SfxPath, audioName);
    AudioClipPtr clip = Cached(audioName);
    sfx->SetVolume(SfxVolume() * DefaultSfxVolumeScale * volumeScale);
    if (!clip) return;
    if (oneShot) {
        sfx->PlayOneShot(clip, sfx->Volume() * volumeScale);
    } else {
        // Looping applies only to a clip set on the source; with oneShot true, isLoop has no
        // effect.
        sfx->loop = isLoop;
        sfx->SetClip(std::move(clip));
        sfx->Play();
    }
}

void AudioManager::PlaySfx(const std::vector<std::string>& audioNames, float volumeScale) {
    if (audioNames.empty()) return;
    // The upper bound is the size itself, so this relies on Range leaving it out: three names give
    // index 0, 1 or 2.
    PlaySfx(audioNames[static_cast<size_t>(Random::Range(0, static_cast<int>(audioNames.size())))], volumeScale, true, false);
}

void AudioManager::PlaySfx(const std::vector<AudioClipPtr>& clips, float volumeScale) {
    if (clips.empty()) return;
    PlaySfx(clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))], volumeScale);
}

void AudioManager::PlaySfx(const AudioClipPtr& clip, float volumeScale) {
    if (!clip) return;
    if (AudioSource* sfx = Source(m_SfxSource, "effects"))
        sfx->PlayOneShot(clip, SfxVolume() * DefaultSfxVolumeScale * CleanScale(volumeScale));
}

void AudioManager::StopSfx() {
    if (AudioSource* sfx = Source(m_SfxSource, "effects")) sfx->Stop();
}

void AudioManager::PlayButtonTapSfx() { PlaySfx(m_ButtonTapSfx, 1, true, false); }

float AudioManager::GetLength(const std::string& audioName) const {
    AudioClipPtr clip = Cached(audioName);
    return clip ? clip->Length() : 0.0f;
}

float AudioManager::PlayVoice(const AudioClipPtr& clip, float volumeScale) {
    AudioSource* voice = Source(m_VoiceSource, "voice");
    if (!voice) return 0;
    voice->SetVolume(VoiceVolume() * DefaultVoiceVolumeScale * CleanScale(volumeScale));
    // The source has taken the new volume by now even when there is no clip to play.
    if (!clip) return 0;
    voice->PlayOneShot(clip, voice->Volume());
    return clip->Length();
}

void AudioManager::PlayVoice(const std::string& audioName, float volumeScale, bool playOneShot) {
    AudioSource* voice = Source(m_VoiceSource, "voice");
    if (!voice) return;
    CacheClip(m_VoicePath, audioName);
    AudioClipPtr clip = Cached(audioName);
    voice->SetVolume(VoiceVolume() * DefaultVoiceVolumeScale * CleanScale(volumeScale));
    if (!clip) return;
    if (playOneShot) {
        voice->PlayOneShot(clip, voice->Volume());
    } else {
        voice->SetClip(std::move(clip));
        voice->Play();
    }
}

void AudioManager::SetVoicePitch(float pitch) {
    if (AudioSource* voice = Source(m_VoiceSource, "voice")) voice->SetPitch(pitch);
}

void AudioManager::CacheClip(const AudioClipPtr& clip, const std::string& audioName) {
    // A name that already has a clip keeps it, and the clip handed in is not used.
    auto [it, added] = m_AudioDict.try_emplace(audioName, clip);
    if (!added && !it->second) it->second = clip;  // a clip handed in fills a name that was missing
}

void AudioManager::CacheClip(const std::string& path, const std::string& audioName) {
    // The key is the bare name without its path, so effects and voices share one set of names: a
    // name first cached from m_SfxPath is also what PlayVoice finds. Names must therefore differ
    // between the two folders.
    if (m_AudioDict.contains(audioName)) return;
    const std::string full = path + "/" + audioName;
    AudioClipPtr clip = AudioClip::Load(full);
    if (!clip && LateContent::OnItsWay(full)) return;
    if (!clip) Log::Error("audioclip not found " + full);
    m_AudioDict.emplace(audioName, std::move(clip));
}

void AudioManager::CacheSfx(const std::vector<std::string>& audioNames) {
    for (const std::string& name : audioNames) CacheClip(m_SfxPath, name);
}

void AudioManager::CacheSfx(const std::string& audioName) { CacheClip(m_SfxPath, audioName); }

void AudioManager::ClearCacheClip(const std::string& audioName, bool unloadClip) {
    auto it = m_AudioDict.find(audioName);
    if (it == m_AudioDict.end()) return;
    // Without unloadClip only the entry goes and the clip's data is left alone. Removing a name
    // cached as missing lets the next request try to load it again.
    if (unloadClip && it->second) it->second->UnloadAudioData();
    m_AudioDict.erase(it);
}

void AudioManager::ClearCacheClip() {
    for (auto& [name, clip] : m_AudioDict)
        if (clip) clip->UnloadAudioData();
    m_AudioDict.clear();
}

void BuildAudioObject(GameObject& root) {
    // Makes one child of root with a source on it. Only the music source streams and loops.
    auto source = [&root](const char* name, bool stream, bool loop) {
        auto* s = CreateGameObject(name, &root)->AddComponent<AudioSource>();
        s->stream = stream;
        s->loop = loop;
        return s;
    };
    auto* manager = root.AddComponent<AudioManager>();
    manager->m_BgmSource = source("BgmSource", true, true);
    manager->m_SfxSource = source("SfxSource", false, false);
    manager->m_VoiceSource = source("VoiceSource", false, false);
}

void RegisterAudioPrefabs() { Prefabs::Register(Prefab{AudioManager::kPrefabName, BuildAudioObject}); }

}  // namespace bf
