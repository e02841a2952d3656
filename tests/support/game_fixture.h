// A live game-play screen for tests: a fresh profile in a temp folder, the packaged content,
// every module registered, a recording audio backend and a ready analytics service; board text
// maps built from lists of cells.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/script_runner.h"
#include "platform/audio/recording_backend.h"
#include "play/game_block_controller.h"

namespace bf::test {

using Cells = std::set<std::pair<int, int>>;

// A 10 × 10 board text map: "11" (a red block) in the listed cells, other tokens where given.
std::string Map(const Cells& filled, const std::map<std::pair<int, int>, std::string>& tokens = {});
Cells Row(int y, std::initializer_list<int> skipColumns = {});
Cells Column(int x, std::initializer_list<int> skipRows = {});
Cells Union(Cells a, const Cells& b);

// A fresh player on a live runtime: a profile and preference store in a temp folder, the
// packaged content, the game links at their defaults, every module registered and a recording
// audio backend. The shell's and the game screen's fixtures build on it.
class FreshGameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Run(const std::string& line);

    std::filesystem::path dir;
    Runtime runtime;
    ScriptRunner runner{runtime};
    RecordingAudioBackend* audio = nullptr;
};

// The game-play screen with a ready analytics service.
class GameScreenTest : public FreshGameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens "GameBlock" with the data (JSON as a script passes it).
    void OpenGame(const std::string& dataJson = R"({"gameMode": 2, "isContinue": false})");
    void Board(const std::string& map);
    void Deal(const std::vector<int>& ids);
    void Drag(int slot, int x, int y);
    const TileData& Cell(int x, int y) const;
    int Plays(const std::string& clip) const;
    int Recorded(const std::string& kind, const std::string& name) const;
    bool Waiting() const;

    GameBlockController* controller = nullptr;
};

}  // namespace bf::test
