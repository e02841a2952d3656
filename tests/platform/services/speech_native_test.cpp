// The desktop's voice: speech-dispatcher's client is started with an argument vector (so a text
// is never a command or an option), in the player's language, a new text cutting off the last;
// without it the game says plainly what is missing. A stand-in program takes spd-say's place.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/services/speech.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

class SpeechNativeTest : public ::testing::Test {
protected:
    void SetUp() override { Speech::Start(false); }
    void TearDown() override {
        Speech::Start(true);
        Speech::program = "spd-say";
        Speech::ClearHistory();
    }
    test::TempDir dir;
};

TEST_F(SpeechNativeTest, TheTextGoesToSpeechDispatcherAsOneArgument) {
    const auto stand = dir.Path() / "spd-say";
    const auto out = dir.Path() / "args";
    {
        std::ofstream script(stand);
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << ".part'\nmv '"
               << out.string() << ".part' '" << out.string() << "'\n";
    }
    std::filesystem::permissions(stand, std::filesystem::perms::owner_all);
    Speech::program = stand.string();
    EXPECT_TRUE(Speech::Available());
    const std::string text = "-rf $(touch " + (dir.Path() / "owned").string() + "); Row 3 needs column 4.";
    Speech::Say(text, "ja");
    for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(test::ReadFile(out), "-N\nbrightfold\n-P\ntext\n-l\nja\n--\n" + text + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "owned"));
    ASSERT_FALSE(Speech::History().empty());
    EXPECT_EQ(Speech::History().back().text, text);
}

TEST_F(SpeechNativeTest, WithoutSpeechDispatcherTheGameSaysWhatIsMissing) {
    Speech::program = "brightfold-no-such-speaker";
    EXPECT_EQ(Speech::Missing(), "Speech needs speech-dispatcher, which is not installed.");
    Speech::Say("Score 10.", "en");  // nothing to start: no fault
    EXPECT_EQ(Speech::History().back().text, "Score 10.");
    // A headless run records and never speaks, so it misses nothing.
    Speech::Start(true);
    EXPECT_TRUE(Speech::Available());
}

}  // namespace
}  // namespace bf
