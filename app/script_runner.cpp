/*
 * Drives the game from a script: RunFile hands the text line by line to RunLine, which parses one
 * JSON object and passes it to a member here or to a handler found in ScriptRegistry. An empty
 * string means success; other text is the error, which RunFile prefixes with file and line number
 * before it stops. Commands act on the runtime, ScreenManager and PlayerPrefs, while expect and
 * dump read state back through ScriptRegistry::Dump. RegisterBuiltins has to run first for its
 * commands and dump sections to exist.
 */
#include "app/script_runner.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/screens/screen_manager.h"
#include "platform/storage/files.h"
#include "platform/storage/json_mapper.h"
#include "platform/storage/preference_store.h"

namespace bf {
namespace {

const std::string kStopped = "stopped here by a quit signal";

// Texts in the state come from outside (remote documents, file names): never abort on bad UTF-8.
std::string Describe(const Json& v, int indent = -1) { return v.dump(indent, ' ', false, Json::error_handler_t::replace); }

// Keys a command may carry besides its own.
bool AllowedExtraKeys(const std::string& command, const Json& line, std::string& error) {
    for (auto it = line.begin(); it != line.end(); ++it) {
        // The first key is the command itself. This needs Json to keep keys in written order:
        // sorted, "data" would come before "open" and be taken for the command.
        if (it == line.begin()) continue;
        const bool ok = (command == "advance" && it.key() == "fps") ||
                        ((command == "open" || command == "add") && it.key() == "data");
        if (!ok) {
            error = "unexpected key '" + it.key() + "' for command '" + command + "'";
            return false;
        }
    }
    return true;
}

}  // namespace

void ScriptRunner::RegisterBuiltins() {
    ScriptRegistry::AddDumpSection("screens", [] {
        Json names = Json::array();
        for (auto& n : ScreenManager::Instance().SceneNames()) names.push_back(n);
        return names;
    });
    ScriptRegistry::AddDumpSection("time", [] {
        const TimeState& t = Runtime::Current().time;
        return Json{{"game", t.time}, {"real", t.realtimeSinceStartup}, {"frame", t.frameCount}, {"timeScale", t.timeScale}};
    });
    ScriptRegistry::AddCommand("close", [](const Json& arg) -> std::string {
        if (arg != true) return "close expects true";
        ScreenManager::Close();
        ScreenManager::Instance().Flush();
        return "";
    });
    ScriptRegistry::AddCommand("back", [](const Json& arg) -> std::string {
        if (arg != true) return "back expects true";
        ScreenManager::Instance().HandleBackKey();
        ScreenManager::Instance().Flush();
        return "";
    });
}

int ScriptRunner::RunFile(const std::filesystem::path& file, std::string& error) {
    // The whole file is read before the first line runs, so an unreadable or oversized script
    // changes nothing.
    const FileRead read = ReadRegularFile(file, kMaxScriptBytes);
    if (!read.Ok()) {
        error = file.string() + ": cannot run the script: it " + read.why;
        return 1;
    }
    std::istringstream in(read.bytes);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // stopWhen may be unset, hence the test before the call. It is asked before the line runs,
        // so a stop leaves the reported line undone.
        std::string message = stopWhen && stopWhen() ? kStopped : RunLine(line);
        if (!message.empty()) {
            error = file.string() + ":" + std::to_string(number) + ": " + message;
            return 1;
        }
    }
    return 0;
}

std::string ScriptRunner::RunLine(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r");
    // Blanks before '#' are allowed, and '\r' counts as blank so that an empty line in a file with
    // CRLF endings is skipped: getline removes just the '\n'.
    if (start == std::string::npos || text[start] == '#') return "";
    std::string parseError;
    auto parsed = ParseJson(text, &parseError);
    if (!parsed) return "not valid JSON: " + parseError;
    const Json& line = *parsed;
    if (!line.is_object() || line.empty()) return "a command is a JSON object with the command as its first key";
    const std::string command = line.begin().key();
    const Json& argument = line.begin().value();
    std::string error;
    // Checked before dispatch, so a misspelt key such as "fsp" fails the line before it has had
    // any effect.
    if (!AllowedExtraKeys(command, line, error)) return error;

    // Whatever throws, the line fails with a message instead of ending the process.
    try {
        // Names handled here win over the registry: a handler registered as "open" would not be
        // reached.
        if (command == "advance") return Advance(line);
        if (command == "open") return Open(line, false);
        if (command == "add") return Open(line, true);
        if (command == "expect") return Expect(argument);
        if (command == "dump") return Dump(argument);
        if (command == "pref") return Pref(argument);
        if (const ScriptCommand* handler = ScriptRegistry::FindCommand(command)) return (*handler)(argument);
    } catch (const std::exception& e) {
        return "command '" + command + "' failed: " + e.what();
    }
    return "unknown command '" + command + "'";
}

