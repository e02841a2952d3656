// The progress code: what it carries and what it leaves on the device, the refusals of a damaged
// or newer code, and the replacement that keeps the old profile aside.
#include "profile/portable_save.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/civil_date.h"
#include "profile/user.h"
#include "tests/profile/profile_fixture.h"

namespace bf::test {
namespace {

using Refusal = PortableSave::Refusal;

// Exports a filled profile to a progress code, reads it back and compares the fields, then damages
// codes and hand-made frames to see each refusal. Export gives text; Read gives either a refusal
// with its detail or a moved profile, which KeepDeviceFields or User::AdoptMoved then joins with
// what belongs to this device. Played fills the shared profile and returns a reference to it, not
// a copy, so changes made through that reference are changes to User::data().
class PortableSaveTest : public ProfileFixture {
protected:
    // A profile with something in every field the code carries, and in this device's own.
    UserData& Played() {
        LoadFresh();
        UserData& p = User::data();
        p.gems_owned = 1234;
        p.skin_block_using = 102;
        p.GetItem(102).owned_amount = 1;
        p.GetItem(11).owned_amount = 9;
        p.GetItem(41).owned_amount = 1;
        p.GetUpgradeSaveData(3).owned_amount = 2;
        p.total_gem_acquired = -20;  // purchases lower it
        // The fraction is there to be lost: the code carries whole seconds, so 3605.75 comes back
        // as 3605.
        p.total_time_played = 3605.75f;
        p.total_boosters_used["12"] = 4;
        p.SetGameLevelID(37);
        p.highscore_arcade = 98765;
        p.games_finished = 42;
        p.preferences.left_handed = true;
        p.interstitials_today = 3;
        p.interstitials_day = "2027-01-03";
        p.interstitial_last_shown = 1800000000;
        p.daily_streak = 4;
        p.daily_streak_best = 9;
        p.daily_last_done = "2027-01-02";
        p.daily_days["2026-11-01"] = {1, 800, true, 30};  // older than a month's page: stays
        p.daily_days["2026-12-31"] = {3, 950, true, 30};
        p.daily_days["2027-01-02"] = {1, 700, true, 40};
        p.daily_days["2027-01-03"] = {2, 100, false, 0};  // not done: stays
        p.statistics.games_by_mode["2"] = 30;
        p.statistics.games_by_mode["1"] = 12;
        // More than 32 bits can hold, so the total must stay wider than that all the way into the
        // code and back.
        p.statistics.arcade_score_total = 123456789012;
        p.statistics.arcade_recent_scores = {10, 20, 30};
        p.statistics.lines_cleared_at_once = {5, 3, 1};
        p.statistics.gems_earned = 500;
        p.statistics.gems_spent = 200;
        p.NewGame(10, 10, GameMode::Arcade);
        p.GetCurrentSave()->score = 555;
        return p;
    }
};

TEST_F(PortableSaveTest, TheProgressRoundTripsAndTheDeviceStaysBehind) {
    const UserData& played = Played();
    const std::string code = PortableSave::Export(played);
    for (char c : code) EXPECT_TRUE(c == '-' || std::isdigit(static_cast<unsigned char>(c)) || std::isupper(c)) << code;
    EXPECT_LT(code.size(), 220u) << code;  // short enough to type

    const PortableSave::Reading reading = PortableSave::Read(code);
    ASSERT_TRUE(reading.ok()) << reading.detail;
    const UserData& moved = reading.moved;
    EXPECT_EQ(moved.gems_owned, 1234);
    EXPECT_EQ(moved.skin_block_using, 102);
    EXPECT_EQ(ToJsonValue(moved.item_owned), ToJsonValue(played.item_owned));
    EXPECT_EQ(ToJsonValue(moved.diamond_upgrade_unlocked), ToJsonValue(played.diamond_upgrade_unlocked));
    EXPECT_EQ(moved.total_gem_acquired, -20);
    EXPECT_EQ(moved.total_time_played, 3605.0f);  // whole seconds
    EXPECT_EQ(moved.total_boosters_used, played.total_boosters_used);
    EXPECT_EQ(moved.game_level, 37);
    EXPECT_EQ(moved.game_level_source_id, played.game_level_source_id);
    EXPECT_EQ(moved.highscore_arcade, 98765);
    EXPECT_EQ(moved.games_finished, 42);
    EXPECT_EQ(moved.daily_streak, 4);
    EXPECT_EQ(moved.daily_streak_best, 9);
    EXPECT_EQ(moved.daily_last_done, "2027-01-02");
    // The calendar's ticks of the last month's page, without their games and scores.
    ASSERT_EQ(moved.daily_days.Size(), 2u);
    // Of the four days in Played, 2026-11-01 is too old and 2027-01-03 is not done, which leaves
    // two. Both are asserted present because the next line dereferences what Find returns.
    ASSERT_TRUE(moved.daily_days.Find("2026-12-31") && moved.daily_days.Find("2027-01-02"));
    EXPECT_TRUE(moved.daily_days.Find("2026-12-31")->done);
    EXPECT_TRUE(moved.DailyDone(*CivilDate::Parse("2027-01-02")));
    EXPECT_EQ(moved.statistics.games_by_mode, played.statistics.games_by_mode);
    EXPECT_EQ(moved.statistics.arcade_score_total, 123456789012);
    EXPECT_EQ(moved.statistics.lines_cleared_at_once, (std::vector<int>{5, 3, 1}));
    EXPECT_EQ(moved.statistics.gems_earned, 500);
    EXPECT_EQ(moved.statistics.gems_spent, 200);
    EXPECT_TRUE(moved.statistics.arcade_recent_scores.empty());  // the chart starts again
    // This device's switches, ad clock and game in progress do not travel.
    EXPECT_FALSE(moved.preferences.left_handed);
    EXPECT_EQ(moved.interstitials_today, 0);
    EXPECT_EQ(moved.interstitial_last_shown, 0);
    EXPECT_TRUE(moved.save_games.Empty());

    const PortableSave::Summary summary = PortableSave::Summarize(moved);
    EXPECT_EQ(summary.diamonds, 1234);
    EXPECT_EQ(summary.bestArcade, 98765);
    EXPECT_EQ(summary.stage, 37);
    // 9 is the count that Played gave item 11; the other three terms are counts it leaves as a new
    // profile has them.
    EXPECT_EQ(summary.boosters, 9 + 5 + 3 + 5);
    EXPECT_EQ(summary.skins, 2);
}

// Nothing bound to the device is in the code: the same progress on a device with other switches,
// another ad clock and another game in progress gives the same code. (The analytics installation
// id is not in the profile at all.)
TEST_F(PortableSaveTest, TheCodeHoldsNothingOfTheDevice) {
    // p is the live profile, so both exports read the same object. Only device fields change
    // between them, and one that slipped into the code would make the two texts differ.
    UserData& p = Played();
    const std::string code = PortableSave::Export(p);
    p.preferences = PlayerPreferences();
    p.interstitials_today = 0;
    p.interstitials_day.clear();
    p.interstitial_last_shown = 7;
    p.save_games.Clear();
    EXPECT_EQ(PortableSave::Export(p), code);
}

// What a new player's profile holds is its defaults: the code is short, and reads back to them.
TEST_F(PortableSaveTest, ANewProfilesCodeIsShortAndReadsAsANewProfile) {
    LoadFresh();
    const std::string code = PortableSave::Export(User::data());
    EXPECT_LT(code.size(), 60u) << code;
    const PortableSave::Reading reading = PortableSave::Read(code);
    ASSERT_TRUE(reading.ok()) << reading.detail;
    UserData moved = reading.moved;
    // A code says nothing of the device fields, so they are taken from the current profile first,
    // and the version is set to match. The comparison of whole documents then turns on the
    // progress alone.
    PortableSave::KeepDeviceFields(User::data(), moved);
    moved.version = User::data().version;
    EXPECT_EQ(ToJson(moved), ToJson(User::data()));
}

TEST_F(PortableSaveTest, ATypedCodeForgivesCaseSpacesAndLookAlikes) {
    const std::string code = PortableSave::Export(Played());
    std::string typed;
    for (char c : code) {
        // Alters the code as a person copying it might: a dash becomes blanks and a line break, 0
        // becomes o, 1 becomes l, and capitals become small.
        if (c == '-') typed += "  \n";
        else if (c == '0') typed += 'o';
        else if (c == '1') typed += 'l';
        else typed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_TRUE(PortableSave::Read(typed).ok()) << typed;
    // As the field shows it: groups with a space, capitals; an odd sign stays for Read to name.
    EXPECT_EQ(PortableSave::AsTyped(" ab-cdEf\ngh i$"), "ABCD EFGH I$");
    // The form shown in the field has to stay readable too, with its look-alike signs.
    EXPECT_TRUE(PortableSave::Read(PortableSave::AsTyped(typed)).ok());
}

TEST_F(PortableSaveTest, ADamagedCodeIsRefusedWithItsReason) {
    const std::string code = PortableSave::Export(Played());
    auto changed = [&](std::size_t at, char to) {
        std::string c = code;
        // If the wanted sign is already there, 2 is put in its place, so the result still differs
        // from the code. A caller therefore must not ask for 2 itself.
        c[at] = c[at] == to ? '2' : to;
        return c;
    };
    // The expected reasons fix the order of the checks: signs and length come before the checksum,
    // and the checksum before the version, so a changed version sign is reported as Checksum and
    // not as a newer format.
    struct Case {
        std::string name, code;
        Refusal refusal;
    } cases[] = {
        {"empty", " - ", Refusal::Empty},
        {"a sign not in the alphabet", changed(5, 'U'), Refusal::Alphabet},
        {"a sign dropped", code.substr(0, code.size() - 1), Refusal::Length},
        {"a group dropped", code.substr(0, code.size() - 5), Refusal::Length},
        {"a group added", code + "-ABCD", Refusal::Length},
        {"a sign changed", changed(code.size() / 2, 'Z'), Refusal::Checksum},
        {"the version's sign changed", changed(0, '4'), Refusal::Checksum},
        {"only a header", PortableSave::Frame(1, {}).substr(0, 4), Refusal::Length},
    };
    for (const auto& c : cases) {
        const PortableSave::Reading reading = PortableSave::Read(c.code);
        EXPECT_EQ(reading.refusal, c.refusal) << c.name << ": " << reading.detail;
        EXPECT_FALSE(reading.detail.empty()) << c.name;
    }
}

TEST_F(PortableSaveTest, AFrameIsReadOnlyWhenItsVersionAndFieldsAreSound) {
    // Frame wraps any version and payload in a matching checksum, so these cases reach the checks
    // on version and contents. A payload is a run of fields, each an id, a length and that many
    // bytes: {1, 5, 2} claims 5 bytes but has one, and {1, 1, 2, 1, 1, 4} gives field 1 twice.
    struct Case {
        std::string name;
        int version;
        std::vector<std::uint8_t> payload;
        Refusal refusal;
    } cases[] = {
        {"a newer format", PortableSave::kFormatVersion + 1, {1, 1, 2}, Refusal::NewerVersion},
        {"format 0", 0, {}, Refusal::Contents},
        {"a field past the end", 1, {1, 5, 2}, Refusal::Contents},
        {"a field twice", 1, {1, 1, 2, 1, 1, 4}, Refusal::Contents},
        {"a value too long for its field", 1, {1, 2, 2, 2}, Refusal::Contents},
        {"diamonds below zero", 1, {1, 1, 1}, Refusal::Contents},
        {"an odd pair list", 1, {3, 1, 22}, Refusal::Contents},
        {"a last day done past the year 9999", 1, {14, 4, 0xFE, 0xFF, 0xFF, 0x0F}, Refusal::Contents},
        {"done days without the last one", 1, {15, 1, 3}, Refusal::Contents},
        {"a later field is skipped", 1, {99, 2, 7, 7, 1, 1, 20}, Refusal::None},
    };
    for (const auto& c : cases) {
        const PortableSave::Reading reading = PortableSave::Read(PortableSave::Frame(c.version, c.payload));
        EXPECT_EQ(reading.refusal, c.refusal) << c.name << ": " << reading.detail;
    }
    // Field 99 is unknown to the reader: its length of 2 lets it step over 7, 7 and go on to field
    // 1, whose stored 20 reads as 10 diamonds.
    EXPECT_EQ(PortableSave::Read(PortableSave::Frame(1, {99, 2, 7, 7, 1, 1, 20})).moved.gems_owned, 10);
    EXPECT_EQ(PortableSave::Read(PortableSave::Frame(9, {})).version, 9);
}

TEST_F(PortableSaveTest, AdoptingKeepsTheReplacedProfileAsideAndThisDevicesFields) {
    Played();
    User::Save();
    // Taken from storage after a save, since the file set aside has to match the stored text
    // exactly.
    const std::string before = PlayerPrefs::GetString(User::kPrefKey);
    UserData other;
    other.gems_owned = 7;
    other.SetGameLevelID(3);
    const PortableSave::Reading reading = PortableSave::Read(PortableSave::Export(other));
    ASSERT_TRUE(reading.ok());

    // The old profile goes to a file whose path comes back, and the moved one takes over with this
    // device's switches and ad clock. The arcade game that Played started is not carried over.
    const std::string kept = User::AdoptMoved(reading.moved);
    EXPECT_EQ(ReadFile(kept), before);
    EXPECT_TRUE(std::filesystem::path(kept).filename().string().starts_with("USER_DATA.set-aside-")) << kept;
    const UserData& now = User::data();
    EXPECT_EQ(now.gems_owned, 7);
    EXPECT_EQ(now.game_level, 3);
    EXPECT_TRUE(now.preferences.left_handed);
    EXPECT_EQ(now.interstitials_today, 3);
    EXPECT_EQ(now.FindCurrentSave(), nullptr);
    // Saved: a restart reads the moved progress.
    User::Load();
    // Nothing in the test saves after the adoption, so finding 7 here shows that AdoptMoved wrote
    // the profile itself.
    EXPECT_EQ(User::data().gems_owned, 7);
    EXPECT_FALSE(User::LastLoad().setAside);
}

}  // namespace
}  // namespace bf::test
