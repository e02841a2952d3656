/*
 * Registers two dump callbacks that read the profile in memory, each giving a null Json when the
 * text fails to parse or no save exists.
 */
#include "profile/profile_script_commands.h"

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

void RegisterProfileScriptCommands() {
    ScriptRegistry::AddDumpSection("profile", ProfileDump);
    ScriptRegistry::AddDumpSection("save", SaveDump);
}

}  // namespace bf
