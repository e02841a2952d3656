// An SVG's native size is read from its header at start-up instead of rasterising it; it must be
// the size the rasteriser gives, and anything the header cannot say exactly is left to it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/render/sprite.h"
#include "platform/storage/resources.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

TEST(SvgSizeTest, HeaderSizeIsReadOnlyWhenItIsWholePixels) {
    struct Case {
        const char* svg;
        std::optional<Vector2> size;
    };
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="64" viewBox="0 0 128 64">)", Vector2{128, 64}},
        {R"(<?xml version="1.0"?><svg height='30px' stroke-width="3" width = "20px">)", Vector2{20, 30}},
        {R"(<svg stroke-width="3" height="30">)", std::nullopt},  // no width of its own
        {R"(<svg width="10.5" height="30">)", std::nullopt},
        {R"(<svg width="10mm" height="30mm">)", std::nullopt},
        {R"(<svg width="100%" height="100%" viewBox="0 0 10 10">)", std::nullopt},
        {R"(<svg width="0" height="30">)", std::nullopt},
        {R"(<svg width="20" height="30")", std::nullopt},  // the tag never ends
        {"not a picture", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto size = SvgHeaderSize(c.svg);
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.svg;
        if (size) {
            EXPECT_TRUE(size->x == c.size->x && size->y == c.size->y) << c.svg;
        }
    }
}

// Each shipped picture is measured again by the rasteriser, from a copy whose size reads "128.0":
// a form the header reader leaves alone.
TEST(SvgSizeTest, EveryShippedPictureHasTheSizeTheRasteriserGivesIt) {
    test::TempDir dir;
    Resources::SetRoot(dir.Path());
    int measured = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::ContentDir())) {
        if (entry.path().extension() != ".svg") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        std::string bytes = text.str();
        const auto header = SvgHeaderSize(bytes);
        if (!header) continue;  // measured by the rasteriser at run time anyway
        for (const char* name : {" width=\"", " height=\""}) {
            const std::size_t at = bytes.find(name);
            bytes.insert(bytes.find('"', at + std::strlen(name)), ".0");
        }
        ASSERT_FALSE(SvgHeaderSize(bytes)) << entry.path();
        const std::string copy = "copy" + std::to_string(measured) + ".svg";
        test::WriteFile(dir / copy, bytes);
        const auto rasterised = PictureSize(copy);
        ASSERT_TRUE(rasterised) << entry.path();
        EXPECT_TRUE(rasterised->x == header->x && rasterised->y == header->y) << entry.path();
        ++measured;
    }
    Resources::SetRoot({});
    EXPECT_GT(measured, 50);
}

}  // namespace
}  // namespace bf
