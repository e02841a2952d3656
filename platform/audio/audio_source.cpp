/*
 * Plays sounds for one object through the current audio backend. A source has one main voice for
 * its clip and a list of one-shot voices, all held as backend ids, so volume, pitch, pause and
 * stop are passed on to both. Most calls test HasCurrent first, because asking for the current
 * backend would create one just to silence nothing.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/log.h"

namespace bf {

std::string AudioSource::SourceName() const { return gameObject ? gameObject->name : std::string("AudioSource"); }

// Setting the same clip again lets it play on. A different one ends the main voice and waits for
// Play; one-shots are left sounding.
void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == m_Clip) return;
    if (m_Voice && AudioBackend::HasCurrent()) AudioBackend::Current().Stop(m_Voice);
    m_Voice = 0;
    m_Clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // Tested before the clamp, which would let a NaN through.
    if (!std::isfinite(volume)) {
        Log::Warning("AudioSource {}: volume {} ignored", SourceName(), volume);
        return;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Every effect played sets its source's volume; an unchanged one leaves every voice as it is.
    if (volume == m_Volume) return;
    m_Volume = volume;
    if (!AudioBackend::HasCurrent()) return;
    auto& backend = AudioBackend::Current();
    backend.SetVolume(m_Voice, m_Volume);
    // Each one-shot keeps its own scale: at volume 0.5 a scale of 0.4 sounds at 0.2.
    for (const OneShot& s : m_OneShots) backend.SetVolume(s.id, m_Volume * s.scale);
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch)) {
        Log::Warning("AudioSource {}: pitch {} ignored", SourceName(), pitch);
        return;
    }
    m_Pitch = pitch;
    if (!AudioBackend::HasCurrent()) return;
    auto& backend = AudioBackend::Current();
    backend.SetPitch(m_Voice, m_Pitch);
    for (const OneShot& s : m_OneShots) backend.SetPitch(s.id, m_Pitch);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource {} is disabled and cannot play", SourceName());
        return;
    }
    auto& backend = AudioBackend::Current();
    // A paused source carries on where it was, one-shots included. Only if its main voice is no
    // longer alive does it go on to start the clip afresh; an unpaused source restarts from the
    // beginning.
    if (m_Paused) {
        UnPause();
        if (backend.IsAlive(m_Voice)) return;
    }
    backend.Stop(m_Voice);
    m_Voice = 0;
    if (!m_Clip) return;
    m_Voice = backend.Play({SourceName(), m_Clip, m_Volume, 1, m_Pitch, loop, false, stream});
}

void AudioSource::Stop() {
    StopAll();
    m_Paused = false;
}

void AudioSource::Pause() {
    if (m_Paused || !AudioBackend::HasCurrent()) return;
    auto& backend = AudioBackend::Current();
    backend.Pause(m_Voice);
    // Drops one-shots that have already ended, so only live ones are paused.
    PruneOneShots();
    for (const OneShot& s : m_OneShots) backend.Pause(s.id);
    m_Paused = true;
}

void AudioSource::UnPause() {
    if (!m_Paused) return;
    m_Paused = false;
    if (!AudioBackend::HasCurrent()) return;
    auto& backend = AudioBackend::Current();
    backend.Resume(m_Voice);
    for (const OneShot& s : m_OneShots) backend.Resume(s.id);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource {} is disabled and cannot play {}", SourceName(), clip->name);
        return;
    }
    // A negative or non-finite scale becomes 0: the sound still starts and is recorded, but
    // silently.
    if (!std::isfinite(volumeScale) || volumeScale < 0) volumeScale = 0;
    PruneOneShots();
    VoiceId id = AudioBackend::Current().Play(
        {SourceName(), clip, m_Volume * volumeScale, volumeScale, m_Pitch, false, true, false});
    // An id of 0 means nothing was started, so there is no voice to follow.
    if (id) m_OneShots.push_back({id, volumeScale});
}

bool AudioSource::IsClipPlaying() const {
    return !m_Paused && m_Voice && AudioBackend::HasCurrent() && AudioBackend::Current().IsAlive(m_Voice);
}

// A paused source reports 0, yet keeps its one-shots in the list for UnPause to resume.
int AudioSource::OneShotsPlaying() const {
    if (m_Paused) return 0;
    PruneOneShots();
    return static_cast<int>(m_OneShots.size());
}

bool AudioSource::IsPlaying() const { return IsClipPlaying() || OneShotsPlaying() > 0; }

// Without a backend no voice can be alive, so the whole list goes. Const because the playing
// queries call it.
void AudioSource::PruneOneShots() const {
    if (!AudioBackend::HasCurrent()) {
        m_OneShots.clear();
        return;
    }
    AudioBackend::Current().EraseEnded(m_OneShots, [](const OneShot& s) { return s.id; });
}

void AudioSource::StopAll() {
    if (AudioBackend::HasCurrent()) {
        auto& backend = AudioBackend::Current();
        backend.Stop(m_Voice);
        for (const OneShot& s : m_OneShots) backend.Stop(s.id);
    }
    // The ids are forgotten even without a backend, so none is carried over to a later one.
    m_Voice = 0;
    m_OneShots.clear();
}

// A source on an object that goes inactive falls silent, as a speaker that is switched off.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { StopAll(); }

}  // namespace bf
