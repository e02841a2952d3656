/*
 * Plays voices through SDL_mixer. MakeSdlAudioBackend opens the device and builds SdlAudioBackend
 * around the format it got. Decode creates an SdlClipData with samples or music in it, and
 * NativeStart loads the other form if the voice needs that one. m_ChannelVoice and m_MusicVoice
 * remember which voice last started in each place; stop, pause, resume, volume and finished
 * compare that id first, so an old voice cannot disturb the sound that replaced it. Backend and
 * clip data point at each other, and whichever goes first unhooks itself.
 */
#include "platform/audio/sdl_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "platform/audio/clip_length.h"
#include "platform/runtime/log.h"
#include "platform/storage/files.h"

namespace bf {
namespace {

class SdlAudioBackend;

// A clip can be asked for as samples (a channel) or as a stream (the music), whichever way it
// was loaded first; the other form is made when a source needs it.
class SdlClipData final : public ClipData {
public:
    // Defined below the backend class, like the destructor, which needs the complete type to call
    // Forget.
    explicit SdlClipData(SdlAudioBackend* o);
    ~SdlClipData() override;
    SdlAudioBackend* owner;  // null once the backend has closed and freed our data
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
};

// The clip's file through the checked reader (a regular file within the sound bound), as SDL
// reads: null and why when it is none.
SDL_RWops* OpenClip(const AudioClip& clip, std::string& error) {
    OpenedFile opened = OpenRegularFile(clip.file, AudioClip::kMaxFileBytes);
    if (!opened.fd.IsOpen()) {
        error = clip.file.string() + " " + opened.why;
        return nullptr;
    }
    FILE* file = ::fdopen(opened.fd.Get(), "rb");
    if (!file) {
        error = clip.file.string() + " cannot be opened";
        return nullptr;
    }
    opened.fd.Release();  // the FILE owns it now, and the RWops the FILE
    // SDL_TRUE makes closing the RWops close the FILE too, and the descriptor with it.
    return SDL_RWFromFP(file, SDL_TRUE);
}

// Maps 0..1 to the mixer's 0..128, rounding to the nearest step: 0.5 gives 64 and 0.3 gives 38.
// The clamp matters because a negative volume asks SDL_mixer for the current value instead of
// setting one.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend(int freq, Uint16 format, int channels) : m_Freq(freq), m_Format(format), m_Channels(channels) {
        // Sized by what the mixer really allocated, so a channel number it hands out is a valid
        // index. 0 marks a channel without a voice.
        m_ChannelVoice.assign(static_cast<size_t>(Mix_AllocateChannels(kChannels)), 0);
    }

