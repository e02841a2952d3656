// Progress moved between two devices (two user data folders) as a player moves it: the first
// shows its code and its QR code, which a real reader (zbarimg) reads off the screenshot; the
// second takes the code from a file, previews it and replaces its own progress.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/storage/json_mapper.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

std::string ReadQr(const std::filesystem::path& picture) {
    std::string output;
    FILE* pipe = popen(("zbarimg --quiet --raw '" + picture.string() + "' 2>/dev/null").c_str(), "r");
    if (!pipe) return "";
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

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
    // The first device: a won stage, so there is progress to move.
    const std::string level = test::ReadFile(test::ContentDir().parent_path() / "tests/scripts/level_one_to_win.jsonl");
    // The next level's opening ad, closed as the player closes it.
    test::WriteFile(dir / "first.jsonl", level + "\n{\"tap\": {\"object\": \"AdCloseButton\"}}\n{\"advance\": 1}\n" +
                                             kToMoveProgress + R"({"exportProgress": ")" + (dir / "code.txt").string() +
                                             R"("}
{"tap": {"object": "MoveProgressQrButton"}}
{"advance": 1}
{"screenshot": ")" + (dir / "qr.png").string() +
                                             R"("}
{"dump": ")" + (dir / "first.json").string() +
                                             "\"}\n");
    auto first = test::RunGame(
        {"--headless", "--script", (dir / "first.jsonl").string(), "--user-data", (dir / "a").string(), "--seed", "7"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string code = test::ReadFile(dir / "code.txt");
    const Json dump = *ParseJson(test::ReadFile(dir / "first.json"));
    EXPECT_EQ(dump["moveProgress"]["code"], code);
    EXPECT_EQ(ReadQr(dir / "qr.png"), code);
    const int stage = dump["profile"]["game_level"];
    ASSERT_GT(stage, 1);

    // The second device, a new player: the code from the file, its preview, then REPLACE.
    test::WriteFile(dir / "second.jsonl", std::string(kNewPlayer) + kToMoveProgress + R"({"importProgress": {"file": ")" +
                                              (dir / "code.txt").string() + R"("}}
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
