// The registry behind the headless script runner: every layer adds its commands and its
// sections of the state dump here, so the runner itself never changes for new modules.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

using Json = nlohmann::ordered_json;

// A command handler gets the command's argument (the value under its key) and returns an
// error message, or an empty string when it succeeded.
using ScriptCommand = std::function<std::string(const Json& argument)>;
// A dump section returns its part of the state dump.
using DumpSection = std::function<Json()>;

class ScriptRegistry {
public:
    static void AddCommand(std::string name, ScriptCommand command);
    static void AddDumpSection(std::string name, DumpSection section);

    static const ScriptCommand* FindCommand(std::string_view name);
    // Sections in the order they were added.
    static Json Dump();
    static std::vector<std::string> CommandNames();
    static void Clear();
};

}  // namespace bf
