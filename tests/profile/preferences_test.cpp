// The player's switches live in the profile: each one changed is saved at once and read back by
// the next start; a switch nobody chose follows the device; a damaged record costs only the
// switches, never the profile.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/motion.h"
#include "platform/services/haptics.h"
#include "profile/player_preferences.h"
#include "tests/profile/profile_fixture.h"

namespace bf {
namespace {

class PreferencesTest : public test::ProfileFixture {
protected:
    void TearDown() override {
        unsetenv("BF_REDUCED_MOTION");
        Motion::SetReduced(false);
        Haptics::SetEnabled(true);
        ProfileFixture::TearDown();
    }
    // What the next start reads from the store.
    PlayerPreferences Restarted() {
        PlayerPrefs::Flush();
        User::Load();
        return Preferences::Get();
    }
};

TEST_F(PreferencesTest, EachSwitchIsSavedAtOnceAndRestored) {
    LoadFresh();
    struct Switch {
        const char* name;
        void (*set)(PlayerPreferences&);
        bool (*read)(const PlayerPreferences&);
    };
    const Switch switches[] = {
        {"left_handed", [](PlayerPreferences& p) { p.left_handed = true; },
         [](const PlayerPreferences& p) { return p.left_handed; }},
        {"larger_pieces", [](PlayerPreferences& p) { p.larger_pieces = true; },
         [](const PlayerPreferences& p) { return p.larger_pieces; }},
        {"reduced_motion", [](PlayerPreferences& p) { p.reduced_motion = true; },
         [](const PlayerPreferences& p) { return p.reduced_motion.value_or(false); }},
        {"spoken_board", [](PlayerPreferences& p) { p.spoken_board = true; },
         [](const PlayerPreferences& p) { return p.spoken_board; }},
        {"vibration", [](PlayerPreferences& p) { p.vibration = true; },
         [](const PlayerPreferences& p) { return p.vibration.value_or(false); }},
    };
    int told = 0;
    Preferences::onChanged.Subscribe(this, [&] { ++told; });
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        EXPECT_FALSE(s.read(Preferences::Get()));
        Preferences::Change(s.set);
        EXPECT_TRUE(s.read(Restarted()));
        EXPECT_NE(PlayerPrefs::GetString(User::kPrefKey).find(std::string("\"") + s.name + "\":true"), std::string::npos);
    }
    Preferences::onChanged.UnsubscribeAll(this);
    EXPECT_EQ(told, 5);
    // Restored at start, less motion is in force again before anything moves.
    Motion::SetReduced(false);
    Restarted();
    EXPECT_TRUE(Motion::Reduced());
}

// Less motion, and with it no buzz, until the player chooses.
TEST_F(PreferencesTest, ReducedMotionFollowsTheDeviceUntilThePlayerChooses) {
    setenv("BF_REDUCED_MOTION", "1", 1);
    LoadFresh();
    EXPECT_FALSE(Preferences::Get().reduced_motion.has_value());
    EXPECT_TRUE(Preferences::ReducedMotion());
    EXPECT_TRUE(Motion::Reduced());
    EXPECT_FALSE(Haptics::Enabled());
    Preferences::Change([](PlayerPreferences& p) { p.vibration = true; });
    EXPECT_TRUE(Haptics::Enabled());
    Preferences::Change([](PlayerPreferences& p) { p.reduced_motion = false; });
    EXPECT_FALSE(Motion::Reduced());
    EXPECT_FALSE(Restarted().reduced_motion.value_or(true));
    unsetenv("BF_REDUCED_MOTION");
    LoadFresh();
    EXPECT_FALSE(Preferences::ReducedMotion());
    EXPECT_TRUE(Haptics::Enabled());
}

TEST_F(PreferencesTest, ADamagedRecordResetsTheSwitchesAndKeepsTheProfile) {
    LoadFrom(R"({"gems_owned":77,"preferences":{"left_handed":"yes","larger_pieces":true}})");
    EXPECT_FALSE(User::LastLoad().setAside);
    EXPECT_EQ(User::data().gems_owned, 77);
    EXPECT_FALSE(Preferences::Get().left_handed);
    EXPECT_FALSE(Preferences::Get().larger_pieces);
    EXPECT_TRUE(Logged(LogLevel::Warning, R"({"larger_pieces":true,"left_handed":"yes"})") ||
                Logged(LogLevel::Warning, R"({"left_handed":"yes","larger_pieces":true})"));
}

}  // namespace
}  // namespace bf
