#include "platform/runtime/script_registry.h"

namespace bf {
namespace {
struct Registry {
    std::map<std::string, ScriptCommand, std::less<>> commands;
    std::vector<std::pair<std::string, DumpSection>> sections;
};
Registry& Get() {
    static Registry registry;
    return registry;
}
}  // namespace

void ScriptRegistry::AddCommand(std::string name, ScriptCommand command) { Get().commands[std::move(name)] = std::move(command); }

void ScriptRegistry::AddDumpSection(std::string name, DumpSection section) {
    for (auto& [n, s] : Get().sections)
        if (n == name) {
            s = std::move(section);
            return;
        }
    Get().sections.emplace_back(std::move(name), std::move(section));
}

const ScriptCommand* ScriptRegistry::FindCommand(std::string_view name) {
    auto it = Get().commands.find(name);
    return it == Get().commands.end() ? nullptr : &it->second;
}

Json ScriptRegistry::Dump() {
    Json dump = Json::object();
    for (auto& [name, section] : Get().sections) dump[name] = section();
    return dump;
}

std::vector<std::string> ScriptRegistry::CommandNames() {
    std::vector<std::string> names;
    for (auto& [n, c] : Get().commands) names.push_back(n);
    return names;
}

void ScriptRegistry::Clear() {
    Get().commands.clear();
    Get().sections.clear();
}

}  // namespace bf
