/*
 * Connects the profile to the script registry: one registration call adds a command that changes
 * the player's switches and three dump sections that give the preferences, the whole profile and
 * the current game record as JSON.
 */
#include "profile/profile_script_commands.h"

#include "profile/player_preferences.h"
#include "profile/user.h"

namespace bf {

Json ProfileDump() {
    auto json = ParseJson(User::DataToString());
    return json ? *json : Json();
}

Json SaveDump() {
    const GameSave* save = User::data().FindCurrentSave();
    return save ? ToJsonValue(*save) : Json();
}

// {"preferences": {"left_handed": true, ...}}: the named switches change as Settings changes them.
std::string PreferencesCommand(const Json& arg) {
    if (!arg.is_object()) return "preferences expects an object of switches, e.g. {\"left_handed\": true}";
    // Starting from the current switches lets the argument name just some of them. The result is
    // put in place whole at the end, so an unknown name or a value that does not fit changes
    // nothing.
    Json merged = ToJsonValue(Preferences::Get());
    for (auto it = arg.begin(); it != arg.end(); ++it) {
        if (!merged.contains(it.key())) return "preferences: no switch \"" + it.key() + "\"";
        merged[it.key()] = *it;
    }
    PlayerPreferences changed;
    std::string why;
    if (!FromJsonValue(merged, changed, &why)) return "preferences: " + why;
    Preferences::Change([&](PlayerPreferences& p) { p = changed; });
    return "";
}

void RegisterProfileScriptCommands() {
    ScriptRegistry::AddCommand("preferences", PreferencesCommand);
    ScriptRegistry::AddDumpSection("preferences", [] { return ToJsonValue(Preferences::Get()); });
    ScriptRegistry::AddDumpSection("profile", ProfileDump);
    ScriptRegistry::AddDumpSection("save", SaveDump);
}

}  // namespace bf
