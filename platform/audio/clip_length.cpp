/*
 * Works out how long a sound plays from a few header fields. ReadClipLength reads the file, up to
 * the clip size limit, and passes its bytes to ClipLengthFromBytes, which picks the WAV or the Ogg
 * path by the opening bytes. WAV divides the size of the data chunk by the byte rate; Ogg takes
 * the rate from the first packet and the sample count from the last page. Failures go through
 * Fail, which fills the optional error text and returns an empty result.
 */
#include "platform/audio/clip_length.h"

#include <cstdint>
#include <cstring>

#include "platform/audio/audio_clip.h"
#include "platform/storage/files.h"

namespace bf {
namespace {

// The cast to unsigned char comes first because a signed char of 0xFF would widen to 0xFFFFFFFF.
// There is no range check here, so callers test the size before they read.
uint32_t U16(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}
uint32_t U32(std::string_view b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
uint64_t U64(std::string_view b, size_t at) { return U32(b, at) | static_cast<uint64_t>(U32(b, at + 4)) << 32; }

std::optional<float> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

std::optional<float> WavLength(std::string_view b, std::string* error) {
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        uint64_t size = U32(b, at + 4);
        size_t body = at + 8;
        if (id == "fmt ") {
            // The byte rate sits at bytes 8 to 11 of the 16 that every format chunk has.
            if (size < 16 || body + 16 > b.size()) return Fail(error, "WAV format chunk is cut short");
            byteRate = U32(b, body + 8);
        } else if (id == "data") {
            if (byteRate == 0) return Fail(error, "WAV data comes before a usable format chunk");
            // Streaming writers leave the size open; the data then runs to the end of the file.
            uint64_t available = b.size() - body;
            if (size > available) size = available;
            // For example, 176400 data bytes at 88200 bytes per second give 2 seconds.
            return static_cast<float>(static_cast<double>(size) / byteRate);
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return Fail(error, "WAV file has no data chunk");
}

// One Ogg page header at `at`: granule position and serial, or false when it is no page.
bool OggPage(std::string_view b, size_t at, uint64_t& granule, uint32_t& serial, size_t& bodyStart) {
    // The fixed header is 27 bytes, and byte 26 counts the segment table entries that follow. The
    // letters OggS can also turn up inside audio data, hence the tests beyond the name.
    if (at + 27 > b.size() || b.substr(at, 4) != "OggS" || b[at + 4] != 0) return false;
    const size_t segments = static_cast<unsigned char>(b[at + 26]);
    if (at + 27 + segments > b.size()) return false;
    granule = U64(b, at + 6);
    serial = U32(b, at + 14);
    bodyStart = at + 27 + segments;
    return true;
}

std::optional<float> OggLength(std::string_view b, std::string* error) {
    uint64_t firstGranule = 0;
    uint32_t serial = 0;
    size_t body = 0;
    if (!OggPage(b, 0, firstGranule, serial, body)) return Fail(error, "Ogg file does not start with a page");

    double rate = 0;
    uint64_t preSkip = 0;
    std::string_view packet = b.substr(body);
    if (packet.size() >= 16 && packet[0] == 1 && packet.substr(1, 6) == "vorbis") {
        rate = U32(packet, 12);
    } else if (packet.size() >= 12 && packet.substr(0, 8) == "OpusHead") {
        rate = 48000;  // Opus positions count at 48 kHz whatever the input rate was
        preSkip = U16(packet, 10);
    } else {
        return Fail(error, "Ogg stream is neither Vorbis nor Opus");
    }
    if (rate <= 0) return Fail(error, "Ogg stream has no sample rate");

    // The last page of the stream carries the total sample count; scan back for it.
    for (size_t at = b.rfind("OggS"); at != std::string_view::npos && at > 0; at = b.rfind("OggS", at - 1)) {
        uint64_t granule = 0;
        uint32_t pageSerial = 0;
        size_t pageBody = 0;
        if (!OggPage(b, at, granule, pageSerial, pageBody)) continue;
        // Pages of another stream in the file do not count, and a position of all ones marks a
        // page on which no packet ends.
        if (pageSerial != serial || granule == ~0ull) continue;
        // The subtraction below is unsigned and would wrap to a huge length. With Opus, position
        // 96312 and a pre-skip of 312 leave 96000 samples, or 2 seconds.
        if (granule < preSkip) return 0.0f;
        return static_cast<float>(static_cast<double>(granule - preSkip) / rate);
    }
    return Fail(error, "Ogg stream has no audio pages");
}

}  // namespace

std::optional<float> ClipLengthFromBytes(std::string_view bytes, std::string* error) {
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") return WavLength(bytes, error);
    if (bytes.substr(0, 4) == "OggS") return OggLength(bytes, error);
    return Fail(error, "not a WAV or Ogg file");
}

std::optional<float> ReadClipLength(const std::filesystem::path& file, std::string* error) {
    const FileRead read = ReadRegularFile(file, AudioClip::kMaxFileBytes);
    if (!read.Ok()) return Fail(error, read.why);
    return ClipLengthFromBytes(read.bytes, error);
}

}  // namespace bf
