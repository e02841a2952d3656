// Length of a sound file read from its headers, without decoding it: WAV (any codec with a
// byte rate) and Ogg (Vorbis or Opus). The recording backend has no decoder, and this keeps
// its clip lengths equal to what the mixer would decode.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bf {

// Seconds, or nothing with the reason in `error`.
std::optional<float> ReadClipLength(const std::filesystem::path& file, std::string* error = nullptr);

// The same on bytes already in memory (the whole file).
std::optional<float> ClipLengthFromBytes(std::string_view bytes, std::string* error = nullptr);

}  // namespace bf
