/*
 * Keeps the account of sounding voices above a replaceable native layer. One backend sits in a
 * process-wide slot; Play asks the clip for its data, starts the voice natively and only then
 * lists it, and calls that take an id look it up in that list. Voices that end by themselves stay
 * listed until Prune, so queries about live voices prune first. A pointer from Find points into
 * the list and must not be kept once the list changes.
 */
#include "platform/audio/audio_backend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "platform/audio/recording_backend.h"
#include "platform/audio/sdl_backend.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"

namespace bf {
namespace {

std::unique_ptr<AudioBackend>& Slot() {
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

// Serials and voice ids never repeat, so a stale id from an earlier backend matches nothing.
std::atomic<uint64_t> g_NextSerial{1};
// Counts from 1 because 0 means no voice.
std::atomic<uint64_t> g_NextVoice{1};

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A NaN or infinite volume becomes 1; clamp alone would let NaN through.
float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

}  // namespace

AudioBackend::AudioBackend() : m_Serial(g_NextSerial++), m_ClockOrigin(SteadySeconds()) {}

// Stops no voices: the derived part is already gone here, and its Native calls with it, so a
// backend must call StopAllVoices in its own destructor.
AudioBackend::~AudioBackend() = default;

AudioBackend& AudioBackend::Start(bool headless) {
    // The old backend goes first, so it is destroyed before a new one tries to open the device.
    Shutdown();
    std::string why = "headless run";
    if (!headless) {
        if (auto sdl = MakeSdlAudioBackend(&why)) {
            Log::Info("Audio: SDL_mixer");
            return Use(std::move(sdl));
        }
        Log::Warning("Audio device unavailable ({}): sounds are tracked silently", why);
    }
    return Use(std::make_unique<RecordingAudioBackend>());
}

AudioBackend& AudioBackend::Use(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<RecordingAudioBackend>();
    Shutdown();
    Slot() = std::move(backend);
    return *Slot();
}

AudioBackend& AudioBackend::Current() {
    if (!Slot()) Slot() = std::make_unique<RecordingAudioBackend>();
    return *Slot();
}

bool AudioBackend::HasCurrent() { return Slot() != nullptr; }

void AudioBackend::Shutdown() { Slot().reset(); }

double AudioBackend::Now() const {
    if (m_Clock) return m_Clock();
    if (Runtime::HasCurrent()) return Time::RealTime();
    return SteadySeconds() - m_ClockOrigin;
}

bool AudioBackend::LoadClip(AudioClip& clip, bool firstLoad) {
    float length = 0;
    std::string error;
    std::unique_ptr<ClipData> data = Decode(clip, length, error);
    if (!data) {
        // A failed first load is logged each time, a failed reload only once until a load
        // succeeds.
        if (firstLoad || !clip.m_ReloadFailed)
            Log::Error("Audio file {} could not be loaded: {}", clip.file.string(), error.empty() ? "unknown error" : error);
        if (!firstLoad) clip.m_ReloadFailed = true;
        return false;
    }
    // Marks which backend made the data, so data left from an earlier one can be told apart.
    data->backendSerial = m_Serial;
    clip.m_Data = std::move(data);
    clip.m_ReloadFailed = false;
    if (firstLoad) clip.m_Length = std::max(0.0f, length);
    return true;
}

VoiceId AudioBackend::Play(VoiceRequest request) {
    if (!request.clip) return 0;
    ClipData* data = request.clip->Data();
    if (!data) return 0;
    Prune();
    // The old stream ends before the new one is tried, so it is gone even if NativeStart then
    // fails.
    if (request.stream) {
        for (auto it = m_Voices.begin(); it != m_Voices.end();) {
            if (it->stream) {
                NativeStop(*it);
                it = m_Voices.erase(it);
            } else {
                ++it;
            }
        }
    }
    VoiceState voice;
    voice.id = g_NextVoice++;
    voice.source = request.source;
    voice.clip = request.clip;
    voice.volume = ClampVolume(request.volume);
    voice.pitch = std::isfinite(request.pitch) ? request.pitch : 1.0f;
    voice.loop = request.loop;
    voice.oneShot = request.oneShot;
    voice.stream = request.stream;
    voice.started = Now();
    if (!NativeStart(voice, *data)) return 0;
    // Listed after NativeStart, which takes the voice by reference and can fill in its handle;
    // listing it sooner would store a copy without it.
    m_Voices.push_back(voice);

    PlayRecord record{request.source, request.clip->name, voice.volume, request.volumeScale, voice.pitch,
                      voice.loop, voice.oneShot, voice.stream, voice.started};
    m_Plays.push_back(std::move(record));
    // The 257th record drops the oldest, while the total below keeps counting.
    if (m_Plays.size() > kPlayHistory) m_Plays.pop_front();
    ++m_TotalPlays;
    return voice.id;
}

VoiceState* AudioBackend::Find(VoiceId id) {
    if (id == 0) return nullptr;
    for (auto& v : m_Voices)
        if (v.id == id) return &v;
    return nullptr;
}

void AudioBackend::Stop(VoiceId id) {
    if (id == 0) return;
    auto it = std::find_if(m_Voices.begin(), m_Voices.end(), [id](const VoiceState& v) { return v.id == id; });
    if (it == m_Voices.end()) return;
    NativeStop(*it);
    m_Voices.erase(it);
}

void AudioBackend::Pause(VoiceId id) {
    VoiceState* v = Find(id);
    // A finished voice must not be paused: Prune skips paused voices, so it would go on counting
    // as alive.
    if (!v || v->paused || NativeFinished(*v)) return;
    NativePause(*v);
    v->paused = true;
    v->pausedAt = Now();
}

void AudioBackend::Resume(VoiceId id) {
    VoiceState* v = Find(id);
    if (!v || !v->paused) return;
    NativeResume(*v);
    // Moves the start forward by the length of the pause. Started at 10, paused at 13 and resumed
    // at 20 gives 17, so Elapsed at 20 is still 3.
    v->started += Now() - v->pausedAt;
    v->paused = false;
}

void AudioBackend::SetVolume(VoiceId id, float volume) {
    if (VoiceState* v = Find(id)) {
        v->volume = ClampVolume(volume);
        NativeVolume(*v);
    }
}

void AudioBackend::SetPitch(VoiceId id, float pitch) {
    if (VoiceState* v = Find(id); v && std::isfinite(pitch)) {
        v->pitch = pitch;
        NativePitch(*v);
    }
}

bool AudioBackend::IsAlive(VoiceId id) {
    Prune();
    return Find(id) != nullptr;
}

bool AudioBackend::IsPaused(VoiceId id) {
    Prune();
    VoiceState* v = Find(id);
    return v && v->paused;
}

void AudioBackend::StopClip(const AudioClip& clip) {
    for (auto it = m_Voices.begin(); it != m_Voices.end();) {
        if (it->clip.get() == &clip) {
            NativeStop(*it);
            it = m_Voices.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioBackend::StopAllVoices() {
    // Each voice is stopped before the list is cleared, because the native handles are lost with
    // it.
    for (auto& v : m_Voices) NativeStop(v);
    m_Voices.clear();
}

std::vector<VoiceState> AudioBackend::Voices() {
    Prune();
    return m_Voices;
}

void AudioBackend::Prune() {
    std::erase_if(m_Voices, [this](const VoiceState& v) { return !v.paused && NativeFinished(v); });
}

}  // namespace bf
