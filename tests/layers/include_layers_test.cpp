// The layers hold: no project #include runs upward (the list is the build's own, bottom first).
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "tests/layers/include_layers.h"

namespace bf::test {
namespace {

// Splits the comma list BF_LAYERS in order: "a,b" gives "a" at start 0 and "b" at start 2, where
// no comma is left and the loop breaks. An empty list or a trailing comma yields an empty name.
std::vector<std::string> BuildLayers() {
    std::vector<std::string> layers;
    std::string list = BF_LAYERS;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = list.find(',', start);
        layers.push_back(list.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return layers;
}

TEST(IncludeLayersTest, EveryProjectIncludeRunsDownward) {
    const std::vector<std::string> problems = IncludesAgainstLayers(BF_SOURCE_ROOT, BuildLayers());
    std::string report;
    // Joins every problem so that one failure shows them all.
    for (const std::string& p : problems) report += p + "\n";
    EXPECT_TRUE(problems.empty()) << report;
}

// A small tree with one include of each kind.
TEST(IncludeLayersTest, UpwardSidewaysAndUnlayeredIncludesAreReported) {
    // The random suffix gives each run its own folder, so runs side by side don't share files.
    std::random_device rd;
    const auto root = std::filesystem::temp_directory_path() / ("bf-layers-" + std::to_string(rd()));
    auto write = [&](const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    write("platform/ui/widget.h", "#include \"platform/runtime/object.h\"\n");
    write("platform/runtime/object.h", "");
    // One include downward, one in the same folder and one in angle brackets: all three must stay
    // silent.
    write("core/board.h", "#include \"platform/ui/widget.h\"\n#include \"core/tile.h\"\n#include <vector>\n");
    // Blanks before and after the # must not hide an include.
    write("core/tile.h", "  #  include \"play/game.h\"\n");
    write("play/game.h", "#include \"core/board.h\"\n");
    write("level/stage.h", "#include \"boosters/bar.h\"\n#include \"tools/helper.h\"\n");
    write("boosters/bar.h", "#include \"play/game.h\"\n");
    write("tools/helper.h", "");

    const auto problems =
        IncludesAgainstLayers(root, {"platform/runtime", "platform/ui", "core", "play", "level|boosters", "tutorial"});
    // Folder-name order, not layer order, puts core before level and tutorial last; comparing the
    // whole vector also proves that the allowed includes add no line.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "core/tile.h:1: core includes play/game.h from play, a layer above it",
                            "level/stage.h:1: level includes boosters/bar.h from its sibling boosters",
                            "level/stage.h:2: includes tools/helper.h, which is in no layer",
                            "tutorial: listed as a layer, but there is no such folder",
                        }));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace bf::test
