// Keys and pad buttons as actions: the one table of bindings (and its copy for players in
// docs/accessibility.md), modifiers and repeats, the keys a text field keeps for itself, a held
// pad direction coming again, and the handlers asked by priority.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/input/action_input.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

// The cells of a row of a Markdown table, without the code quotes.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream in(row);
    std::string cell;
    std::getline(in, cell, '|');  // before the first bar
    // Nothing follows the closing bar of a row, so the read after it fails and adds no empty cell:
    // "| a | b |" gives a and b.
    while (std::getline(in, cell, '|')) {
        std::erase(cell, '`');
        const auto a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
        // A cell of spaces only has no first character to find, and substr from npos would throw,
        // so it becomes an empty string.
        cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    }
    return cells;
}

std::string Joined(std::span<const std::string_view> names) {
    // An action without keys or buttons is written as a dash in the docs, and the text must match
    // exactly.
    if (names.empty()) return "—";
    std::string out;
    for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

TEST(ActionBindings, ThePlayersTableInTheDocsIsTheTableTheGameUses) {
    const std::string doc = test::ReadFile(test::ContentDir().parent_path() / "docs/accessibility.md");
    std::map<std::string, std::vector<std::string>> rows;
    std::stringstream in(doc);
    // Rows are kept by their first cell, the action's name; cell 1 holds its keys and cell 2 its
    // pad buttons. Rows with fewer than four cells belong to no bindings table and are skipped.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("| ", 0) == 0)
            if (auto cells = Cells(line); cells.size() >= 4) rows[cells[0]] = cells;
    for (const ActionBinding& b : ActionBindings()) {
        SCOPED_TRACE(std::string(b.name));
        // This must stop the test: for a missing name, rows[...] below would create an empty list,
        // and reading its cell 1 would be undefined.
        ASSERT_TRUE(rows.count(std::string(b.name))) << "docs/accessibility.md has no row for the action";
        EXPECT_EQ(rows[std::string(b.name)][1], Joined(b.keys));
        EXPECT_EQ(rows[std::string(b.name)][2], Joined(b.pad));
    }
}

TEST(ActionBindings, KeysAndButtonsGiveTheirActions) {
    // The key's fields are its name, then pressed, repeat, Shift and Ctrl. With only a name given
    // it is a plain press. No action means the key is not bound.
    struct Case {
        KeyEvent key;
        std::optional<Action> action;
    };
    const Case cases[] = {
        {{"Return"}, Action::Press},
        {{"Space"}, Action::Press},
        {{"Escape"}, Action::Back},
        {{"Tab"}, Action::Next},
        {{"Tab", true, false, true}, Action::Previous},
        {{"1", true, false, true}, Action::Piece1},  // Shift changes nothing bound without it
        {{"R"}, Action::Rotate},
        {{"R", true, false, false, true}, std::nullopt},  // Ctrl+R is the system's
        {{"F5"}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ActionInput::ForKey(c.key), c.action) << c.key.name;
    EXPECT_EQ(ActionInput::ForPad("a"), Action::Press);
    EXPECT_EQ(ActionInput::ForPad("leftshoulder"), Action::PreviousPiece);
    EXPECT_EQ(ActionInput::ForPad("righttrigger"), Action::Thunder);
    EXPECT_EQ(ActionInput::ForPad("guide"), std::nullopt);
}

class ActionInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Takes whatever reaches priority 0 and records it, so the list shows what the handlers
        // above let through.
        ActionInput::Current().AddHandler(this, 0, [this](const ActionEvent& e) {
            seen.push_back(e);
            return true;
        });
    }
    // Text entry belongs to Display and not to this fixture, so left on it could keep keys from
    // the next test.
    void TearDown() override { Display::StopTextInput(); }
    // Injected input reaches the handlers when the runtime steps, so a test injects first, calls
    // this and then checks.
    void Frame(float seconds = 1 / 60.f) { runtime.Step(seconds); }

    Runtime runtime;
    std::vector<ActionEvent> seen;
};

TEST_F(ActionInputTest, AHeldKeyRepeatsOnlyTheMovesAndATextFieldKeepsTheLetters) {
    Display::InjectKey({"Right", true, true});  // the system's repeat
    // Return comes as a repeat too, but it is no move, so it gives nothing. Nor does the release
    // of Right, which leaves one event.
    Display::InjectKey({"Return", true, true});
    Display::InjectKey({"Right", false});
    Frame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].action, Action::Right);
    EXPECT_TRUE(seen[0].repeat);

    seen.clear();
    Display::StartTextInput();
    // The text field keeps these five, even Left, which is otherwise a move. The three keys on the
    // next line still act, in the order they came.
    for (const char* typed : {"1", "R", "Space", "Return", "Left"}) Display::InjectKey({typed});
    for (const char* leaving : {"Tab", "Escape", "Down"}) Display::InjectKey({leaving});
    Frame();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].action, Action::Next);
    EXPECT_EQ(seen[1].action, Action::Back);
    EXPECT_EQ(seen[2].action, Action::Down);
}

TEST_F(ActionInputTest, AHeldPadDirectionComesAgainUntilLetGo) {
    Display::InjectPad({"dpdown", true});
    Display::InjectPad({"a", true});
    Frame();
    EXPECT_EQ(seen.size(), 2u);
    Frame(0.3f);
    EXPECT_EQ(seen.size(), 2u);  // not before 0.4 s
    // 0.3 + 0.15 s passes the first wait of 0.4 s, so one repeat comes; the next 0.12 s brings the
    // second.
    Frame(0.15f);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back().action, Action::Down);
    EXPECT_TRUE(seen.back().repeat);
    Frame(0.12f);
    EXPECT_EQ(seen.size(), 4u);  // then every 0.12 s; A does not repeat
    Display::InjectPad({"dpdown", false});
    Frame(0.5f);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ActionInputTest, TheFirstHandlerThatTakesAnActionEndsIt) {
    std::vector<std::string> asked;
    int untaken = 0;
    ActionInput& input = ActionInput::Current();
    // The address of a local serves as the owner's key, by which RemoveHandlers finds the handler
    // again.
    input.AddHandler(&asked, 50, [&](const ActionEvent& e) {
        asked.push_back("game");
        return e.action == Action::Piece1;
    });
    input.AddHandler(&untaken, 100, [&](const ActionEvent&) {
        asked.push_back("guard");
        ++untaken;
        return false;
    });
    Display::InjectKey({"1"});
    Display::InjectKey({"Return"});
    Frame();
    // The guard was added last but is asked first, because 100 is above 50. It refuses both keys,
    // so each goes on to the game handler, which takes only the 1.
    EXPECT_EQ(asked, (std::vector<std::string>{"guard", "game", "guard", "game"}));
    ASSERT_EQ(seen.size(), 1u);  // only Return reached the last
    EXPECT_EQ(seen[0].action, Action::Press);
    // Both lambdas refer to locals of this test, so they must be gone before it returns.
    input.RemoveHandlers(&asked);
    input.RemoveHandlers(&untaken);
}

}  // namespace
}  // namespace bf
