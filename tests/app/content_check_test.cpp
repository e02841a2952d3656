/*
 * Runs the game program on content with planted faults and reads its exit code and output to see
 * that the faults are named. Apart from one test on the packaged files, a test edits a
 * BrokenContent copy and passes its Root() to test::RunGame as --content. Most runs use
 * --check-content, which must exit with 1 on a fault; the last two tests play a script instead, to
 * show what the running game does with such content. Expected texts are looked up as substrings,
 * so their order in the output is free.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/storage/json_mapper.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

// A copy of the packaged content with the given files edited.
class BrokenContent {
public:
    // Root() can be used here because `dir` is already constructed when the constructor's body
    // runs. The packaged files are only read, so tests cannot disturb one another.
    BrokenContent() { fs::copy(test::ContentDir(), Root(), fs::copy_options::recursive); }
    fs::path Root() const { return dir / "content"; }
    // Dereferences the parse result unchecked: the file must exist and hold valid JSON, so read it
    // before breaking it.
    Json Read(const std::string& file) const { return *ParseJson(test::ReadFile(Root() / file)); }
    void Write(const std::string& file, const Json& json) const { test::WriteFile(Root() / file, json.dump(2)); }
    // Takes raw text, for files that are meant not to parse and so cannot be built as Json.
    void WriteText(const std::string& file, const std::string& text) const { test::WriteFile(Root() / file, text); }

private:
    test::TempDir dir;
};

// Piece 6 loses its blocks, piece 7's pivot leaves the matrix, and Arcade's first tier is
// made of them and the bar of two.
void BreakPieces(const BrokenContent& content) {
    // Pieces are numbered from 1 and the list from 0, so piece 6 is pieceList[5] and piece 7 is
    // pieceList[6].
    Json reference = content.Read("ReferenceBlock.json");
    reference["pieceList"][5]["matrix"] = Json::array({".....", ".....", ".....", ".....", "....."});
    reference["pieceList"][6]["pivot"] = Json::array({7, 2});
    content.Write("ReferenceBlock.json", reference);
    Json arcade = content.Read("Data/PieceSpawnPattern_A.json");
    // Piece 6 is listed twice so that positions 0 and 3 must both be reported. Piece 2 is the one
    // usable entry left, which is why the scripted game below expects three of it in hand.
    arcade[0]["availablePieces"] = Json::array({6, 7, 2, 6});
    content.Write("Data/PieceSpawnPattern_A.json", arcade);
}

// The baseline for the other tests: the copies they edit start without problems, so what is
// reported there comes from their edits.
TEST(ContentCheck, ThePackagedContentPasses) {
    const auto result = test::RunGame({"--check-content", "--content", test::ContentDir().string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The colon and space in front matter: "10 problems" would otherwise match as well.
    EXPECT_NE(result.output.find(": 0 problems"), std::string::npos) << result.output;
}

// Plants all the faults in one copy and runs the check once, which also shows that a fault in one
// file does not keep the others from being checked.
TEST(ContentCheck, EachFaultIsNamedByFileAndJsonPath) {
    BrokenContent content;
    BreakPieces(content);
    Json shop = content.Read("ShopData/31.json");
    shop["price"] = "free";
    content.Write("ShopData/31.json", shop);
    // Only the second network is expected in the output, with its index.
    content.Write("AdNetworkSetting.json", Json{{"adNetworks", {3, 7}}});
    // The object is cut off after a comma. Just the file's name is expected for it, which leaves
    // the wording of the parse error open.
    content.WriteText("Items/Unlisted.json", "{\"id\": 40,");
    content.WriteText("RemoteConfig.json", "{\"ads_priority\": [0, 1]}");
    Json counter = content.Read("Items/21.json");
    counter["kind"] = "Gadget";
    content.Write("Items/21.json", counter);
    Json stages = content.Read("Data/LevelStages.json");
    stages[1]["objective_id"] = "score";
    content.Write("Data/LevelStages.json", stages);
    // Two faults in one file: three targets where seven are needed, and a 0 at index 1. Both must
    // be named, so the check may not stop at the wrong length.
    content.Write("Data/DailyChallenge.json", Json{{"targets", {1000, 0, 1200}}});

    const auto result = test::RunGame({"--check-content", "--content", content.Root().string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    // Some entries are only the start of a message, which leaves its ending free to change.
    // ShopData/31.json appears twice: once for the wrong type of its price and once for the entry
    // that therefore does not load.
    for (const char* line : {
             "Items/21.json: kind: \"Gadget\" is no kind of item",
             "Data/LevelStages.json: [1].objective_id: expected an integer",
             "ReferenceBlock.json: pieceList[5].matrix: the piece has no blocks; the piece is not dealt",
             "ReferenceBlock.json: pieceList[6].pivot: (7, 2) lies outside the 5 x 5 matrix; the piece is not dealt",
             "Data/PieceSpawnPattern_A.json: [0].availablePieces[0]: piece 6 has no usable template; it is not dealt",
             "Data/PieceSpawnPattern_A.json: [0].availablePieces[1]: piece 7 has no usable template",
             "Data/PieceSpawnPattern_A.json: [0].availablePieces[3]: piece 6",
             "ShopData/31.json: price: expected an integer",
             "ShopData/31.json: does not load",
             "AdNetworkSetting.json: adNetworks[1]: 7 is not an ad network",
             "Items/Unlisted.json",
             "RemoteConfig.json: the value of \"ads_priority\" is not text",
             "Data/DailyChallenge.json: targets: needs seven targets, Monday first",
             "Data/DailyChallenge.json: targets[1]: a target must be above 0",
         })
        EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
    // Only the faults are listed, not the progress of loading.
    EXPECT_EQ(result.output.find("[I]"), std::string::npos) << result.output;
}

// A name or description the shop shows without its translations, and a translation that would
// show a wrong number, are named before a player reads them.
TEST(ContentCheck, TextsWithoutTheirTranslationsAreNamed) {
    BrokenContent content;
    Json bomb = content.Read("Items/11.json");
    bomb["itemName"] = "Mega Bomb";
    content.Write("Items/11.json", bomb);
    Json table = content.Read("Data/LocalizedData.json");
    for (Json& entry : table)
        if (entry["id"] == "LEVEL {0}") entry["korean"] = "레벨";
    content.Write("Data/LocalizedData.json", table);

    const auto result = test::RunGame({"--check-content", "--content", content.Root().string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    for (const char* line : {"Data/LocalizedData.json: item 11 itemName: has no entry in the four languages for \"Mega Bomb\"",
                             "Korean: \"레벨\" has other placeholders or pictures than the English text"})
        EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
}

// A target no game of its stage could reach is named: more than any number of drops could earn,
// or a colour the stage neither deals nor has enough of on its board.
TEST(ContentCheck, ObjectivesOutOfReachAreNamed) {
    BrokenContent content;
    Json stages = content.Read("Data/LevelStages.json");
    // The largest 32-bit int. The expected bound of 21040000 for 10000 drops comes to 2104 points
    // a drop.
    stages[0]["objective_values"] = Json::array({2147483647});  // pattern 1: four blocks at most
    // The values stand for colours by position, and index 2 is reported as Blue. The bound of
    // 1000000 blocks is 100 for each of the 10000 drops.
    stages[2]["objective_values"] = Json::array({0, 0, 100000000, 0});
    stages[4]["objective_id"] = 1;
    // Index 1 is Green. Even a target of 3 is out of reach when no piece brings the colour, so
    // this case is caught by the colours dealt and not by the size of the number.
    stages[4]["objective_values"] = Json::array({0, 3, 0, 0});
    stages[4]["piece_pattern_id"] = 0;
    stages[4]["custom_available_pieces"] = Json::array({8, 9, 8});  // red pieces only
    stages[4]["board"] = "";
    content.Write("Data/LevelStages.json", stages);

    const auto result = test::RunGame({"--check-content", "--content", content.Root().string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    for (const char* line : {
             "Data/LevelStages.json: [0].objective_values: a score of 2147483647 is out of reach: 10000 drops score at most 21040000",
             "Data/LevelStages.json: [2].objective_values: 100000000 Blue blocks are out of reach: 10000 drops clear at most 1000000",
             "Data/LevelStages.json: [4].objective_values: 3 Green blocks are out of reach: no piece of the stage is Green, and its board "
             "holds 0",
         })
        EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
    // The exact count shows that the three edits cause one problem apiece and that no other stage
    // is reported.
    EXPECT_NE(result.output.find(": 3 problems"), std::string::npos) << result.output;
}

// A lesson that could not be played through is named before a player meets it.
TEST(ContentCheck, TheLessonsBoardsTargetsAndPiecesAreChecked) {
    BrokenContent content;
    Json lesson = content.Read("Tutorials/PlacePiece.json");
    // Far too short for a board. The expected text stops at the colon, so the reason given after
    // it is not pinned.
    lesson["boards"][3] = "11 11";
    lesson["handGuideTargets"][5] = Json::array({4, 12});
    // Two faults in one list: three pieces where the lesson needs six, and 999, which is no piece.
    // A wrong length must not hide the bad id.
    lesson["pieces"] = Json::array({4, 10, 999});
    content.Write("Tutorials/PlacePiece.json", lesson);
    Json tutorials = content.Read("Tutorials/Tutorials.json");
    // Refers to a tutorial by a name that the list does not have.
    tutorials["tutThunder"] = "Lightning";
    content.Write("Tutorials/Tutorials.json", tutorials);

    const auto result = test::RunGame({"--check-content", "--content", content.Root().string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    for (const char* line : {
             "Tutorials/PlacePiece: boards[3]:",
             "Tutorials/PlacePiece: handGuideTargets[5]: not [x, y] of a board cell",
             "Tutorials/PlacePiece: pieces: 3 pieces; the lesson places six and throws one away",
             "Tutorials/PlacePiece: pieces[2]: piece 999 cannot be dealt",
             "Tutorials/Tutorials: tutThunder: names no tutorial of the list (\"Lightning\")",
         })
        EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
}

// The game runs the same checks at start: the refused pieces are never dealt.
TEST(ContentCheck, TheGameRefusesABadPieceInsteadOfDealingIt) {
    BrokenContent content;
    BreakPieces(content);
    test::TempDir run;
    test::WriteFile(run / "s.jsonl", R"({"tutorial": "seen"}
{"open": "Main"}
{"advance": 5}
{"tap": {"object": "ArcadeButton"}}
{"advance": 1}
{"expect": {"screens.0": "GameBlock", "holding.0.piece_id": 2, "holding.1.piece_id": 2, "holding.2.piece_id": 2}}
{"deal": [6]}
)");
    const auto result = test::RunGame({"--headless", "--script", (run / "s.jsonl").string(), "--content", content.Root().string(),
                                       "--user-data", (run / "data").string(), "--seed", "3"});
    // Failure is the wanted outcome: the script's last step asks for a refused piece and has to be
    // turned down.
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("s.jsonl:7: deal: piece 6 has no usable template"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("pieceList[5].matrix: the piece has no blocks"), std::string::npos) << result.output;
    // The piece has to be refused when it is asked for, before anything tries to drag it.
    EXPECT_EQ(result.output.find("draggingPiece is null"), std::string::npos) << result.output;
}

// Shop entries that cannot be sold as written are named and left out; the shop still opens.
TEST(ContentCheck, TheShopLeavesOutEntriesItCannotSell) {
    BrokenContent content;
    Json mega = content.Read("ShopData/Bundle_Mega.json");
    // One bad payout is enough to drop the whole bundle, since Bundle_Mega must be missing from
    // the dump below.
    mega["payouts"][1]["item"] = "Items/99";
    content.Write("ShopData/Bundle_Mega.json", mega);
    Json rotate = content.Read("ShopData/12.json");
    rotate.erase("price");
    content.Write("ShopData/12.json", rotate);
    Json starter = content.Read("ShopData/Bundle_Starter.json");
    starter["payouts"][0]["quantity"] = -2;
    content.Write("ShopData/Bundle_Starter.json", starter);
    Json candy = content.Read("ShopData/101.json");
    candy["price"] = -400;
    content.Write("ShopData/101.json", candy);
    test::TempDir run;
    // The literal is closed and reopened to put the dump file's path into the script, so that path
    // must not need JSON escaping.
    test::WriteFile(run / "s.jsonl", R"({"open": "Shop"}
{"advance": 1}
{"expect": {"screens.0": "Shop", "shop.entries.ShopItem11.shown": true, "shop.entries.ShopSkin102.locked": true}}
{"dump": ")" + (run / "dump.json").string() + R"("}
)");
    const auto result = test::RunGame({"--headless", "--script", (run / "s.jsonl").string(), "--content", content.Root().string(),
                                       "--user-data", (run / "data").string()});
    // Unlike --check-content, a normal run reports these faults and still exits with 0.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    for (const char* line : {"ShopData/Bundle_Mega.json: payouts[1]: names no known item; left out of the shop",
                             "ShopData/12.json: price: is missing; the entry is left out",
                             "ShopData/Bundle_Starter.json: payouts[0]: quantity -2 is negative; left out of the shop",
                             "ShopData/101.json: price -400 is negative; left out of the shop"})
        EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
    // `entries` is a copy, because the parsed document is a temporary that is gone after this
    // statement.
    const Json entries = (*ParseJson(test::ReadFile(run / "dump.json")))["shop"]["entries"];
    for (const char* gone : {"ShopItemBundle_Mega", "ShopItem12", "ShopItemBundle_Starter", "ShopSkin101"})
        EXPECT_FALSE(entries.contains(gone)) << gone;
    // An untouched bundle must still be listed; otherwise an empty shop would pass the loop above.
    EXPECT_TRUE(entries.contains("ShopItemBundle_Bomb_5"));
}

}  // namespace
}  // namespace bf