std::string ScriptRunner::Advance(const Json& line) {
    // Bounded, so a typo cannot step frames for ever.
    constexpr double kMaxSeconds = 3600;
    constexpr int kMaxFps = 1000;
    const auto seconds = ScriptNumber(line.begin().value(), 0, kMaxSeconds);
    if (!seconds) return "advance expects a number of seconds from 0 to 3600";
    int fps = 60;
    if (line.contains("fps")) {
        const auto given = ScriptInt(line["fps"], 1, kMaxFps);
        if (!given) return "fps expects a whole number from 1 to 1000";
        fps = *given;
    }
    return m_Runtime.Advance(*seconds, fps, stopWhen) ? "" : kStopped;
}

std::string ScriptRunner::Open(const Json& line, bool dialog) {
    const Json& scene = line.begin().value();
    if (!scene.is_string()) return std::string(dialog ? "add" : "open") + " expects a scene name";
    const std::string name = scene.get<std::string>();
    // The checks come before the screen call, so a refused line leaves the screens as they were.
    if (!ScreenManager::HasScene(name)) return "unknown scene '" + name + "'";
    std::any data;
    if (line.contains("data")) {
        if (!line["data"].is_object()) return "data must be an object";
        if (const SceneDataCheck* check = ScriptRegistry::FindSceneDataCheck(name))
            if (std::string why = (*check)(line["data"]); !why.empty())
                return std::string(dialog ? "add " : "open ") + name + ": the data " + why;
        // Copies the JSON into the any, because the parsed line is gone once RunLine returns.
        // Without "data" the any stays empty.
        data = line["data"];
    }
    if (dialog) ScreenManager::Add(name, std::move(data));
    else ScreenManager::Load(name, std::move(data));
    // Flushed before returning, so the next script line does not start with this screen change
    // still pending.
    ScreenManager::Instance().Flush();
    return "";
}

// Takes one path part per round; the result points into dump and is valid only as long as dump is.
// With three names under "screens", "screens.-1" enters the array, turns -1 into 2 and returns the
// last name. A key that itself contains a dot cannot be reached.
const Json* ScriptRunner::Find(const Json& dump, const std::string& path) {
    const Json* node = &dump;
    size_t pos = 0;
    // With <= an empty path, or one ending in a dot, still looks up an empty last key.
    while (pos <= path.size()) {
        const size_t dot = path.find('.', pos);
        const std::string key = path.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        if (node->is_object()) {
            auto it = node->find(key);
            if (it == node->end()) return nullptr;
            node = &*it;
        } else if (node->is_array()) {
            long index = 0;
            auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
            if (ec != std::errc() || end != key.data() + key.size()) return nullptr;
            const long size = static_cast<long>(node->size());
            if (index < 0) index += size;
            // Still negative here means the index reached past the front: -4 with size 3 gives -1.
            if (index < 0 || index >= size) return nullptr;
            node = &(*node)[static_cast<size_t>(index)];
        } else {
            return nullptr;
        }
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return node;
}

std::string ScriptRunner::Expect(const Json& argument) {
    if (!argument.is_object() || argument.empty()) return "expect takes an object of path: value";
    // One dump serves all the pairs, so they are compared against the same moment, and it must
    // outlive the pointers Find returns.
    const Json dump = ScriptRegistry::Dump();
    for (auto it = argument.begin(); it != argument.end(); ++it) {
        const Json* actual = Find(dump, it.key());
        if (!actual) return "expect " + it.key() + ": no such value in the state dump";
        // Exact comparison, with no tolerance for floats; 1 and 1.0 count as equal.
        if (*actual != it.value()) return "expect " + it.key() + ": wanted " + Describe(it.value()) + ", got " + Describe(*actual);
    }
    return "";
}

std::string ScriptRunner::Dump(const Json& argument) {
    if (!argument.is_string()) return "dump expects a file name or \"-\"";
    const std::string target = argument.get<std::string>();
    const std::string text = Describe(ScriptRegistry::Dump(), 2) + "\n";
    if (target == "-") {
        std::cout << text << std::flush;
        return "";
    }
    std::ofstream out(target);
    if (!out) return "cannot write " + target;
    out << text;
    return out ? "" : "cannot write " + target;
}

std::string ScriptRunner::Pref(const Json& argument) {
    if (!argument.is_object()) return "pref takes an object of key: value";
    // Pairs are stored as they are reached: when one is refused, those before it stay set.
    for (auto it = argument.begin(); it != argument.end(); ++it) {
        const Json& v = it.value();
        // The JSON spelling picks the stored type: 3 is an int, 3.0 a float. An integer outside
        // the 32-bit range is an error and does not fall back to float.
        if (v.is_number_integer()) {
            const auto i = ScriptInt(v);
            if (!i) return "pref " + it.key() + ": a whole number in the 32-bit range";
            PlayerPrefs::SetInt(it.key(), *i);
        } else if (v.is_number_float()) {
            const auto f = ScriptFloat(v);
            if (!f) return "pref " + it.key() + ": a number in the float range";
            PlayerPrefs::SetFloat(it.key(), *f);
        } else if (v.is_string()) {
            PlayerPrefs::SetString(it.key(), v.get<std::string>());
        } else {
            return "pref " + it.key() + ": a value is a whole number, a number or a string";
        }
    }
    return "";
}

}  // namespace bf
