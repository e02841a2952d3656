/*
 * Checks script arguments for type and range, and keeps the process-wide tables of commands, dump
 * sections and scene data checks. The Add calls fill the tables, the Find calls look names up and
 * Dump runs the sections. They share one Registry that is not tied to a Runtime, so entries last
 * until Clear.
 */
#include "platform/runtime/script_registry.h"

#include <cmath>
#include <cstdint>

namespace bf {

std::optional<int> ScriptInt(const Json& value, int min, int max) {
    if (!value.is_number_integer()) return std::nullopt;
    // Compared unsigned first, because the signed read below would wrap large values:
    // 18446744073709551615 would come out as -1 and pass a range that includes -1.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(max)) return std::nullopt;
    const auto v = value.get<std::int64_t>();
    if (v < min || v > max) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<double> ScriptNumber(const Json& value, double min, double max) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    // NaN is neither below min nor above max, so the bounds alone would let it through.
    if (!std::isfinite(v) || v < min || v > max) return std::nullopt;
    return v;
}

std::optional<float> ScriptFloat(const Json& value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    auto v = ScriptNumber(value, -kMax, kMax);
    if (!v) return std::nullopt;
    return static_cast<float>(*v);
}

namespace {
struct Registry {
    std::map<std::string, ScriptCommand, std::less<>> commands;
    std::vector<std::pair<std::string, DumpSection>> sections;
    std::map<std::string, SceneDataCheck, std::less<>> dataChecks;
};
// Built on the first call, so it is ready even for calls made during static initialisation.
Registry& Get() {
    static Registry registry;
    return registry;
}
}  // namespace

void ScriptRegistry::AddSceneDataCheck(std::string scene, SceneDataCheck check) {
    Get().dataChecks[std::move(scene)] = std::move(check);
}

const SceneDataCheck* ScriptRegistry::FindSceneDataCheck(std::string_view scene) {
    auto it = Get().dataChecks.find(scene);
    // Map nodes do not move, so the pointer holds while other names are added; Clear ends it.
    return it == Get().dataChecks.end() ? nullptr : &it->second;
}

void ScriptRegistry::AddCommand(std::string name, ScriptCommand command) { Get().commands[std::move(name)] = std::move(command); }

void ScriptRegistry::AddDumpSection(std::string name, DumpSection section) {
    // Replacing in place keeps the section's position in the dump.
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
    Get().dataChecks.clear();
}

}  // namespace bf
