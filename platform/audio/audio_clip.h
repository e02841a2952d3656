// A sound loaded from the packaged resources. Clips are shared (sources, the clip cache and
// playing sounds hold them), so they travel as `AudioClipPtr`.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace bf {

class AudioBackend;

// What a backend keeps for a loaded clip (decoded samples, an open music stream). Made and
// released by the backend that loaded it; a clip reloads it after a backend change.
class ClipData {
public:
    virtual ~ClipData() = default;
    uint64_t backendSerial = 0;
};

class AudioClip {
public:
    // The largest sound file read: a few minutes of uncompressed music. The packaged ones are
    // under 0.5 MB.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

    AudioClip(std::string name, std::string path, std::filesystem::path file, bool stream);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A clip from a resource path ("Sounds/Sfx/BrokeGems", extension optional). Null when no
    // such file exists (the caller reports that in its own words); a file that is there but
    // cannot be decoded is logged here and also gives null. `stream` asks for a music stream
    // instead of samples decoded into memory.
    static std::shared_ptr<AudioClip> Load(std::string_view resourcePath, bool stream = false);
    // The same for a file outside the content folder (tools, tests).
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string name, bool stream = false);

    const std::string name;            // the last part of the resource path
    const std::string path;            // the resource path it was loaded from
    const std::filesystem::path file;  // the file found for it
    const bool stream;

    float Length() const { return m_Length; }  // seconds

    // Loaded data: released by UnloadAudioData (which silences the clip), loaded again on the
    // next play.
    bool IsLoaded() const;
    bool LoadAudioData();
    void UnloadAudioData();
    // The current backend's data, loading it when needed; null when the file is gone.
    ClipData* Data();

private:
    friend class AudioBackend;
    float m_Length = 0;
    std::unique_ptr<ClipData> m_Data;
    bool m_ReloadFailed = false;  // logged once
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace bf
