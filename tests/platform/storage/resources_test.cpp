/*
 * Checks how Resources finds, reads and lists content files by running it on a small tree written
 * to a scratch folder. Before each test the fixture writes that tree and makes it the root;
 * afterwards it clears the root, which is static state that would otherwise carry over into the
 * next test. The tests then compare resolved paths, loaded values and listed names with the tree,
 * and read failures through ErrorLines.
 */
#include "platform/storage/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/platform/storage/storage_test_util.h"

namespace bf {
namespace {

using storage_test::ErrorLines;
using storage_test::ScratchDir;
using storage_test::WriteAll;

struct Stage {
    int level = 0;
    int scoreGoal = 0;
};
BF_JSON_RECORD(Stage, level, scoreGoal)

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteAll(m_Dir / "Data/LevelStages.json", R"([{"level":1,"scoreGoal":100}])");
        WriteAll(m_Dir / "ShopData/Bomb.svg", "<svg/>");
        WriteAll(m_Dir / "ShopData/Bomb.json", R"({"id":11})");  // .json is tried before .svg
        WriteAll(m_Dir / "ShopData/Rotate.png", "png");
        WriteAll(m_Dir / "ShopData/Arrow.txt", "txt");
        // Together with the Nested folder below, this gives the listing something to leave out.
        WriteAll(m_Dir / "ShopData/.gitkeep", "");
        WriteAll(m_Dir / "ShopData/Nested/Deep.json", "{}");
        // The colon after "b" is missing on purpose. On the third line two spaces and "b" fill
        // columns 1 to 5 and a space column 6, so the parser trips on the 2 at column 7.
        WriteAll(m_Dir / "Data/Broken.json", "{\n  \"a\": 1,\n  \"b\" 2\n}");
        // Starts with a UTF-8 byte order mark, which LoadText must drop.
        WriteAll(m_Dir / "Data/Bom.json", "\xEF\xBB\xBF{\"a\":1}");
        // Lies beside the scratch folder, not in it, so TearDown has to remove it by name.
        WriteAll(m_Dir.Path().parent_path() / (m_Dir.Path().filename().string() + "-secret.txt"), "secret");
        Resources::SetRoot(m_Dir.Path());
    }
    void TearDown() override {
        std::filesystem::remove(m_Dir.Path().parent_path() / (m_Dir.Path().filename().string() + "-secret.txt"));
        Resources::SetRoot({});
    }

    ScratchDir m_Dir;
};

TEST_F(ResourcesTest, ResolvesExactPathsAndOmittedExtensionsInOrder) {
    EXPECT_EQ(Resources::Resolve("Data/LevelStages.json"), m_Dir / "Data/LevelStages.json");
    EXPECT_EQ(Resources::Resolve("Data/LevelStages"), m_Dir / "Data/LevelStages.json");
    EXPECT_EQ(Resources::Resolve("ShopData/Bomb"), m_Dir / "ShopData/Bomb.json");
    EXPECT_EQ(Resources::Resolve("ShopData/Rotate"), m_Dir / "ShopData/Rotate.png");
    EXPECT_EQ(Resources::Resolve("ShopData/Arrow"), m_Dir / "ShopData/Arrow.txt");
    EXPECT_TRUE(Resources::Resolve("ShopData/Nested").empty());  // a folder is not a resource
    EXPECT_TRUE(Resources::Resolve("ShopData/Missing").empty());
    EXPECT_TRUE(Resources::Exists("ShopData/Bomb.svg"));
    EXPECT_FALSE(Resources::Exists("ShopData/Missing"));
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheContentFolder) {
    const std::string secret = "../" + m_Dir.Path().filename().string() + "-secret.txt";
    ASSERT_TRUE(std::filesystem::exists(m_Dir.Path() / secret));  // the escape would work if allowed
    // The second entry leaves out the extension, so the extension search must not get round the
    // refusal. "Data/.." only leads back to the root and is still refused, and the last entry
    // names a real content file by its full path.
    const std::string refused[] = {
        secret,
        "../" + m_Dir.Path().filename().string() + "-secret",
        "Data/../../x",
        "..",
        "Data/..",
        "Data\\..\\..\\x",
        "/etc/passwd",
        "\\etc\\passwd",
        "C:/Windows/win.ini",
        (m_Dir / "Data/LevelStages.json").string(),
    };
    for (const auto& path : refused) {
        // Made anew for each path, so a message from an earlier path cannot satisfy the checks
        // below.
        ErrorLines errors;
        EXPECT_TRUE(Resources::Resolve(path).empty()) << path;
        EXPECT_FALSE(Resources::LoadText(path)) << path;
        EXPECT_TRUE(Resources::List(path).empty()) << path;
        ASSERT_FALSE(errors.Lines().empty()) << path;
        EXPECT_NE(errors.Lines().front().find("refused"), std::string::npos) << errors.All();
    }
    // Dots inside names are fine.
    WriteAll(m_Dir / "Data/..hidden..json", "{}");
    // Adding .json gives "..hidden..json", the file just written, so two dots count as a step up
    // only when they are a whole path part.
    EXPECT_FALSE(Resources::Resolve("Data/..hidden.").empty());
}

