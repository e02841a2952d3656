// Per-build and per-machine settings: "settings.json" in the content folder, overridden key by
// key by "settings.json" in the user data folder. Missing keys give the caller's default.
#pragma once

#include <string>
#include <string_view>

#include "platform/storage/json_mapper.h"

namespace bf {

class Settings {
public:
    static std::string GetString(std::string_view key, std::string_view def);
    static int GetInt(std::string_view key, int def);
    static double GetNumber(std::string_view key, double def);
    static bool GetBool(std::string_view key, bool def);
    // The merged settings; read once, again after Reload.
    static const Json& All();
    static void Reload();
    // Sets a value for this run only (tests, the runner).
    static void Override(std::string_view key, Json value);
};

}  // namespace bf
