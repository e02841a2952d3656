// Progress moved between two devices (two user data folders) as a player moves it: the first
// saves its code as a file and shows its QR code, which a real reader (zbarimg) reads off the
// screenshot; the second opens the file the first saved, previews it and replaces its own progress.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/storage/json_mapper.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

constexpr const char* kNewPlayer = R"({"tutorial": "seen"}
{"open": "Main"}
{"advance": 5}
)";
constexpr const char* kToMoveProgress = R"({"open": "Setting", "data": {"previousScene": "Home"}}
{"advance": 1}
{"move": {"object": "SettingScroll"}}
{"wheel": -20}
{"advance": 1}
{"tap": {"object": "SettingMoveProgressButton"}}
{"advance": 1}
)";

TEST(MoveProgressProcess, ACodeMovesFromOneDeviceToAnotherAndItsQrCodeReadsBack) {
    ASSERT_EQ(std::system("command -v zbarimg >/dev/null"), 0) << "zbarimg is missing: scripts/deps.sh installs zbar-tools";
    test::TempDir dir;
    // Both devices' documents folder, where the file is saved and looked for.
    struct Documents {
        explicit Documents(const std::filesystem::path& folder) { setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1); }
        ~Documents() { unsetenv("XDG_DOCUMENTS_DIR"); }
    } documents(dir / "documents");
    // The first device: a won stage, so there is progress to move.
    const std::string level = test::ReadFile(test::ContentDir().parent_path() / "tests/scripts/level_one_to_win.jsonl");
    // The next level's opening ad, closed as the player closes it.
    const std::string afterWin = R"({"tap": {"object": "AdCloseButton"}}
{"advance": 1}
)";
    const std::string saveAndShow = R"({"tap": {"object": "MoveProgressSaveFileButton"}}
{"advance": 1}
{"tap": {"object": "PopupOkButton"}}
{"advance": 1}
{"tap": {"object": "MoveProgressQrButton"}}
{"advance": 1}
)";
    test::WriteFile(dir / "first.jsonl", level + "\n" + afterWin + kToMoveProgress + saveAndShow +
                                             Json{{"screenshot", (dir / "qr.png").string()}}.dump() + "\n" +
                                             Json{{"dump", (dir / "first.json").string()}}.dump() + "\n");
    auto first = test::RunGame(
        {"--headless", "--script", (dir / "first.jsonl").string(), "--user-data", (dir / "a").string(), "--seed", "7"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const Json dump = *ParseJson(test::ReadFile(dir / "first.json"));
    const std::string code = dump["moveProgress"]["code"];
    EXPECT_EQ(test::ReadQrCode(dir / "qr.png"), code);
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "documents")) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].filename().string().starts_with("brightfold-progress-")) << saved[0];
    EXPECT_EQ(test::ReadFile(saved[0]), code + "\n");
    const int stage = dump["profile"]["game_level"];
    ASSERT_GT(stage, 1);

    // The second device, a new player: OPEN FILE, its preview, then REPLACE.
    test::WriteFile(dir / "second.jsonl", std::string(kNewPlayer) + kToMoveProgress +
                                              R"({"tap": {"object": "MoveProgressOpenFileButton"}}
{"advance": 1}
{"expect": {"moveProgress.previewOpen": true, "moveProgress.preview.stage": )" +
                                              std::to_string(stage) + R"(}}
{"tap": {"object": "MoveProgressReplaceButton"}}
{"advance": 2}
{"expect": {"screens": ["Home"], "profile.game_level": )" +
                                              std::to_string(stage) + "}}\n");
    auto second = test::RunGame({"--headless", "--script", (dir / "second.jsonl").string(), "--user-data", (dir / "b").string()});
    EXPECT_EQ(second.exitCode, 0) << second.output;
}

}  // namespace
}  // namespace bf
