/*
 * Checks the mapper that turns plain C++ records into JSON text and back, along with the parser,
 * the number formatting and the insertion-ordered dictionary beneath it. A record takes part by
 * listing its fields in BF_JSON_RECORD; ToJson then writes them in that order, and FromJson fills
 * a fresh record that replaces the target only when the whole text fits. Saved text is expected to
 * be exact, so most checks compare whole strings or bits. The header under test is included first,
 * which shows that it compiles without help from other includes.
 */
#include "platform/storage/json_mapper.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace bf {
namespace {

// The gaps between the numbers matter: Blue must be written as 3, its value, not 2, its position.
enum class Color { Unset = 0, Red = 1, Blue = 3, Diamond = 5 };

struct Tile {
    int type = 0;
    Color color = Color::Unset;
    int gem = 0;
};
// The names listed here become the JSON keys, in this order.
BF_JSON_RECORD(Tile, type, color, gem)

struct Item {
    int id = 0;
    int owned_amount = 0;
};
BF_JSON_RECORD(Item, id, owned_amount)

// Field order here differs from alphabetical on purpose: output follows declaration order.
struct Profile {
    std::string version = "5";
    int gems_owned = 10;
    float total_time_played = 0.0f;
    double ratio = 0.5;
    bool sound = true;
    Color skin_color = Color::Red;
    std::vector<int> scores;
    std::vector<std::vector<Tile>> board;
    OrderedDict<std::string, Item> item_owned;
    OrderedDict<int, int> per_level;
    // An empty pointer and an empty optional are both written as null, so their keys are present
    // in the text either way.
    std::shared_ptr<Tile> held;
    std::optional<int> best;
};
BF_JSON_RECORD(Profile, version, gems_owned, total_time_played, ratio, sound, skin_color, scores, board, item_owned,
               per_level, held, best)

struct Empty {};
BF_JSON_RECORD(Empty)

TEST(JsonMapperTest, FloatTextIsShortestWithPointOrExponent) {
    struct Case {
        float value;
        const char* text;
    };
    // A float is widened to double and written with the fewest digits that identify that double,
    // which is why 0.1f has so many. 16777217 is 2^24 + 1, which a float cannot hold, so it
    // becomes 16777216. 1e15f is really 999999986991104, just below 10^15, and is written in full,
    // while the exact double 1e15 further down takes an exponent.
    const Case cases[] = {
        {1.0f, "1.0"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {0.1f, "0.10000000149011612"},
        {0.3f, "0.30000001192092896"},
        // nlohmann's own dump gives 0.29273945093154907 here: one digit too many.
        {0.29273945f, "0.2927394509315491"},
        {-2.5f, "-2.5"},
        {100.0f, "100.0"},
        {16777217.0f, "16777216.0"},
        {123456789.0f, "123456792.0"},
        {0.001f, "0.0010000000474974513"},
        {1e-5f, "9.999999747378752e-06"},
        {1e15f, "999999986991104.0"},
        {1e16f, "1.0000000272564224e+16"},
        {1e21f, "1.0000000200408773e+21"},
        {3.4028235e38f, "3.4028234663852886e+38"},
        {1e-45f, "1.401298464324817e-45"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFloat(c.value), c.text) << c.text;
        // The text reads back to the very same float through the mapper.
        float back = -1.0f;
        ASSERT_TRUE(FromJson(c.text, back)) << c.text;
        // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0) << c.text;
    }
    EXPECT_EQ(FormatDouble(1e21), "1e+21");
    EXPECT_EQ(FormatDouble(1e15), "1e+15");
    EXPECT_EQ(FormatDouble(5e-324), "5e-324");
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    // JSON has no way to write NaN, so null stands in for it.
    EXPECT_EQ(FormatDouble(std::numeric_limits<double>::quiet_NaN()), "null");
}

// Over random bit patterns: the text round-trips, is as short as std::to_chars' shortest, and
// always reads as a float in JSON (point or exponent).
TEST(JsonMapperTest, FloatTextMatchesShortestRoundTripOverRandomFloats) {
    // The fixed seed gives the same sequence on each run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    int checked = 0;
    while (checked < 200000) {
        std::uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Infinities and NaNs are skipped before counting, so the loop checks 200000 finite
        // values.
        if (!std::isfinite(f)) continue;
        ++checked;
        const double d = f;
        const std::string text = FormatFloat(f);
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
        ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
        char sci[40];
        auto r = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
        std::string shortest(sci, r.ptr);
        // Reduces a number to its significant digits so that two notations can be compared:
        // "0.0010000000474974513" and "1.0000000474974513e-03" both give "10000000474974513". The
        // sign and the exponent are dropped, since the strtod check above already covers the
        // value.
        auto significant = [](const std::string& s) {
            std::string digits;
            for (char c : s.substr(0, s.find('e')))
                if (c >= '0' && c <= '9') digits += c;
            // For zero no other digit is found, and erasing up to npos empties the string, so both
            // sides compare as empty.
            digits.erase(0, digits.find_first_not_of('0'));
            while (!digits.empty() && digits.back() == '0') digits.pop_back();
            return digits;
        };
        ASSERT_EQ(significant(text), significant(shortest)) << text << " vs " << shortest;
    }
}

TEST(JsonMapperTest, RecordWritesCompactInDeclarationOrder) {
    Profile p;
    p.total_time_played = 1.0f;
    p.scores = {3, 1, 2};
    p.board = {{Tile{1, Color::Blue, 0}, Tile{}}, {}};
    p.item_owned["100"] = Item{100, 1};
    p.item_owned["11"] = Item{11, 3};
    p.item_owned["12"] = Item{12, 5};
    // Inserted as 10 and then 2, so the expected text would differ if keys were sorted by number.
    // Integer keys are written as strings, as JSON requires.
    p.per_level[10] = 7;
    p.per_level[2] = 9;
    EXPECT_EQ(ToJson(p),
              R"({"version":"5","gems_owned":10,"total_time_played":1.0,"ratio":0.5,"sound":true,"skin_color":1,)"
              R"("scores":[3,1,2],"board":[[{"type":1,"color":3,"gem":0},{"type":0,"color":0,"gem":0}],[]],)"
              R"("item_owned":{"100":{"id":100,"owned_amount":1},"11":{"id":11,"owned_amount":3},)"
              R"("12":{"id":12,"owned_amount":5}},"per_level":{"10":7,"2":9},"held":null,"best":null})");
    EXPECT_EQ(ToJson(Empty{}), "{}");
}

// Saves write their text directly; it must be byte for byte the text of the JSON tree.
TEST(JsonMapperTest, TextWrittenDirectlyIsTheTreesText) {
    Profile edges;
    // The byte C3 opens a two-byte sequence, but a space follows it, so both writers have to
    // repair it in the same way.
    edges.version = "broken \xC3 utf-8, \"quotes\", \x01 and tiếng Việt";
    edges.total_time_played = std::numeric_limits<float>::quiet_NaN();
    edges.ratio = -0.0;
    edges.gems_owned = std::numeric_limits<int>::min();
    // The enum's underlying type is int, so a value that matches no enumerator is still valid and
    // must be written as its number.
    edges.skin_color = static_cast<Color>(-7);
    edges.scores = {std::numeric_limits<int>::max(), 0};
    edges.board = {{}, {Tile{1, Color::Blue, 2}}};
    // Keys go through escaping too, not just values.
    edges.item_owned["\n"] = Item{1, 2};
    edges.per_level[-1] = 3;
    edges.held = std::make_shared<Tile>();
    edges.best = 4;
    // The first side writes text straight from the record, the second builds a tree and dumps it.
    for (const Profile& p : {Profile{}, edges}) EXPECT_EQ(ToJson(p), DumpJson(ToJsonValue(p)));
    EXPECT_EQ(ToJson(Empty{}), DumpJson(ToJsonValue(Empty{})));
}

TEST(JsonMapperTest, RoundTripKeepsValuesOrderAndTypes) {
    Profile p;
    p.version = "v \"quoted\" \\ \n tiếng Việt";
    p.total_time_played = 0.29273945f;
    p.ratio = 1e-7;
    p.sound = false;
    p.skin_color = Color::Diamond;
    p.board = {{Tile{2, Color::Red, 4}}};
    // "b" goes in before "a", so a dictionary that sorted its keys would fail the check on the
    // first entry below.
    p.item_owned["b"] = Item{2, 2};
    p.item_owned["a"] = Item{1, 1};
    p.per_level[-3] = 1;
    p.held = std::make_shared<Tile>(Tile{5, Color::Blue, 1});
    // A stored 0 must come back as a value and not as an empty optional, which would compare
    // unequal to 0.
    p.best = 0;

    Profile q;
    std::string error;
    ASSERT_TRUE(FromJson(ToJson(p), q, &error)) << error;
    EXPECT_EQ(q.version, p.version);
    EXPECT_EQ(q.total_time_played, p.total_time_played);
    EXPECT_EQ(q.ratio, p.ratio);
    EXPECT_FALSE(q.sound);
    EXPECT_EQ(q.skin_color, Color::Diamond);
    ASSERT_EQ(q.board.size(), 1u);
    EXPECT_EQ(q.board[0][0].gem, 4);
    ASSERT_EQ(q.item_owned.Size(), 2u);
    EXPECT_EQ(q.item_owned.begin()->first, "b");
    EXPECT_EQ(q.item_owned.Find("a")->owned_amount, 1);
    EXPECT_EQ(*q.per_level.Find(-3), 1);
    ASSERT_TRUE(q.held);
    EXPECT_EQ(q.held->color, Color::Blue);
    EXPECT_EQ(q.best, 0);
    // Writing the result again also covers the fields that were not compared one by one.
    EXPECT_EQ(ToJson(q), ToJson(p));
}

TEST(JsonMapperTest, MissingKeysKeepDefaultsAndUnknownKeysAreSkipped) {
    Profile p;
    p.gems_owned = 999;  // reading builds a fresh record: this is not kept
    std::string error;
    // A null for a field that cannot be null, here skin_color, counts as a missing key and leaves
    // the default, Red.
    ASSERT_TRUE(FromJson(R"({"extra":{"deep":[1,2]},"scores":[4],"item_owned":{"7":{"id":7}},"held":null,"skin_color":null})", p, &error))
        << error;
    EXPECT_EQ(p.version, "5");
    EXPECT_EQ(p.gems_owned, 10);
    EXPECT_EQ(p.ratio, 0.5);
    EXPECT_TRUE(p.sound);
    EXPECT_EQ(p.skin_color, Color::Red);
    EXPECT_EQ(p.scores, std::vector<int>{4});
    EXPECT_EQ(p.item_owned.Find("7")->owned_amount, 0);
    EXPECT_FALSE(p.held);
    // A number with a fraction fills a float; an integral float fills an int.
    ASSERT_TRUE(FromJson(R"({"total_time_played":12,"gems_owned":3.0})", p, &error)) << error;
    EXPECT_EQ(p.total_time_played, 12.0f);
    EXPECT_EQ(p.gems_owned, 3);
}

TEST(JsonMapperTest, WrongTypesAreRefusedNamingTheKeyPathAndLeaveTheRecordAlone) {
    struct Case {
        const char* text;
        const char* message;  // a part of the error
    };
    // The path in the message follows the nesting: a dot before a record field, [n] for an array
    // element, ["key"] for a dictionary entry. 4294967296 is 2^32, too big for an int, and 1e300
    // is far beyond the largest float, about 3.4e38.
    const Case cases[] = {
        {R"({"gems_owned":"10"})", "at gems_owned: expected an integer, found string \"10\""},
        {R"({"gems_owned":1.5})", "at gems_owned: expected an integer"},
        {R"({"gems_owned":4294967296})", "at gems_owned: expected an integer in range"},
        {R"({"version":5})", "at version: expected a string, found number 5"},
        {R"({"sound":1})", "at sound: expected true or false"},
        {R"({"total_time_played":"1"})", "at total_time_played: expected a number"},
        {R"({"total_time_played":1e300})", "at total_time_played: expected a number in range"},
        {R"({"skin_color":"Red"})", "at skin_color: expected an integer"},
        {R"({"scores":{"a":1}})", "at scores: expected an array, found object"},
        {R"({"scores":[1,2,"x"]})", "at scores[2]: expected an integer"},
        {R"({"board":[[{"type":1}],[{"color":[3]}]]})", "at board[1][0].color: expected an integer, found array"},
        {R"({"item_owned":[1]})", "at item_owned: expected an object, found array"},
        {R"({"item_owned":{"100":{"owned_amount":true}}})", R"(at item_owned["100"].owned_amount: expected an integer)"},
        {R"({"per_level":{"ten":1}})", R"(at per_level["ten"]: the key "ten" is not an integer)"},
        {R"({"held":[1]})", "at held: expected an object, found array"},
        {R"([1,2])", "at the top level: expected an object, found array"},
    };
    for (const auto& c : cases) {
        Profile p;
        // Neither value is a default, so the checks below catch both a partly filled record and
        // one reset to its defaults.
        p.gems_owned = 77;
        p.scores = {9};
        std::string error;
        EXPECT_FALSE(FromJson(c.text, p, &error)) << c.text;
        EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n  got: " << error;
        EXPECT_EQ(p.gems_owned, 77) << c.text;
        EXPECT_EQ(p.scores, std::vector<int>{9}) << c.text;
    }
}

TEST(JsonMapperTest, ParseErrorsNameLineAndColumn) {
    Profile p;
    std::string error;
    EXPECT_FALSE(FromJson("{\n  \"version\": \"5\",\n  oops\n}", p, &error));
    // The bad word is on the third line after two spaces, hence column 3.
    EXPECT_NE(error.find("line 3, column 3"), std::string::npos) << error;
    EXPECT_FALSE(FromJson("", p, &error));
    EXPECT_FALSE(error.empty());
}

// What no document of the game holds is refused at parse, with where it went wrong.
TEST(JsonMapperTest, ParseRefusesDeepNestingAndRepeatedKeysAndQuotesShort) {
    std::string error;
    const std::string deep = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    ASSERT_TRUE(ParseJson(deep, &error)) << error;
    const std::string tooDeep = "{\"a\":\n" + std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']') + "}";
    EXPECT_FALSE(ParseJson(tooDeep, &error));
    EXPECT_EQ(error, "nested deeper than 64 levels at line 2, column 64");
    // Far deeper than the stack could copy: refused before any of it is built.
    const std::string hostile(200000, '[');
    EXPECT_FALSE(ParseJson(hostile, &error));
    EXPECT_EQ(error, "nested deeper than 64 levels at line 1, column 65");
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(ParseJson("[\"" + std::string(100, '[') + "\\\"\"]", &error)) << error;

    // The repeated key is refused instead of letting the last one win, which would silently drop
    // the first value. The JSON inside the string is plain text to this parser.
    EXPECT_FALSE(ParseJson(R"({"USER_DATA":"{\"gems_owned\":9}","USER_DATA":"{}"})", &error));
    EXPECT_EQ(error, R"(duplicate key "USER_DATA")");
    EXPECT_FALSE(ParseJson(R"({"a":{"b":1,"b":2}})", &error));
    // The same key in sibling objects is fine.
    auto ok = ParseJson(R"([{"b":1},{"b":2}])", &error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ((*ok)[1]["b"], 2);

    // A truncated store: the unterminated string is quoted short, not whole.
    EXPECT_FALSE(ParseJson("{\"USER_DATA\":\"" + std::string(7000, 'x'), &error));
    EXPECT_LT(error.size(), 200u) << error;
    // The text before the value is 14 characters, and 7000 more follow, so the input runs out at
    // column 7015. The quoted token is the opening quote plus 7000 letters, 7001 bytes.
    EXPECT_NE(error.find("parse error at line 1, column 7015"), std::string::npos) << error;
    EXPECT_NE(error.find("(7001 bytes)"), std::string::npos) << error;
    // The largest double is about 1.8e308, so this number cannot be represented and is an error,
    // not infinity.
    EXPECT_FALSE(ParseJson("[1e400]", &error));
    EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
}

TEST(JsonMapperTest, TopLevelArraysAndNlohmannConversions) {
    std::vector<Tile> tiles;
    ASSERT_TRUE(FromJson(R"([{"type":1},{"gem":2,"color":5}])", tiles));
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[1].color, Color::Diamond);
    // The generated to_json/from_json make records usable with nlohmann directly.
    Json j = tiles[1];
    EXPECT_EQ(DumpJson(j), R"({"type":0,"color":5,"gem":2})");
    EXPECT_EQ(j.get<Tile>().gem, 2);
}

TEST(JsonMapperTest, OrderedDictKeepsInsertionOrderThroughChanges) {
    OrderedDict<int, std::string> d;
    d[30] = "a";
    d[10] = "b";
    d[20] = "c";
    d[10] = "B";  // replacing keeps the position
    EXPECT_TRUE(d.Remove(30));
    EXPECT_FALSE(d.Remove(30));
    d[30] = "d";  // back at the end
    EXPECT_EQ(d.Size(), 3u);
    EXPECT_TRUE(d.Contains(20));
    EXPECT_EQ(d.Find(99), nullptr);
    EXPECT_EQ(ToJson(d), R"({"10":"B","20":"c","30":"d"})");

    OrderedDict<int, std::string> copy = d;  // the copy's index points into its own entries
    // Clearing the source first means that an index still tied to it would no longer find key 20,
    // and the write below would go wrong.
    d.Clear();
    copy[20] = "C";
    EXPECT_EQ(ToJson(copy), R"({"10":"B","20":"C","30":"d"})");

    OrderedDict<std::string, int> read;
    ASSERT_TRUE(FromJson(R"({"z":1,"a":2,"m":3})", read));
    std::vector<std::string> keys;
    for (const auto& [key, value] : read) keys.push_back(key);
    // Sorted keys would give a, m, z; the order of the document has to survive reading.
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
}

TEST(JsonMapperTest, WriterEscapesStringsAndReplacesBrokenUtf8) {
    Json j = Json::object();
    j["k"] = std::string("a\"b\\c\n\t\x01 é ☃ \xF0\x9F\x98\x80");
    j["bad"] = std::string("x\xFFy\xC3");  // stray byte, truncated sequence
    j["n"] = Json::array({1, -2, 3.5, nullptr, true});
    EXPECT_EQ(DumpJson(j), "{\"k\":\"a\\\"b\\\\c\\n\\t\\u0001 é ☃ \xF0\x9F\x98\x80\","
                           "\"bad\":\"x\xEF\xBF\xBDy\xEF\xBF\xBD\",\"n\":[1,-2,3.5,null,true]}");
    // Valid text matches nlohmann's own compact dump.
    j.erase("bad");
    // The broken entry had to be erased first, because nlohmann's dump throws on ill-formed UTF-8
    // by default.
    EXPECT_EQ(DumpJson(j), j.dump());
}

}  // namespace
}  // namespace bf
