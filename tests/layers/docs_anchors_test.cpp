// The docs' links into the code land on what they name: a link [`Name`](../FILE#LN "CODE") holds
// only while line N of FILE still holds CODE. The title is the code itself, not the shown name, so
// a link cannot pass on a line that merely mentions the name. A change that moves the code is told
// the lines the code is at now, and tools/docs/relink.py moves the links there, so the walk is
// mended, not dropped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace bf::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(DocsAnchorsTest, EveryLinkIntoTheCodeLandsOnTheLineItNames) {
    const fs::path root = BF_SOURCE_ROOT;
    const std::regex link(R"re(\[`([^`]+)`\]\(\.\./([^)#\s]+)#L([0-9]+)(?: "([^"]+)")?\))re");
    std::map<std::string, std::vector<std::string>> files;
    int links = 0;
    std::string report;
    for (const auto& entry : fs::directory_iterator(root / "docs")) {
        if (entry.path().extension() != ".md") continue;
        std::ifstream in(entry.path());
        const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(doc.begin(), doc.end(), link), end; it != end; ++it, ++links) {
            const std::string shown = (*it)[1], file = (*it)[2], code_text = (*it)[4];
            const int line = std::stoi((*it)[3]);
            if (!(*it)[4].matched) {
                report += entry.path().filename().string() + ": `" + shown + "` (" + file + ":" + std::to_string(line) +
                          ") names no code: give it the title \"CODE\" its line holds\n";
                continue;
            }
            auto found = files.find(file);
            if (found == files.end()) found = files.emplace(file, Lines(root / file)).first;
            const std::vector<std::string>& code = found->second;
            if (line >= 1 && line <= static_cast<int>(code.size()) &&
                code[static_cast<std::size_t>(line - 1)].find(code_text) != std::string::npos)
                continue;
            std::ostringstream where;
            for (std::size_t n = 0; n < code.size(); ++n)
                if (code[n].find(code_text) != std::string::npos) where << " " << n + 1;
            report += entry.path().filename().string() + ": `" + shown + "` points at " + file + ":" +
                      std::to_string(line) + ", which does not hold \"" + code_text + "\" (it is at line" +
                      (where.str().empty() ? "s: none" : "s" + where.str()) + ")\n";
        }
    }
    EXPECT_GT(links, 0) << "no [`Name`](../FILE#LN \"CODE\") link found in docs/";
    EXPECT_TRUE(report.empty()) << report << "(tools/docs/relink.py moves each link to the nearest line holding its code)";
}

}  // namespace
}  // namespace bf::test
