// The registry behind the headless script runner: every layer adds its commands and its
// sections of the state dump here, so the runner itself never changes for new modules.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <map>
#include <optional>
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
// How a screen reads a script's "data": the reason it does not fit, or an empty string. The
// runner asks before opening the screen, so bad data is a message, not a half-opened screen.
using SceneDataCheck = std::function<std::string(const Json& data)>;

// A command's number arguments, read with their range checked: a JSON number may be 1e300 or
// 4294967297, which no cast may take unchecked. ScriptInt takes whole numbers only.
std::optional<int> ScriptInt(const Json& value, int min = std::numeric_limits<int>::min(),
                             int max = std::numeric_limits<int>::max());
std::optional<double> ScriptNumber(const Json& value, double min, double max);
std::optional<float> ScriptFloat(const Json& value);  // finite and within float range

class ScriptRegistry {
public:
    static void AddCommand(std::string name, ScriptCommand command);
    static void AddDumpSection(std::string name, DumpSection section);
    static void AddSceneDataCheck(std::string scene, SceneDataCheck check);
    static const SceneDataCheck* FindSceneDataCheck(std::string_view scene);

    static const ScriptCommand* FindCommand(std::string_view name);
    // Sections in the order they were added.
    static Json Dump();
    static std::vector<std::string> CommandNames();
    static void Clear();
};

}  // namespace bf
