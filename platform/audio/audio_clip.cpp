/*
 * Finds the file behind a sound and keeps the data that the current backend made for it. The two
 * static loaders return a clip only once the backend has loaded it. Later a clip can drop its
 * data, and Data() brings it back on demand, also after a change of backend.
 */
#include "platform/audio/audio_clip.h"

#include "platform/audio/audio_backend.h"
#include "platform/storage/resources.h"

namespace bf {

AudioClip::AudioClip(std::string name_, std::string path_, std::filesystem::path file_, bool stream_)
    : name(std::move(name_)), path(std::move(path_)), file(std::move(file_)), stream(stream_) {}

AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view resourcePath, bool stream) {
    std::filesystem::path found = Resources::Resolve(resourcePath);
    if (found.empty()) return nullptr;
    auto clip = std::make_shared<AudioClip>(found.stem().string(), std::string(resourcePath), found, stream);
    if (!AudioBackend::Current().LoadClip(*clip, true)) return nullptr;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string name, bool stream) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto clip = std::make_shared<AudioClip>(std::move(name), file.string(), file, stream);
    if (!AudioBackend::Current().LoadClip(*clip, true)) return nullptr;
    return clip;
}

bool AudioClip::IsLoaded() const {
    // Data made by an earlier backend counts as not loaded: with data stamped 1 and a current
    // serial of 2 this is false, and LoadAudioData loads anew.
    return m_Data && AudioBackend::HasCurrent() && m_Data->backendSerial == AudioBackend::Current().Serial();
}

bool AudioClip::LoadAudioData() {
    if (IsLoaded()) return true;
    m_Data.reset();  // data of an earlier backend
    return AudioBackend::Current().LoadClip(*this, false);
}

void AudioClip::UnloadAudioData() {
    // Voices on this clip are stopped before the data they play from is freed.
    if (AudioBackend::HasCurrent()) AudioBackend::Current().StopClip(*this);
    m_Data.reset();
    m_ReloadFailed = false;
}

ClipData* AudioClip::Data() { return LoadAudioData() ? m_Data.get() : nullptr; }

}  // namespace bf
