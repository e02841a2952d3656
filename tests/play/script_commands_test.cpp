// The game's script commands and screen data refuse what does not fit with a message, never a
// crash, an undefined cast or a freed object.
#include <gtest/gtest.h>

#include "platform/runtime/runtime.h"
#include "platform/screens/screen_manager.h"
#include "tests/support/game_fixture.h"

namespace bf::test {
namespace {

using ScriptCommandsTest = GameScreenTest;

// Feeds script lines to the runner and checks the text that comes back: a refusal for arguments
// and screen data that do not fit, and for a drag whose screen is replaced while it runs. Both
// tests open the game first. The second adds a component whose Update loads another screen, so the
// change comes from inside the frames that the drag itself runs.
TEST_F(ScriptCommandsTest, WrongArgumentsAndDataAreRefusedWithAMessage) {
    OpenGame();
    const std::string drag = "drag expects {\"slot\": S, \"cell\": [X, Y]} with whole numbers, and optionally \"touch\": true, \"hold\": true";
    // 4294967297 is 2^32 + 1: cut down to 32 bits it would become 1, a valid slot and piece id, so
    // those lines are refused only if the range is checked before the number is narrowed.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"add": "ResultLevel", "data": {"isWin": "yes"}})",
         R"(add ResultLevel: the data does not fit: at isWin: expected true or false, found string "yes")"},
        {R"({"add": "ItemAcquire", "data": {"itemId": 11, "isSkinData": "x"}})",
         R"(add ItemAcquire: the data does not fit: at isSkinData: expected true or false, found string "x")"},
        {R"({"add": "ItemAcquire", "data": {"itemId": 11, "amount": 1e300}})",
         "add ItemAcquire: the data does not fit: at amount: expected an integer in range, found number 1e+300"},
        {R"({"open": "GameBlock", "data": {"gameMode": 7}})",
         "open GameBlock: the data does not fit: at gameMode: expected 1 (Level), 2 (Arcade) or 3 (Daily), found 7"},
        {R"({"add": "Setting", "data": {"previousScene": 3}})",
         "add Setting: the data does not fit: at previousScene: expected a string, found number 3"},
        {R"({"deal": [4294967297]})", ""},  // checked below: the id range
        {R"({"drag": {"slot": 0, "cell": [1e20, 0]}})", drag},
        {R"({"drag": {"slot": 4294967297, "cell": [0, 0]}})", drag},
        {R"({"press": {"screen": [1e300, 0]}})", "press: screen expects [x, y]"},
    };
    for (const auto& [line, error] : cases) {
        const std::string got = runner.RunLine(line);
        // An empty expected text marks the deal case; its message goes on with the highest piece
        // id, so only the part before that number is compared.
        if (error.empty()) EXPECT_NE(got.find("deal: piece ids are whole numbers from 1 to"), std::string::npos) << got;
        else EXPECT_EQ(got, error) << line;
    }
}

// Loads another screen from inside a frame, once armed: as a tap on a button would mid-drag.
struct ScreenSwitcher : Component {
    bool armed = false;
    void Update() override {
        if (!armed) return;
        // Cleared before the load, so one arming gives one load even if Update runs again.
        armed = false;
        ScreenManager::Load("Home");
    }
};

TEST_F(ScriptCommandsTest, ADragThatOutlivesItsScreenStopsWithAMessage) {
    OpenGame();
    Deal({1, 1, 1});
    GameObject* holder = CreateGameObject("ScreenSwitcher");
    // The holder has to outlive the load of Home, which is why it is destroyed by hand at the end.
    DontDestroyOnLoad(holder);
    auto* switcher = holder->AddComponent<ScreenSwitcher>();
    switcher->armed = true;
    EXPECT_EQ(runner.RunLine(R"({"drag": {"slot": 0, "cell": [4, 4]}})"), "drag: the screen changed during the drag");
    EXPECT_EQ(ScreenManager::Instance().SceneNames(), std::vector<std::string>{"Home"});
    Destroy(holder);
}

}  // namespace
}  // namespace bf::test
