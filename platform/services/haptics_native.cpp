// The desktop's buzz: SDL's rumble on every game controller plugged in that has one. A pad the
// game has not opened yet is opened here and kept (SDL counts the openings, so the controls'
// own opening of the same pad is not disturbed).
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/runtime/log.h"
#include "platform/services/haptics.h"

namespace bf {

void Haptics::PlayOnDevice(Pulse pulse) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        static bool told = false;
        if (!told) Log::Warning("Haptics: no game controller support ({})", SDL_GetError());
        told = true;
        return;
    }
    static std::vector<SDL_GameController*> opened;
    const auto strength = static_cast<Uint16>(std::clamp(pulse.strength, 0.f, 1.f) * 0xFFFF);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (!pad && (pad = SDL_GameControllerOpen(i))) opened.push_back(pad);
        // A pad without a motor answers -1: nothing to feel there.
        if (pad) SDL_GameControllerRumble(pad, strength, strength, static_cast<Uint32>(pulse.milliseconds));
    }
}

}  // namespace bf
