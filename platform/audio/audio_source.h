// A playback source on an object: one clip of its own (Play/Stop/Pause) plus any number of
// overlapping one-shots. Its volume and pitch apply at once to everything it is playing.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/runtime/object.h"

namespace bf {

class AudioSource : public Component {
public:
    // Authored settings.
    bool loop = false;         // applies from the next Play
    bool stream = false;       // its own clip goes on the one music stream (the music source)

    const AudioClipPtr& Clip() const { return m_Clip; }
    // A different clip stops what the source's own clip was playing.
    void SetClip(AudioClipPtr clip);

    float Volume() const { return m_Volume; }
    void SetVolume(float volume);  // clamped to 0..1
    float Pitch() const { return m_Pitch; }
    void SetPitch(float pitch);

    // Plays the source's clip from the start; a paused source resumes instead.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once at `volumeScale` relative to the source volume, over whatever plays.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);

    // Something of this source is sounding (its clip or a one-shot), not paused.
    bool IsPlaying() const;
    bool IsPaused() const { return m_Paused; }
    // The source's own clip is sounding.
    bool IsClipPlaying() const;
    int OneShotsPlaying() const;

    // The name the backend's play list shows for this source.
    std::string SourceName() const;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        VoiceId id;
        float scale;
    };
    void StopAll();
    void PruneOneShots() const;

    AudioClipPtr m_Clip;
    float m_Volume = 1;
    float m_Pitch = 1;
    bool m_Paused = false;
    VoiceId m_Voice = 0;
    mutable std::vector<OneShot> m_OneShots;
};

}  // namespace bf
