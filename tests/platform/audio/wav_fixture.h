// Tiny WAV files for audio tests: a sine tone of a given length, written where a test wants it.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace bf::test {

// Writes the low byte first and drops bytes beyond the count: 22050 is 0x5622, so two bytes come
// out as 22 56.
inline void PutLE(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// PCM WAV bytes: `seconds` of a 440 Hz tone.
inline std::string WavBytes(float seconds, int rate = 22050, int channels = 1, int bits = 16) {
    const uint32_t frames = static_cast<uint32_t>(std::lround(seconds * rate));
    // Bytes in one frame across the channels: stereo 16-bit gives 2 * 16 / 8 = 4.
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    std::string data;
    for (uint32_t f = 0; f < frames; ++f) {
        double s = 0.3 * std::sin(2 * 3.14159265358979 * 440.0 * f / rate);
        for (int c = 0; c < channels; ++c) {
            // 8-bit WAV samples are unsigned around 128, so the tone runs from 90 to 166; 16-bit
            // ones are signed. A negative sample keeps its two's complement low bytes: -9830 is
            // written as 9A D9.
            if (bits == 8) PutLE(data, static_cast<uint32_t>(128 + std::lround(s * 127)), 1);
            else PutLE(data, static_cast<uint32_t>(static_cast<int16_t>(std::lround(s * 32767))), 2);
        }
    }
    std::string out = "RIFF";
    // The RIFF size leaves out its own tag and size field: the 44-byte header minus 8 is 36.
    PutLE(out, static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, static_cast<uint32_t>(channels), 2);
    PutLE(out, static_cast<uint32_t>(rate), 4);
    PutLE(out, static_cast<uint32_t>(rate) * blockAlign, 4);
    PutLE(out, blockAlign, 2);
    PutLE(out, static_cast<uint32_t>(bits), 2);
    out += "data";
    PutLE(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

inline std::filesystem::path WriteWav(const std::filesystem::path& file, float seconds, int rate = 22050) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete when its
    // path is returned.
    std::ofstream(file, std::ios::binary) << WavBytes(seconds, rate);
    return file;
}

}  // namespace bf::test