TEST_F(ResourcesTest, LoadsTextJsonAndRecords) {
    EXPECT_EQ(Resources::LoadText("ShopData/Arrow"), "txt");
    EXPECT_EQ(Resources::LoadText("Data/Bom"), "{\"a\":1}");
    auto json = Resources::LoadJson("ShopData/Bomb");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["id"], 11);
    std::vector<Stage> stages;
    ASSERT_TRUE(Resources::LoadRecord("Data/LevelStages", stages));
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0].scoreGoal, 100);
}

TEST_F(ResourcesTest, ErrorsNameTheFileAndThePosition) {
    {
        ErrorLines errors;
        EXPECT_FALSE(Resources::LoadJson("Data/Broken"));
        ASSERT_EQ(errors.Lines().size(), 1u);
        EXPECT_NE(errors.All().find("Data/Broken"), std::string::npos) << errors.All();
        EXPECT_NE(errors.All().find("line 3, column 7"), std::string::npos) << errors.All();
    }
    {
        ErrorLines errors;
        EXPECT_FALSE(Resources::LoadText("Data/Nothing"));
        EXPECT_NE(errors.All().find("Data/Nothing: not found in the content folder"), std::string::npos) << errors.All();
    }
    {
        ErrorLines errors;
        // Bomb.json holds an object where a list is wanted. The 9 shows that a failed load leaves
        // the caller's data as it was.
        std::vector<Stage> stages{Stage{9, 9}};
        EXPECT_FALSE(Resources::LoadRecord("ShopData/Bomb", stages));
        // One style for every fault: the file as found, the JSON path (none here) and what is wrong.
        EXPECT_NE(errors.All().find("ShopData/Bomb.json: expected an array"), std::string::npos)
            << errors.All();
        EXPECT_EQ(stages[0].level, 9);
    }
}

TEST_F(ResourcesTest, ListsFileNamesWithoutExtensionSorted) {
    // Bomb has both a .json and an .svg file but is listed once.
    EXPECT_EQ(Resources::List("ShopData"), (std::vector<std::string>{"Arrow", "Bomb", "Rotate"}));
    EXPECT_EQ(Resources::List("ShopData/"), Resources::List("ShopData"));
    EXPECT_EQ(Resources::List(""), std::vector<std::string>{});  // only folders at the top
    EXPECT_TRUE(Resources::List("NoSuchFolder").empty());
}

TEST_F(ResourcesTest, RootComesFromTheEnvironmentWhenNotSet) {
    const char* old = std::getenv("BF_CONTENT");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    ScratchDir other;
    ::setenv("BF_CONTENT", other.Path().c_str(), 1);
    // SetUp set an explicit root, which must be cleared before the variable is consulted.
    Resources::SetRoot({});
    EXPECT_EQ(Resources::Root(), other.Path());
    Resources::SetRoot(m_Dir.Path());  // an explicit root wins
    EXPECT_EQ(Resources::Root(), m_Dir.Path());
    // A variable that was unset is removed again, since setting it to an empty string would not be
    // the same.
    if (old) ::setenv("BF_CONTENT", saved.c_str(), 1);
    else ::unsetenv("BF_CONTENT");
}

}  // namespace
}  // namespace bf
