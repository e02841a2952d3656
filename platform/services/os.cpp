/*
 * Answers questions about the system and hands work to it, largely through SDL: network
 * reachability, clipboard, links, the cache folder and the locale. Clipboard and link failures are
 * logged and returned as false. The methods stand alone, except that the reachability ones share a
 * single process-wide override.
 */
#include "platform/services/os.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/runtime/log.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/settings.h"

namespace bf {
namespace {

std::optional<bool>& Forced() {
    static std::optional<bool> forced;
    return forced;
}

}  // namespace

bool Os::NetworkReachable() {
    if (Forced()) return *Forced();
    const Json& all = Settings::All();
    // A setting that is missing or not a boolean is skipped, and the device's own answer is used.
    if (auto it = all.find("networkReachable"); it != all.end() && it->is_boolean()) return it->get<bool>();
    return DeviceOnline();
}

void Os::ForceNetworkReachable(std::optional<bool> reachable) { Forced() = reachable; }

std::optional<bool> Os::ForcedNetworkReachable() { return Forced(); }

bool Os::SetClipboardText(const std::string& text) {
    // The clipboard needs the video subsystem; headless runs have none.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Warning("Clipboard not available: {}", SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetError() : "no video");
        return false;
    }
    return true;
}

bool Os::OpenUrl(const std::string& url) {
    static constexpr std::string_view allowed[] = {"http://", "https://", "mailto:", "market://", "file://"};
    const bool known = std::any_of(std::begin(allowed), std::end(allowed), [&](std::string_view p) { return url.starts_with(p); });
    if (!known) {
        Log::Warning("Not opening a link of an unknown kind: {}", url);
        return false;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("Could not open {}: {}", url, SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetError() : "no video");
        return false;
    }
    return true;
}

std::string Os::CachePath() {
    const auto dir = UserDataDir() / "cache";
    std::error_code ec;
    // With the error code a failed creation does not throw, and the path is returned either way.
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

std::string Os::SystemLocale() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string first;
        if (locales[0].language) {
            // Copied into a string before SDL_free releases the list; language ja with country JP
            // gives ja_JP, and ko without a country stays ko.
            first = locales[0].language;
            if (locales[0].country) first += std::string("_") + locales[0].country;
        }
        SDL_free(locales);
        if (!first.empty()) return first;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

}  // namespace bf
