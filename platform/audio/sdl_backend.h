// The SDL_mixer backend: music clips on the mixer's one music stream, every other sound on a
// mixing channel. SDL headers stay inside its source file.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"

namespace bf {

// Opens the audio device; null with the reason in `error` when it cannot.
std::unique_ptr<AudioBackend> MakeSdlAudioBackend(std::string* error);

}  // namespace bf