    ~SdlAudioBackend() override {
        StopAllVoices();
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        // Free while the mixer is still open; clips that outlive us then hold empty data.
        for (SdlClipData* d : m_Live) {
            FreeNative(*d);
            d->owner = nullptr;
        }
        m_Live.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* Name() const override { return "sdl_mixer"; }

    // Called from the destructor of clip data whose backend is still open, so it must not delete d
    // itself.
    void Forget(SdlClipData& d) {
        FreeNative(d);
        m_Live.erase(&d);
    }

protected:
    std::unique_ptr<ClipData> Decode(const AudioClip& clip, float& length, std::string& error) override {
        auto data = std::make_unique<SdlClipData>(this);
        // Registered before loading: if the load fails, the unique_ptr destroys the data and its
        // destructor takes it out of m_Live again.
        m_Live.insert(data.get());
        if (clip.stream) {
            if (!LoadMusic(*data, clip, error)) return nullptr;
            length = static_cast<float>(Mix_MusicDuration(data->music));
            // The mixer answers -1 when it does not know the duration.
            if (length <= 0) length = StreamLengthFallback(clip);
        } else {
            if (!LoadChunk(*data, clip, error)) return nullptr;
            length = ChunkSeconds(*data->chunk);
        }
        return data;
    }

    bool NativeStart(VoiceState& v, ClipData& base) override {
        auto* data = dynamic_cast<SdlClipData*>(&base);
        if (!data) return false;
        std::string error;
        if (v.stream) {
            if (!LoadMusic(*data, *v.clip, error)) return Refuse(v, error);
            // The music stream has one volume setting, so it is replaced before the start, or the
            // sound could begin at the level the previous voice left.
            Mix_VolumeMusic(MixVolume(v.volume));
            // The two loop arguments count differently: for music 1 means play once, for a channel
            // 0 means no repeats. Starting music also ends the music that was playing, and the id
            // stored below makes the earlier voice count as finished.
            if (Mix_PlayMusic(data->music, v.loop ? -1 : 1) != 0) return Refuse(v, Mix_GetError());
            Mix_VolumeMusic(MixVolume(v.volume));
            m_MusicVoice = v.id;
            return true;
        }
        if (!LoadChunk(*data, *v.clip, error)) return Refuse(v, error);
        int channel = FreeChannel();
        if (channel < 0) return Refuse(v, "every mixing channel is busy");
        // A channel keeps its volume from the sound before, so set it before the new one starts.
        Mix_Volume(channel, MixVolume(v.volume));
        if (Mix_PlayChannel(channel, data->chunk, v.loop ? -1 : 0) < 0) return Refuse(v, Mix_GetError());
        m_ChannelVoice[static_cast<size_t>(channel)] = v.id;
        v.native = channel;
        return true;
    }

    void NativeStop(VoiceState& v) override {
        if (v.stream) {
            if (OwnsMusic(v)) {
                Mix_HaltMusic();
                m_MusicVoice = 0;
            }
        } else if (OwnsChannel(v)) {
            Mix_HaltChannel(v.native);
            m_ChannelVoice[static_cast<size_t>(v.native)] = 0;
        }
    }

    void NativePause(VoiceState& v) override {
        if (v.stream && OwnsMusic(v)) Mix_PauseMusic();
        else if (OwnsChannel(v)) Mix_Pause(v.native);
    }

    void NativeResume(VoiceState& v) override {
        if (v.stream && OwnsMusic(v)) Mix_ResumeMusic();
        else if (OwnsChannel(v)) Mix_Resume(v.native);
    }

    void NativeVolume(VoiceState& v) override {
        if (v.stream && OwnsMusic(v)) Mix_VolumeMusic(MixVolume(v.volume));
        else if (OwnsChannel(v)) Mix_Volume(v.native, MixVolume(v.volume));
    }

    // Pitch is kept on the voice; the mixer has no resampling, so it plays at normal speed.

    bool NativeFinished(const VoiceState& v) override {
        // A voice that lost its place to a newer one is finished as well. The mixer still reports
        // paused sound as playing, so a pause does not end a voice.
        if (v.stream) return !OwnsMusic(v) || !Mix_PlayingMusic();
        return !OwnsChannel(v) || !Mix_Playing(v.native);
    }

private:
    static constexpr int kChannels = 32;
    static constexpr int kMaxChannels = 256;

    bool OwnsMusic(const VoiceState& v) const { return m_MusicVoice == v.id; }
    bool OwnsChannel(const VoiceState& v) const {
        // A voice keeps its channel number after its sound has ended and the channel may have been
        // given away since, so the number alone proves nothing. The range tests must come before
        // the indexing.
        return v.native >= 0 && static_cast<size_t>(v.native) < m_ChannelVoice.size() &&
               m_ChannelVoice[static_cast<size_t>(v.native)] == v.id;
    }

    // Logs the reason and returns false, so NativeStart can report a failure in one statement.
    bool Refuse(const VoiceState& v, const std::string& why) {
        Log::Warning("Audio: {} could not play: {}", v.clip->name, why);
        return false;
    }

    int FreeChannel() {
        int channel = Mix_GroupAvailable(-1);
        if (channel >= 0) return channel;
        // Many overlapping one-shots: double the channels rather than cut a sound off.
        int count = Mix_AllocateChannels(-1);
        // Passing -1 above asks for the count without changing it. Growth goes 32, 64, 128, 256;
        // at the limit the new sound is refused and the playing ones go on.
        if (count >= kMaxChannels) return -1;
        count = Mix_AllocateChannels(std::min(count * 2, kMaxChannels));
        // The voice table must grow with the channels, since NativeStart indexes it with the
        // number returned here. Existing entries keep their voices.
        m_ChannelVoice.resize(static_cast<size_t>(count), 0);
        return Mix_GroupAvailable(-1);
    }

    bool LoadMusic(SdlClipData& d, const AudioClip& clip, std::string& error) {
        // Already loaded, by Decode or by an earlier start, so repeated plays do not open the file
        // again.
        if (d.music) return true;
        SDL_RWops* rw = OpenClip(clip, error);
        if (!rw) return false;
        d.music = Mix_LoadMUS_RW(rw, 1);  // the stream keeps reading the checked descriptor
        if (!d.music) error = Mix_GetError();
        return d.music != nullptr;
    }

    bool LoadChunk(SdlClipData& d, const AudioClip& clip, std::string& error) {
        if (d.chunk) return true;
        SDL_RWops* rw = OpenClip(clip, error);
        if (!rw) return false;
        // The 1 hands the RWops to the mixer, which closes it whether or not loading works.
        d.chunk = Mix_LoadWAV_RW(rw, 1);
        if (!d.chunk) error = Mix_GetError();
        return d.chunk != nullptr;
    }

    float ChunkSeconds(const Mix_Chunk& chunk) const {
        // The mixer converts samples to the device format on loading, so the length follows from
        // that format and not from the file's. With 16-bit stereo at 44100 Hz a frame is 4 bytes,
        // and 176400 bytes last 1 second.
        const double frameBytes = static_cast<double>(SDL_AUDIO_BITSIZE(m_Format) / 8) * m_Channels;
        if (frameBytes <= 0 || m_Freq <= 0) return 0;
        return static_cast<float>(chunk.alen / frameBytes / m_Freq);
    }

    // Formats whose decoder cannot tell its duration: read the headers, else decode once.
    float StreamLengthFallback(const AudioClip& clip) const {
        if (auto seconds = ReadClipLength(clip.file)) return *seconds;
        std::string error;
        SDL_RWops* rw = OpenClip(clip, error);
        Mix_Chunk* decoded = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        // A length of 0 means it could not be found; Decode still succeeds, because the music
        // itself did load.
        if (!decoded) return 0;
        float seconds = ChunkSeconds(*decoded);
        Mix_FreeChunk(decoded);
        return seconds;
    }

    static void FreeNative(SdlClipData& d) {
        if (d.chunk) Mix_FreeChunk(d.chunk);  // halts any channel still playing it
        if (d.music) Mix_FreeMusic(d.music);
        d.chunk = nullptr;
        d.music = nullptr;
    }

    int m_Freq;
    Uint16 m_Format;
    int m_Channels;
    // Clip data that is still alive, not owned here. The destructor walks it to free the mixer's
    // objects before the device closes.
    std::set<SdlClipData*> m_Live;
    std::vector<VoiceId> m_ChannelVoice;  // the voice last started on each channel
    VoiceId m_MusicVoice = 0;
};

SdlClipData::SdlClipData(SdlAudioBackend* o) : owner(o) {}

SdlClipData::~SdlClipData() {
    if (owner) owner->Forget(*this);
}

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlAudioBackend(std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<AudioBackend> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
    const int wanted = MIX_INIT_OGG;
    // Missing Ogg support is a warning and not a failure, as WAV sounds can still play.
    if ((Mix_Init(wanted) & wanted) != wanted) Log::Warning("Audio: SDL_mixer has no Ogg support ({})", Mix_GetError());
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Copied before the shutdown calls, which may replace SDL's error text. What was started
        // above is undone in reverse order.
        std::string why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may open with other values than those asked for, and ChunkSeconds needs the real
    // ones.
    Mix_QuerySpec(&freq, &format, &channels);
    return std::make_unique<SdlAudioBackend>(freq, format, channels);
}

}  // namespace bf
