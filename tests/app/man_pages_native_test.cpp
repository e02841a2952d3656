#include <gtest/gtest.h>

#include <regex>

#include "tests/support/test_support.h"

namespace bf {
namespace {

// Every option a binary's --help lists has its entry in that binary's man page, so a new option
// cannot ship undocumented.
TEST(ManPages, NameEveryOptionOfTheirBinary) {
    const std::filesystem::path pages = std::filesystem::path(BF_BUILD_DIR) / "dist";
    for (const auto& [binary, page] :
         {std::pair{std::string(), "brightfold.6"}, std::pair{std::string(BF_SIM_BINARY), "brightfold-sim.6"}}) {
        SCOPED_TRACE(page);
        const auto help = binary.empty() ? test::RunGame({"--help"}) : test::RunProgram(binary, {"--help"});
        ASSERT_EQ(help.exitCode, 0) << help.output;
        const std::string man = test::ReadFile(pages / page);
        // An entry is the option in troff's hyphens ("\-\-user\-data") ending the word.
        auto documented = [&](std::string name) {
            name = std::regex_replace(name, std::regex("-"), "\\-");
            for (auto at = man.find(name); at != std::string::npos; at = man.find(name, at + 1))
                if (at + name.size() < man.size() &&
                    std::string_view(" \"\n").find(man[at + name.size()]) != std::string_view::npos)
                    return true;
            return false;
        };
        const std::regex option("\n  (--[a-z-]+)");
        int count = 0;
        for (std::sregex_iterator it(help.output.begin(), help.output.end(), option), end; it != end; ++it, ++count)
            EXPECT_TRUE(documented((*it)[1])) << (*it)[1] << " is not in " << page;
        EXPECT_GT(count, 5) << help.output;
    }
}

}  // namespace
}  // namespace bf
