// The game's sound: background music, effects and voice on three sources of one persistent
// audio object, the three player volumes (kept in the preference store) and a cache of effect
// and voice clips by name. Where the sounds arrive after the start (a browser page), a sound
// still on its way is silent without a fault, and the music asked for starts when it lands.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/runtime/singleton.h"

namespace bf {

class AudioManager : public Singleton<AudioManager> {
public:
    static constexpr float DefaultBgmVolume = 1;
    static constexpr float DefaultSfxVolume = 1;
    static constexpr float DefaultVoiceVolume = 1;
    static constexpr float DefaultBgmVolumeScale = 1;
    static constexpr float DefaultSfxVolumeScale = 1;
    static constexpr float DefaultVoiceVolumeScale = 1;

    // Player volumes 0..1; -1 until first read, when the stored value (or the default) is loaded.
    static inline float bgmVolume = -1;
    static inline float sfxVolume = -1;
    static inline float voiceVolume = -1;
    // The scale the music now playing was started with.
    static inline float bgmVolumeScale = 1;

    static inline const std::string PREF_BGM_VOLUME = "BGM_VOLUME";
    static inline const std::string PREF_SFX_VOLUME = "SFX_VOLUME";
    static inline const std::string PREF_VOICE_VOLUME = "VOICE_VOLUME";

    // The prefab the audio object is made from.
    static inline const std::string kPrefabName = "AudioManager";

    // The live manager, made from the "AudioManager" prefab when there is none yet.
    static AudioManager* Instance();

    static float BgmVolume();
    // Applies to the music at once.
    static void SetBgmVolume(float volume);
    static float SfxVolume();
    // Heard from the next effect on.
    static void SetSfxVolume(float volume);
    static float VoiceVolume();
    static void SetVoiceVolume(float volume);
    // Stores the three volumes and writes the preference store.
    static void Save();

    // Authored parts.
    std::string m_BgmPath = "Sounds/Bgm";
    std::string m_SfxPath = "Sounds/Sfx";
    std::string m_VoicePath = "Sounds/Voice";
    std::string m_ButtonTapSfx = "sfx_button_tap";
    Ref<AudioSource> m_BgmSource;
    Ref<AudioSource> m_SfxSource;
    Ref<AudioSource> m_VoiceSource;

    // Music: a name already on the music source keeps playing; another name replaces it; a track
    // still on its way plays when it arrives.
    void PlayBgm(const std::string& audioName, float volumeScale = 1);
    void StopBgm(bool clearClip = false);
    bool pauseBgm() const { return m_PauseBgm; }
    void SetPauseBgm(bool pause);

    void PlaySfx(const std::string& audioName, float volumeScale = 1, bool oneShot = true, bool isLoop = false);
    // One name picked at random, played one-shot; nothing for an empty list.
    void PlaySfx(const std::vector<std::string>& audioNames, float volumeScale = 1);
    // One clip picked at random, played with the clip form.
    void PlaySfx(const std::vector<AudioClipPtr>& clips, float volumeScale = 1);
    // Once over the effects source, without changing its volume.
    void PlaySfx(const AudioClipPtr& clip, float volumeScale = 1);
    void StopSfx();
    void PlayButtonTapSfx();
    // Seconds of a cached clip; 0 when the name is not cached.
    float GetLength(const std::string& audioName) const;

    // Plays the clip once on the voice source; its length in seconds.
    float PlayVoice(const AudioClipPtr& clip, float volumeScale = 1);
    void PlayVoice(const std::string& audioName, float volumeScale = 1, bool playOneShot = true);
    void SetVoicePitch(float pitch);

    void CacheClip(const AudioClipPtr& clip, const std::string& audioName);
    // Loads path/audioName once; a missing clip is cached as nothing, so it is reported once (one
    // on its way is not cached: a later call loads it).
    void CacheClip(const std::string& path, const std::string& audioName);
    void CacheSfx(const std::vector<std::string>& audioNames);
    void CacheSfx(const std::string& audioName);
    void ClearCacheClip(const std::string& audioName, bool unloadClip);
    void ClearCacheClip();
    // Kept for callers: music is cut, never faded.
    void Fadeout() {}

    // The cache, for the state dump: name -> clip (null for a missing one).
    const std::unordered_map<std::string, AudioClipPtr>& CachedClips() const { return m_AudioDict; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnContentArrived(std::string_view path);

    AudioClipPtr Cached(const std::string& audioName) const;
    // The source, or null with one error line per missing source.
    AudioSource* Source(Ref<AudioSource>& source, const char* what);

    std::unordered_map<std::string, AudioClipPtr> m_AudioDict;
    std::set<std::string> m_MissingBgm;    // reported once each
    std::set<std::string> m_MissingParts;  // authoring faults reported once each
    bool m_PauseBgm = false;
    std::string m_AwaitedBgm;  // asked for while on its way
};

// Registers the authored audio object under "AudioManager": the manager with a looping music
// source, an effects source and a voice source on child objects.
void RegisterAudioPrefabs();
void BuildAudioObject(GameObject& root);

}  // namespace bf
