#include "platform/audio/recording_backend.h"

#include "platform/audio/clip_length.h"

namespace bf {
namespace {

// Only the size: nothing is decoded, but a clip still has "loaded data" to release.
class RecordedClipData final : public ClipData {
public:
    explicit RecordedClipData(uintmax_t size) : bytes(size) {}
    uintmax_t bytes;
};

}  // namespace

RecordingAudioBackend::~RecordingAudioBackend() { StopAllVoices(); }

std::unique_ptr<ClipData> RecordingAudioBackend::Decode(const AudioClip& clip, float& length, std::string& error) {
    auto seconds = ReadClipLength(clip.file, &error);
    if (!seconds) return nullptr;
    length = *seconds;
    std::error_code ec;
    return std::make_unique<RecordedClipData>(std::filesystem::file_size(clip.file, ec));
}

bool RecordingAudioBackend::NativeFinished(const VoiceState& voice) {
    return !voice.loop && voice.Elapsed(Now()) >= voice.clip->Length();
}

}  // namespace bf
