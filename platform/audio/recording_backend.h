// The silent backend: sounds "play" for their clip's length on the backend clock, so what is
// audible at any moment, at which volume, can be asked exactly as with a real device.
#pragma once

#include "platform/audio/audio_backend.h"

namespace bf {

class RecordingAudioBackend final : public AudioBackend {
public:
    RecordingAudioBackend() = default;
    ~RecordingAudioBackend() override;
    const char* Name() const override { return "recording"; }

protected:
    std::unique_ptr<ClipData> Decode(const AudioClip& clip, float& length, std::string& error) override;
    bool NativeStart(VoiceState&, ClipData&) override { return true; }
    void NativeStop(VoiceState&) override {}
    void NativePause(VoiceState&) override {}
    void NativeResume(VoiceState&) override {}
    void NativeVolume(VoiceState&) override {}
    bool NativeFinished(const VoiceState& voice) override;
};

}  // namespace bf
