/*
 * Gives each listed folder a rank by its place in the list, walks the .h and .cpp files under it,
 * and compares that rank with the rank of the folder a quoted include points to. One longest-first
 * folder list settles both who owns a file and who owns an include target, so nested layers are
 * treated alike on both sides. Problems come in folder-name order, then by path and line number.
 */
#include "tests/layers/include_layers.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>

namespace bf::test {
namespace {

// The folder of `path` among the layer folders, the longest match first ("platform/ui"
// before "ui"); empty when none.
std::string Owner(const std::string& path, const std::vector<std::string>& longestFirst) {
    // The added slash keeps whole folder names apart: "core" owns "core/tile.h" but not
    // "core_old/tile.h".
    for (const std::string& folder : longestFirst)
        if (path.rfind(folder + "/", 0) == 0) return folder;
    return {};
}

}  // namespace

std::vector<std::string> IncludesAgainstLayers(const std::filesystem::path& root, const std::vector<std::string>& layers) {
    std::map<std::string, int> rank;
    for (int level = 0; level < static_cast<int>(layers.size()); ++level) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t bar = layers[level].find('|', start);
            // For "level|boosters" the first pass takes substr(0, 5) and the second starts at 6;
            // with no bar left, bar - start is huge and substr stops at the end of the string.
            rank[layers[level].substr(start, bar - start)] = level;
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
    }
    std::vector<std::string> folders;
    for (const auto& [folder, level] : rank) folders.push_back(folder);
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });

    static const std::regex include(R"(^\s*#\s*include\s+"([^"]+)\")");
    std::vector<std::string> problems;
    for (const auto& [folder, level] : rank) {
        if (!std::filesystem::is_directory(root / folder)) {
            problems.push_back(folder + ": listed as a layer, but there is no such folder");
            continue;
        }
        std::vector<std::filesystem::path> sources;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) sources.push_back(entry.path());
        }
        // Directory iteration has no fixed order, so the sort keeps the report the same from run
        // to run.
        std::sort(sources.begin(), sources.end());
        for (const auto& source : sources) {
            const std::string file = std::filesystem::relative(source, root).generic_string();
            if (Owner(file, folders) != folder) continue;  // a layer of its own inside this folder
            std::ifstream in(source);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch match;
                if (!std::regex_search(line, match, include)) continue;
                const std::string target = match[1];
                const std::string to = Owner(target, folders);
                const std::string where = file + ":" + std::to_string(number) + ": ";
                if (to.empty()) {
                    // Targets outside the layers count only when they exist under root; a quoted
                    // header found elsewhere passes.
                    if (std::filesystem::exists(root / target))
                        problems.push_back(where + "includes " + target + ", which is in no layer");
                } else if (rank[to] > level) {
                    problems.push_back(where + folder + " includes " + target + " from " + to + ", a layer above it");
                } else if (rank[to] == level && to != folder) {
                    problems.push_back(where + folder + " includes " + target + " from its sibling " + to);
                }
            }
        }
    }
    return problems;
}

}  // namespace bf::test
