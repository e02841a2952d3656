/*
 * Checks how texts are translated, from picking a language to the labels on screen. A small table
 * is written to a temporary content folder and loaded through Reload, and lookups then go by the
 * language in the preferences, or by the locale when none is stored yet. Table, language and
 * listeners are global, so the fixture sets them up before each test and clears the table
 * afterwards. Warnings and errors are collected, because several tests expect an exact number of
 * them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/text.h"
#include "platform/runtime/runtime.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"
#include "platform/ui/graphic.h"
#include "services/localisation/localized_components.h"
#include "services/localisation/localizes.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

using test::TempDir;

// The entries are small traps. In a raw string, `\\n` reaches the JSON parser as an escaped
// backslash and an n, so the lookup itself has to turn the pair into a line break. Hint appears
// twice with different Korean texts, Broken asks for an argument {1} that a call with one argument
// does not have, and the escape pair in Glyphs is the single character U+13000.
constexpr const char* kTable = R"([
  {"id": "PLAY", "english": "PLAY", "vietnamese": "CHƠI", "japanese": "プレイ", "korean": "플레이"},
  {"id": "x{0}", "english": "x{0}", "vietnamese": "x{0}", "japanese": "×{0}", "korean": "x{0}"},
  {"id": "Hint", "english": "Drag a piece\\nonto the board", "vietnamese": "", "japanese": "", "korean": "old"},
  {"id": "Hint", "english": "Drag a piece\\nonto the board", "vietnamese": "", "japanese": "", "korean": "new"},
  {"id": "Broken", "english": "Score {0}", "vietnamese": "Điểm {1}", "japanese": "", "korean": ""},
  {"id": "Glyphs", "english": "Home", "vietnamese": "", "japanese": "", "korean": "\ud80c\udc00"}
])";

class LocalisationTest : public ::testing::Test {
protected:
    // The order matters: the table has to be on disk and the root set before Reload, which
    // replaces whatever an earlier test left loaded. The locale is fixed to English so that the
    // machine's own setting cannot decide a result.
    LocalisationTest() {
        SetUserDataDir(data.Path());
        PlayerPrefs::Open(data.Path());
        test::WriteFile(content / "Data/LocalizedData.json", kTable);
        Resources::SetRoot(content.Path());
        Localizes::Reload();
        setenv("LC_ALL", "en_US.UTF-8", 1);
        // Subscribed last, so messages from the setup above do not count as problems.
        Log::OnLine().Subscribe(this, [this](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warning) problems.push_back(line);
        });
    }
    // The subscription goes first because it writes to `problems`. The second Reload comes after
    // the root is reset, so this test's table does not stay loaded for the next one.
    ~LocalisationTest() override {
        Log::OnLine().UnsubscribeAll(this);
        setenv("LC_ALL", "C.UTF-8", 1);
        Resources::SetRoot({});
        Localizes::Reload();
    }

    TempDir data, content;
    std::vector<std::string> problems;
};

TEST(LocalizesMapping, TheLocaleLanguagePartDecides) {
    // Encoding, region and modifier are cut off at a dot, underscore, hyphen or at sign, and the
    // rest is compared as a whole. That is why kok_IN is English: it starts with "ko" but its
    // language part is "kok". Languages without a translation, "C" and an empty locale also give
    // English.
    const std::pair<const char*, const char*> cases[] = {
        {"ja_JP.UTF-8", "Japanese"}, {"ja", "Japanese"},       {"ko-KR", "Korean"},    {"ko_KR@euro", "Korean"},
        {"vi_VN", "Vietnamese"},     {"vi", "Vietnamese"},     {"en_GB", "English"},   {"fr_FR.UTF-8", "English"},
        {"C", "English"},            {"", "English"},          {"kok_IN", "English"},  {"jv_ID", "English"},
    };
    for (auto [locale, language] : cases) EXPECT_EQ(Localizes::LanguageOfLocale(locale), language) << locale;
}

TEST_F(LocalisationTest, TheFirstStartTakesTheDevicesLanguageAndKeepsIt) {
    BF_SKIP_IN_BROWSER_BUILD("needs $LC_ALL: a page's language is the browser's (navigator.languages)");
    setenv("LC_ALL", "ko_KR.UTF-8", 1);
    // Asking for the language is what stores it: the first call takes it from the locale and
    // writes it to the preferences.
    EXPECT_EQ(Localizes::CurrentLanguage(), "Korean");
    EXPECT_EQ(PlayerPrefs::GetString(Localizes::PREF_LANGUAGE), "Korean");
    PreferenceStore reread;  // flushed, so on disk too
    ASSERT_TRUE(reread.Open(data.Path(), "prefs.json"));
    EXPECT_EQ(reread.GetString(Localizes::PREF_LANGUAGE), "Korean");
    // A later change of locale has no effect, since the stored choice now comes first.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(Localizes::CurrentLanguage(), "Korean");
}

TEST_F(LocalisationTest, AnUnknownStoredLanguageShowsEnglishAndIsNotOverwritten) {
    PlayerPrefs::SetString(Localizes::PREF_LANGUAGE, "Klingon");
    EXPECT_EQ(Localizes::CurrentLanguage(), "English");
    EXPECT_EQ(Localizes::GetString("PLAY"), "PLAY");
    EXPECT_EQ(PlayerPrefs::GetString(Localizes::PREF_LANGUAGE), "Klingon");
    // The language was needed more than once above, yet the unknown name is reported a single
    // time.
    EXPECT_EQ(problems.size(), 1u);
}

TEST_F(LocalisationTest, LookupsAndTheFallbackChain) {
    // The language asked for: the last entry of an id wins; an empty text or no entry is the id.
    EXPECT_EQ(Localizes::GetString("PLAY", "Japanese"), "プレイ");
    EXPECT_EQ(Localizes::GetString("Hint", "Korean"), "new");
    EXPECT_EQ(Localizes::GetString("Hint", "Japanese"), "Hint");
    EXPECT_EQ(Localizes::GetString("Hint", "English"), "Drag a piece\nonto the board");
    EXPECT_EQ(Localizes::GetString("PLAY", "Klingon"), "PLAY");
    EXPECT_EQ(Localizes::GetString("Nowhere", "Korean"), "Nowhere");
    // The current language, then English, then the id: never an empty text.
    Localizes::SetLanguage("Japanese");
    EXPECT_EQ(Localizes::GetString("PLAY"), "プレイ");
    EXPECT_EQ(Localizes::GetString("Hint"), "Drag a piece\nonto the board");
    EXPECT_EQ(Localizes::GetString("Nowhere"), "Nowhere");
    EXPECT_EQ(Localizes::Format("x{0}", 3), "×3");
    // A translation whose format does not fit falls back to the English format.
    Localizes::SetLanguage("Vietnamese");
    // The Vietnamese text wants argument {1}, but 7 is argument {0}. The English "Score {0}" fits
    // and gives "Score 7".
    EXPECT_EQ(Localizes::Format("Broken", 7), "Score 7");
    // The one problem is the format that did not fit. The missing ids and the unknown language
    // asked for earlier were not reported.
    EXPECT_EQ(problems.size(), 1u);
    // A text with letters no installed font has (here a hieroglyph) shows in English, not as boxes.
    Localizes::SetLanguage("Korean");
    // Without installed fonts there is nothing to check the letters against, and the translation
    // is returned as it is.
    EXPECT_EQ(Localizes::GetString("Glyphs"), Text::FontsAvailable() ? "Home" : "\U00013000");
}

TEST_F(LocalisationTest, ADamagedTableIsLeftAsItIsAndEveryTextShowsItsId) {
    // The text breaks off inside a string, so the file as a whole is not valid JSON.
    const std::string damaged = R"([{"id": "PLAY", "japanese": "プレ)";
    test::WriteFile(content / "Data/LocalizedData.json", damaged);
    Localizes::Reload();
    Localizes::SetLanguage("Japanese");
    // With no entries loaded the English step of the fallback finds nothing either, which leaves
    // the id.
    EXPECT_EQ(Localizes::GetString("PLAY"), "PLAY");
    EXPECT_TRUE(Localizes::datas().empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Data/LocalizedData.json is damaged"), std::string::npos) << problems[0];
    // The file must be byte for byte what it was, so that whoever repairs it still has the
    // original contents.
    EXPECT_EQ(test::ReadFile(content / "Data/LocalizedData.json"), damaged);
}

TEST_F(LocalisationTest, AnEntryThatDoesNotFitIsSkippedAndTheRestKept) {
    // The first entry has no id and the second has a number where a text belongs. Each costs one
    // warning and is dropped whole, while the valid third entry is kept.
    test::WriteFile(content / "Data/LocalizedData.json",
                    R"([{"english": "no id"}, {"id": "A", "japanese": 5}, {"id": "PLAY", "japanese": "プレイ"}])");
    Localizes::Reload();
    EXPECT_EQ(Localizes::datas().size(), 1u);
    EXPECT_EQ(Localizes::GetString("PLAY", "Japanese"), "プレイ");
    EXPECT_EQ(problems.size(), 2u);
}

TEST_F(LocalisationTest, TheCheckNamesATranslationThatLosesAPlaceholderOrAPicture) {
    test::WriteFile(content / "Data/LocalizedData.json", R"([
      {"id": "Get {0} <sprite=\"ads\" index=0>", "english": "Get {0} <sprite=\"ads\" index=0>",
       "vietnamese": "Nhận {0} <sprite=\"ads\" index=0>", "japanese": "{0} もらう", "korean": "{1} 받기 <sprite=\"ads\" index=0>"},
      {"id": "LEVEL {0}", "english": "LEVEL {0}", "vietnamese": "MÀN {0}", "japanese": "", "korean": "레벨 {0}"}
    ])");
    Localizes::CheckTable();
    // Japanese lost the picture and Korean has {1} in place of {0}. The empty Japanese text of the
    // second entry is not reported, as an empty text means there is no translation yet.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("[0].Japanese"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("[0].Korean"), std::string::npos) << problems[1];
}

TEST_F(LocalisationTest, ShownTextsFollowALanguageChangeAtOnce) {
    Runtime runtime;
    Localizes::SetLanguage("English");
    // Taken before any component exists, so the final check compares with this number and does not
    // assume zero.
    const size_t listeners = Localizes::OnLanguageChanged().Count();
    GameObject* plain = CreateGameObject("Plain");
    Label* plainLabel = plain->AddComponent<Label>();
    plain->AddComponent<LocalizedText>()->SetId("PLAY");

    GameObject* counted = CreateGameObject("Counted");
    Label* countedLabel = counted->AddComponent<Label>();
    auto* rich = counted->AddComponent<LocalizedRichText>();
    rich->id = "x{0}";
    rich->SetParam(3);

    GameObject* direct = CreateGameObject("Direct");
    Label* directLabel = direct->AddComponent<Label>();
    // For the direct component the label's own text is the key, so it is set before the component
    // is added.
    directLabel->text = "PLAY";
    direct->AddComponent<LocalizedRichTextDirect>();

    GameObject* hidden = CreateGameObject("Hidden");
    Label* hiddenLabel = hidden->AddComponent<Label>();
    hidden->AddComponent<LocalizedText>()->SetId("PLAY");
    hidden->SetActive(false);

    EXPECT_EQ(plainLabel->text, "PLAY");
    EXPECT_EQ(countedLabel->text, "x3");
    Localizes::SetLanguage("Japanese");
    EXPECT_EQ(plainLabel->text, "プレイ");
    EXPECT_EQ(countedLabel->text, "×3");
    EXPECT_EQ(directLabel->text, "プレイ");
    EXPECT_EQ(hiddenLabel->text, "PLAY");  // not listening while disabled...
    hidden->SetActive(true);
    EXPECT_EQ(hiddenLabel->text, "プレイ");  // ...and up to date once enabled
    // The direct text keeps its first key, not the translation it shows.
    Localizes::SetLanguage("Vietnamese");
    // Going from Japanese to Vietnamese works because the lookup still uses PLAY. The Japanese
    // text on the label is no id in the table and could not be translated further.
    EXPECT_EQ(directLabel->text, "CHƠI");
    Localizes::SetLanguage("Korean");
    EXPECT_EQ(directLabel->text, "플레이");
    // A closed screen's texts stop listening.
    for (GameObject* obj : {plain, counted, direct, hidden}) DestroyImmediate(obj);
    // Back to the starting number: a listener left behind would be called on the next language
    // change for an object that is gone.
    EXPECT_EQ(Localizes::OnLanguageChanged().Count(), listeners);
}

TEST_F(LocalisationTest, APictureFollowsVietnameseAndEnglishOnly) {
    Runtime runtime;
    Localizes::SetLanguage("Vietnamese");
    GameObject* obj = CreateGameObject("Flag");
    Image* image = obj->AddComponent<Image>();
    auto* picture = obj->AddComponent<LocalizedImage>();
    picture->m_VietnameseSprite = Sprite("Sprites/UI/vi.svg");
    picture->m_EnglishSprite = Sprite("Sprites/UI/en.svg");
    // The pictures were assigned after the component was added, so it is told to show the right
    // one now.
    picture->Show();
    EXPECT_EQ(image->sprite.path, "Sprites/UI/vi.svg");
    Localizes::SetLanguage("English");
    EXPECT_EQ(image->sprite.path, "Sprites/UI/en.svg");
    // Korean has no picture of its own, and the English one is shown.
    Localizes::SetLanguage("Korean");
    EXPECT_EQ(image->sprite.path, "Sprites/UI/en.svg");
}

}  // namespace
}  // namespace bf
