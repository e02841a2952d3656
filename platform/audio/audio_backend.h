// The playback backend behind the audio sources. One backend is current for the process:
// the SDL_mixer one in a window build with a working audio device, else the recording one,
// which is silent but keeps the same account of what sounds (tests and headless runs read it).
// Every backend keeps that account: the live voices and the list of recent plays.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace bf {

using VoiceId = uint64_t;  // 0 = no voice

struct VoiceRequest {
    std::string source;       // the name of the source that asks
    AudioClipPtr clip;
    float volume = 1;         // loudness 0..1 as heard (source volume times any relative scale)
    float volumeScale = 1;    // the relative scale of a one-shot, kept for the record
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    bool stream = false;      // on the one music stream
};

// One sound started, as the play list remembers it.
struct PlayRecord {
    std::string source;
    std::string clip;
    float volume = 1;
    float volumeScale = 1;
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    bool stream = false;
    double time = 0;  // backend clock (real seconds) when it started
};

// A sound that is playing or paused.
struct VoiceState {
    VoiceId id = 0;
    std::string source;
    AudioClipPtr clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    bool stream = false;
    bool paused = false;
    double started = 0;   // clock time it would have started had it never paused
    double pausedAt = 0;
    int native = -1;      // the backend's own handle (a mixer channel)

    double Elapsed(double now) const { return (paused ? pausedAt : now) - started; }
};

class AudioBackend {
public:
    virtual ~AudioBackend();
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    // Chooses the backend at start: SDL_mixer unless headless or the audio device cannot be
    // opened (then the recording one, with a warning line saying why). Replaces any current one.
    static AudioBackend& Start(bool headless);
    // Makes the given backend current (tests, tools).
    static AudioBackend& Use(std::unique_ptr<AudioBackend> backend);
    // The current backend; a recording one is made when none was started.
    static AudioBackend& Current();
    static bool HasCurrent();
    // Stops every sound, releases every clip's data and closes the device.
    static void Shutdown();

    virtual const char* Name() const = 0;
    uint64_t Serial() const { return m_Serial; }

    // Starts a sound; 0 when there is nothing to play (no clip, data that cannot be loaded).
    // Starting a stream voice ends the stream voice before it: there is one music stream.
    VoiceId Play(VoiceRequest request);
    void Stop(VoiceId id);
    void Pause(VoiceId id);
    void Resume(VoiceId id);
    void SetVolume(VoiceId id, float volume);
    void SetPitch(VoiceId id, float pitch);
    // Started and neither finished nor stopped; a paused voice is alive.
    bool IsAlive(VoiceId id);
    // Drops the items whose voice (`voiceOf(item)`) is no longer alive, ending voices once for
    // all of them rather than once per item (a source's one-shots, at every play).
    template <class T, class VoiceOf>
    void EraseEnded(std::vector<T>& items, VoiceOf voiceOf) {
        Prune();
        std::erase_if(items, [&](const T& item) { return Find(voiceOf(item)) == nullptr; });
    }
    bool IsPaused(VoiceId id);
    // Silences every voice of the clip (its data is about to go).
    void StopClip(const AudioClip& clip);

    // The live voices, oldest first.
    std::vector<VoiceState> Voices();
    // Recent plays, oldest first (the oldest are dropped past `kPlayHistory`).
    const std::deque<PlayRecord>& Plays() const { return m_Plays; }
    uint64_t TotalPlays() const { return m_TotalPlays; }
    void ClearPlays() { m_Plays.clear(); }
    static constexpr size_t kPlayHistory = 256;

    // Real seconds: the current runtime's real time, or a steady clock without a runtime.
    double Now() const;
    // Tests drive the clock themselves.
    void SetClock(std::function<double()> clock) { m_Clock = std::move(clock); }

protected:
    AudioBackend();

    // Loads the clip's data from its file; sets `length` in seconds, or fills `error`.
    virtual std::unique_ptr<ClipData> Decode(const AudioClip& clip, float& length, std::string& error) = 0;
    virtual bool NativeStart(VoiceState& voice, ClipData& data) = 0;
    virtual void NativeStop(VoiceState& voice) = 0;
    virtual void NativePause(VoiceState& voice) = 0;
    virtual void NativeResume(VoiceState& voice) = 0;
    virtual void NativeVolume(VoiceState& voice) = 0;
    virtual void NativePitch(VoiceState& voice) { (void)voice; }
    // Whether a live voice has ended by itself.
    virtual bool NativeFinished(const VoiceState& voice) = 0;

    VoiceState* Find(VoiceId id);
    // Ends every voice (as a backend shutting down must before it frees anything).
    void StopAllVoices();

private:
    friend class AudioClip;
    bool LoadClip(AudioClip& clip, bool firstLoad);
    void Prune();

    uint64_t m_Serial;
    std::vector<VoiceState> m_Voices;
    std::deque<PlayRecord> m_Plays;
    uint64_t m_TotalPlays = 0;
    std::function<double()> m_Clock;
    double m_ClockOrigin;
};

}  // namespace bf
