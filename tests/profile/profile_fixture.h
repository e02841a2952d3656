// A fixture for profile tests: a fresh preference store and user data folder in a temp folder,
// the packaged content, a runtime with a ready analytics service, and the log lines written
// during the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/services/analytics_platform.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"
#include "profile/user.h"
#include "services/analytics/analytics_manager.h"
#include "tests/support/test_support.h"

namespace bf::test {

class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(ContentDir());
        SetUserDataDir(dir.Path());
        ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
        AnalyticsManager::ServiceReady = true;
        Log::OnLine().Subscribe(this, [this](LogLevel level, const std::string& line) { lines.push_back({level, line}); });
        User::handleOnBuyItem.Clear();
        User::onCollectBlock.Clear();
        User::callbackOnAddGem.Clear();
        User::callbackOnAddGemIngame.Clear();
    }
    void TearDown() override {
        Log::OnLine().UnsubscribeAll(this);
        AnalyticsManager::ServiceReady = false;
        PlayerPrefs::Flush();
    }

    // A profile read from `text` as if it had been stored by an earlier run.
    void LoadFrom(const std::string& text) {
        PlayerPrefs::SetString(User::kPrefKey, text);
        User::Load();
    }
    void LoadFresh() {
        PlayerPrefs::DeleteKey(User::kPrefKey);
        User::Load();
    }

    bool Logged(LogLevel level, const std::string& part) const {
        for (const auto& [l, line] : lines)
            if (l == level && line.find(part) != std::string::npos) return true;
        return false;
    }

    // An analytics record of this test: kind ("event", "user_property", "custom_key",
    // "breadcrumb", "exception") and name, optionally with a parameter value.
    bool Recorded(const std::string& kind, const std::string& name, const Json& value = nullptr) const {
        for (const auto& record : AnalyticsPlatform::Instance().Recent()) {
            if (record.value("kind", "") != kind || record.value("name", "") != name) continue;
            if (value.is_null()) return true;
            for (const auto& [key, v] : record["parameters"].items())
                if (v == value) return true;
        }
        return false;
    }
    int RecordedCount(const std::string& kind, const std::string& name) const {
        int count = 0;
        for (const auto& record : AnalyticsPlatform::Instance().Recent())
            count += record.value("kind", "") == kind && record.value("name", "") == name;
        return count;
    }

    TempDir dir;
    Runtime runtime;
    std::vector<std::pair<LogLevel, std::string>> lines;
};

// The document a brand-new profile saves.
inline const std::string kNewProfileDocument =
    R"({"version":"5","gems_owned":0,"skin_block_using":100,"item_owned":{"100":{"id":100,"owned_amount":1},)"
    R"("11":{"id":11,"owned_amount":3},"12":{"id":12,"owned_amount":5},"13":{"id":13,"owned_amount":3},)"
    R"("14":{"id":14,"owned_amount":5}},"diamond_upgrade_using":{},"diamond_upgrade_unlocked":{},)"
    R"("total_gem_acquired":0,"total_time_played":0.0,"total_boosters_used":{},"game_level":1,)"
    R"("game_level_source_id":1,"game_mode_current":0,"highscore_arcade":0,"save_game":null,"save_games":{},)"
    R"("preferences":{"left_handed":false,"larger_pieces":false,"reduced_motion":null,"spoken_board":false,"vibration":null},)"
    R"("games_finished":0,"interstitials_today":0,"interstitials_day":"","interstitial_last_shown":0,)"
    R"("daily_days":{},"daily_streak":0,"daily_streak_best":0,"daily_last_done":"",)"
    R"("statistics":{"games_by_mode":{},"arcade_score_total":0,"arcade_recent_scores":[],"lines_cleared_at_once":[],)"
    R"("gems_earned":0,"gems_spent":0}})";

}  // namespace bf::test
