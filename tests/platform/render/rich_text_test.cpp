/*
 * Checks how marked-up text is split into spans of text, sprites and line breaks, and how colours
 * and UTF-8 positions are read. Most parsing cases sit in one table, where each input is paired
 * with the full list of spans it must give, built by small helper functions. Size tags, plain mode
 * and the helper calls have tests of their own.
 */
#include <gtest/gtest.h>

#include "platform/render/rich_text.h"

namespace bf {
namespace {

using Kind = RichSpan::Kind;

// Fields not passed keep their defaults, so an expected span states only what a tag has changed.
RichSpan TextSpan(std::string text, std::optional<Color> color = std::nullopt, bool bold = false) {
    RichSpan s;
    s.text = std::move(text);
    s.color = color;
    s.bold = bold;
    return s;
}

RichSpan SpriteSpan(std::string name, int index, std::optional<Color> color = std::nullopt) {
    RichSpan s;
    s.kind = Kind::Sprite;
    s.spriteName = std::move(name);
    s.spriteIndex = index;
    s.color = color;
    return s;
}

RichSpan Break() {
    RichSpan s;
    s.kind = Kind::LineBreak;
    return s;
}

struct ParseCase {
    std::string input;
    std::vector<RichSpan> expected;
};

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

// Whole lists are compared, so text split into two spans where one is expected fails even if the
// letters agree.
TEST_P(RichTextParse, Spans) { EXPECT_EQ(ParseRichText(GetParam().input), GetParam().expected) << GetParam().input; }

const Color kRed = Color::Hex(0xff0000);
const Color kGold = Color::Hex(0xffc800);

// Closing a nested colour returns to the outer one, which is why "d" is red again after the gold
// "c". A sprite without an index gets 0. In the bad colour case the opening tag stays as text, but
// its closing tag still disappears.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    ::testing::Values(
        ParseCase{"+25<sprite=\"diamond\" index=0>", {TextSpan("+25"), SpriteSpan("diamond", 0)}},
        ParseCase{"<sprite=ads index=2> x", {SpriteSpan("ads", 2), TextSpan(" x")}},
        ParseCase{"<sprite name=\"diamond\">", {SpriteSpan("diamond", 0)}},
        ParseCase{"a<color=#FF0000>b<color=#ffc800>c</color>d</color>e",
                  {TextSpan("a"), TextSpan("b", kRed), TextSpan("c", kGold), TextSpan("d", kRed), TextSpan("e")}},
        ParseCase{"<color=red>x</color><#FFC800>y</color>", {TextSpan("x", kRed), TextSpan("y", kGold)}},
        ParseCase{"<b>Big</b> win", {TextSpan("Big", std::nullopt, true), TextSpan(" win")}},
        ParseCase{"one\ntwo<br>three", {TextSpan("one"), Break(), TextSpan("two"), Break(), TextSpan("three")}},
        // Tags that are not understood stay as text, and so do unclosed brackets.
        ParseCase{"a <wave>b</wave> 1 < 2", {TextSpan("a <wave>b</wave> 1 < 2")}},
        ParseCase{"<color=#GG0000>x</color>", {TextSpan("<color=#GG0000>x")}},
        ParseCase{"<sprite=\"diamond\" index=-1>", {TextSpan("<sprite=\"diamond\" index=-1>")}},
        ParseCase{"", {}}));

TEST(RichText, PlainModeKeepsTags) {
    EXPECT_EQ(ParseRichText("<b>x</b>", false), std::vector<RichSpan>{TextSpan("<b>x</b>")});
}

TEST(RichText, SizeTags) {
    // A percentage goes into sizeScale and leaves size unset, while a plain number sets size.
    // Closing the inner tag brings back the 50% of the outer one for "d", and "e" is at full
    // scale.
    auto spans = ParseRichText("a<size=50%>b<size=30>c</size>d</size>e");
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_FLOAT_EQ(spans[1].sizeScale, 0.5f);
    EXPECT_FALSE(spans[1].size);
    EXPECT_EQ(spans[2].size, 30.f);
    EXPECT_FLOAT_EQ(spans[3].sizeScale, 0.5f);
    EXPECT_FLOAT_EQ(spans[4].sizeScale, 1);
}

TEST(RichText, ColorsAndHelpers) {
    // Eight digits carry alpha last: 0x80 is 128, so alpha is 128/255.
    EXPECT_EQ(ParseColor("#00FF0080"), (Color{0, 1, 0, 128 / 255.f}));
    EXPECT_EQ(ParseColor("\"#fff\""), Color::White());
    EXPECT_EQ(ParseColor("Yellow"), Color::Hex(0xffff00));
    // Five hex digits match no accepted length, so the result is empty and not a partly read
    // colour.
    EXPECT_FALSE(ParseColor("#12345"));
    EXPECT_FALSE(ParseColor("mauve-ish"));
    // Stripping drops sprites altogether and leaves no placeholder for them.
    EXPECT_EQ(StripRichText("<color=red>+10</color><sprite=\"diamond\" index=0>!"), "+10!");
    EXPECT_EQ(Utf8Length("Chơi lại"), 8);
    // The offset is in bytes: the first letter takes two in UTF-8, so character 1 starts at byte
    // 2.
    EXPECT_EQ(Utf8Offset("ơi", 1), 2u);
}

}  // namespace
}  // namespace bf
