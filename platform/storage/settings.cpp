/*
 * Merges the packaged and the user's settings into one cached JSON object and reads typed values
 * from it. All fills the cache on first use, and the getters go through Get, which falls back to
 * the default for a missing key or another type. Reload empties the cache, which also drops
 * overrides.
 */
#include "platform/storage/settings.h"

#include "platform/storage/files.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"

namespace bf {
namespace {

Json& Cache() {
    static Json cache;
    return cache;
}

// Replaces whole top-level values: {"a":{"x":1}} merged with {"a":{"y":2}} gives {"a":{"y":2}}.
void Merge(Json& into, const Json& from) {
    if (!from.is_object()) return;
    for (auto it = from.begin(); it != from.end(); ++it) into[it.key()] = it.value();
}

// A person's own settings, a few lines of JSON.
constexpr std::size_t kMaxUserSettingsBytes = std::size_t{1} << 20;

// A missing file is normal and not logged. Each failure gives an empty object, which merges as no
// change.
Json LoadUserSettings() {
    const auto path = UserDataDir() / "settings.json";
    const FileRead read = ReadRegularFile(path, kMaxUserSettingsBytes);
    if (read.Missing()) return Json::object();
    if (!read.Ok()) {
        Log::Error("Settings: {} {}; using the packaged settings", path.string(), read.why);
        return Json::object();
    }
    std::string error;
    auto parsed = ParseJson(read.bytes, &error);
    if (!parsed || !parsed->is_object()) {
        Log::Error("Settings: {} is not a JSON object ({}); using the packaged settings", path.string(), error);
        return Json::object();
    }
    return *parsed;
}

template <class T, class Check>
T Get(std::string_view key, T def, Check isType) {
    const Json& all = Settings::All();
    auto it = all.find(key);
    if (it == all.end() || !isType(*it)) return def;
    return it->template get<T>();
}

}  // namespace

const Json& Settings::All() {
    Json& cache = Cache();
    if (cache.is_null()) {
        cache = Json::object();
        // Checked first because LoadJson would report an absent file as a fault.
        if (Resources::Exists("settings.json"))
            if (auto packaged = Resources::LoadJson("settings.json")) Merge(cache, *packaged);
        Merge(cache, LoadUserSettings());
    }
    return cache;
}

void Settings::Reload() { Cache() = Json(); }

void Settings::Override(std::string_view key, Json value) {
    // Loads first: writing a key into a null cache would make it an object, and All would then
    // take it as loaded and skip both files.
    All();
    Cache()[std::string(key)] = std::move(value);
}

std::string Settings::GetString(std::string_view key, std::string_view def) {
    return Get<std::string>(key, std::string(def), [](const Json& j) { return j.is_string(); });
}
int Settings::GetInt(std::string_view key, int def) {
    // 3.0 is not an integer in JSON, so it gives the default here, while GetNumber takes both.
    return Get<int>(key, def, [](const Json& j) { return j.is_number_integer(); });
}
double Settings::GetNumber(std::string_view key, double def) {
    return Get<double>(key, def, [](const Json& j) { return j.is_number(); });
}
bool Settings::GetBool(std::string_view key, bool def) {
    return Get<bool>(key, def, [](const Json& j) { return j.is_boolean(); });
}

}  // namespace bf
