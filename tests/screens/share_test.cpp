// Sharing: a text, and a picture of the screen without its bottom rows.
#include <gtest/gtest.h>

#include "platform/render/display.h"
#include "screens/share_script.h"
#include "tests/screens/shell_fixture.h"
#include "tests/support/test_support.h"

namespace bf::test {
namespace {

using ShareTest = ShellTest;

// Shares a screenshot and plain texts, then checks the recorded OS requests and the header of the
// PNG that was written. Be32 reads the big-endian sizes in that header; its cast keeps bytes from
// 0x80 up from being sign-extended over the higher ones.
uint32_t Be32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

TEST_F(ShareTest, ScreenshotIsTheScreenWithoutItsBottomRowsAsAnRgbPng) {
    ASSERT_TRUE(Display::Open({true, 300, 400, "Brightfold"}));
    Run(R"({"open": "Home"})");
    Advance(1.5);
    GameObject* obj = CreateGameObject("Share");
    auto* share = obj->AddComponent<ShareScript>();
    share->ShareScreenshot();
    // The picture is taken in a later frame, so the display must stay open until this has run.
    Advance(0.1);
    Display::Close();

    const auto shared = Requests("share");
    ASSERT_EQ(shared.size(), 1u);
    const std::string file = (std::filesystem::path(ShellOs::TemporaryCachePath()) / "shared_img.png").string();
    EXPECT_NE(shared[0].find(file), std::string::npos) << shared[0];
    const std::string png = ReadFile(file);
    // The signature takes 8 bytes and the IHDR chunk 25, so the fixed offsets below are all inside
    // the file.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(Be32(png, 16), 300u);
    // 400 rows less the 50 cut from the bottom; the width stays whole.
    EXPECT_EQ(Be32(png, 20), 350u);
    EXPECT_EQ(png[24], 8);  // 8 bits per channel
    EXPECT_EQ(png[25], 2);  // RGB, no alpha
}

TEST_F(ShareTest, WithoutADrawnScreenTheTextIsSharedAlone) {
    GameObject* obj = CreateGameObject("Share");
    auto* share = obj->AddComponent<ShareScript>();
    share->m_Subject = "Score";
    share->m_ShareText = "I made 3520!";
    share->ShareScreenshot();
    Advance(0.1);
    auto* text = obj->AddComponent<ShareText>();
    text->subject = "Hi";
    text->text = "Play with me";
    text->Share();
    // The last field is the file path, empty because no display was open to capture.
    EXPECT_EQ(Requests("share"),
              (std::vector<std::string>{"Score|" + share->m_Title + "|I made 3520!|", "Hi||Play with me|"}));
}

}  // namespace
}  // namespace bf::test
