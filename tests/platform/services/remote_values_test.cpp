#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/runtime/log.h"
#include "platform/services/remote_values.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings.h"
#include "tests/platform/services/loopback_http.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

class RemoteValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUserDataDir(dir.Path());
        Settings::Reload();
        RemoteValues::SetUrl("");
    }
    void TearDown() override {
        RemoteValues::SetUrl("");
        Settings::Reload();
    }

    // Runs frames until the fetch has been picked up on the main thread; its answer, if any.
    std::optional<bool> FetchAndWait() {
        std::optional<bool> answer;
        values().Fetch([&](bool ok) { answer = ok; });
        for (int i = 0; i < 1000 && !answer; ++i) {
            runtime.Step(1 / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return answer;
    }
    RemoteValues& values() { return RemoteValues::Instance(); }

    test::TempDir dir;
    Runtime runtime;
};

TEST_F(RemoteValuesTest, LoopbackFetchIsAppliedOnActivateOnly) {
    test::LoopbackHttpServer server({{200, R"({"ads_priority":"1,0","piece_spawn_pattern":2,"show_splash_interstitial":false})"}});
    ASSERT_NE(server.Port(), 0);
    ASSERT_TRUE(RemoteValues::SetUrl(server.Url()));
    values().SetDefaults(Json{{"ads_priority", ""}, {"show_splash_interstitial", true}});

    EXPECT_EQ(FetchAndWait(), std::optional<bool>(true));
    EXPECT_EQ(server.Served(), 1);
    // Fetched is not active: reads keep the defaults until activation.
    EXPECT_EQ(values().GetValue("ads_priority").GetSource(), RemoteValue::Source::Default);
    EXPECT_TRUE(values().GetValue("show_splash_interstitial").BooleanValue());

    EXPECT_TRUE(values().Activate());
    EXPECT_EQ(values().GetValue("ads_priority").StringValue(), "1,0");
    EXPECT_EQ(values().GetValue("piece_spawn_pattern").DoubleValue(), 2);
    EXPECT_FALSE(values().GetValue("show_splash_interstitial").BooleanValue());
    EXPECT_FALSE(values().Activate());  // nothing new
    EXPECT_EQ(values().GetValue("missing").GetSource(), RemoteValue::Source::Static);
}

TEST_F(RemoteValuesTest, AFailedOrMalformedFetchKeepsThePreviousValuesAndIsLogged) {
    values().SetActiveValues(Json{{"ads_priority", "1,0"}});
    struct Case {
        const char* name;
        int status;
        std::string body;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"http error", 404, R"({"ads_priority":"0,1"})", "HTTP status 404"},
        {"not json", 200, "ads_priority=0,1", "not JSON"},
        {"not an object", 200, "[\"0,1\"]", "not a JSON object"},
        {"nested value", 200, R"({"ads_priority":["0","1"]})", "\"ads_priority\" is not text"},
        {"too large", 200, std::string(RemoteValues::kMaxBytes + 10, ' '), "larger than"},
    };
    std::vector<std::string> warnings;
    Log::OnLine().Subscribe(this, [&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Warning) warnings.push_back(line);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        test::LoopbackHttpServer server({{c.status, c.body}});
        RemoteValues::SetUrl(server.Url());
        EXPECT_EQ(FetchAndWait(), std::optional<bool>(false));
        EXPECT_FALSE(values().Activate());
        EXPECT_EQ(values().GetValue("ads_priority").StringValue(), "1,0");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.why), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("the previous values stay"), std::string::npos);
    }
    // Nothing listening at all.
    RemoteValues::SetUrl("http://127.0.0.1:" + std::to_string(test::LoopbackHttpServer::ClosedPort()) + "/c.json");
    EXPECT_EQ(FetchAndWait(), std::optional<bool>(false));
    EXPECT_EQ(values().GetValue("ads_priority").StringValue(), "1,0");
    Log::OnLine().UnsubscribeAll(this);
}

TEST_F(RemoteValuesTest, TheDefaultIsTheBundledFileAndFileUrlsAreEscaped) {
    const auto bundled = Resources::Resolve(RemoteValues::kBundledFile);
    ASSERT_FALSE(bundled.empty());
    EXPECT_EQ(RemoteValues::Url(), RemoteValues::FileUrl(bundled));
    EXPECT_EQ(FetchAndWait(), std::optional<bool>(true));
    ASSERT_TRUE(values().Activate());
    EXPECT_TRUE(values().ActiveValues().contains("ads_priority"));

    // A path with a space, given as a plain path, fetches through its file URL.
    test::WriteFile(dir / "my config.json", R"({"piece_spawn_pattern": 3})");
    ASSERT_TRUE(RemoteValues::SetUrl((dir / "my config.json").string()));
    EXPECT_NE(RemoteValues::Url().find("my%20config.json"), std::string::npos);
    EXPECT_EQ(FetchAndWait(), std::optional<bool>(true));
    values().Activate();
    EXPECT_EQ(values().GetValue("piece_spawn_pattern").DoubleValue(), 3);

    std::string error;
    EXPECT_FALSE(RemoteValues::SetUrl("ftp://example.com/c.json", &error));
    EXPECT_NE(error.find("http://"), std::string::npos);
    EXPECT_FALSE(RemoteValues::SetUrl((dir / "missing.json").string(), &error));
}

TEST_F(RemoteValuesTest, AFetchWhileOneRunsAnswersBothCallersOnce) {
    test::LoopbackHttpServer server({{200, R"({"k":1})"}, {200, R"({"k":2})"}});
    RemoteValues::SetUrl(server.Url());
    int answers = 0;
    values().Fetch([&](bool) { ++answers; });
    values().Fetch([&](bool) { ++answers; });
    for (int i = 0; i < 1000 && answers < 2; ++i) {
        runtime.Step(1 / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(server.Served(), 1);
}

TEST(RemoteValueTest, ReadingsOfEachKindOfValue) {
    struct Case {
        Json value;
        double asDouble;
        bool asBool;
        std::string asString;
    };
    const std::vector<Case> cases = {
        {Json(3), 3, true, "3"},         {Json(2.5), 2.5, true, "2.5"},     {Json(0), 0, false, "0"},
        {Json(true), 1, true, "true"},   {Json(false), 0, false, "false"},  {Json("7.9"), 7.9, false, "7.9"},
        {Json("TRUE"), 0, true, "TRUE"}, {Json("yes"), 0, true, "yes"},     {Json("1"), 1, true, "1"},
        {Json(""), 0, false, ""},        {Json("1,0"), 0, false, "1,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DumpJson(c.value));
        RemoteValue v(c.value, RemoteValue::Source::Remote);
        EXPECT_EQ(v.DoubleValue(), c.asDouble);
        EXPECT_EQ(v.BooleanValue(), c.asBool);
        EXPECT_EQ(v.StringValue(), c.asString);
    }
    RemoteValue none;
    EXPECT_EQ(none.DoubleValue(), 0);
    EXPECT_FALSE(none.BooleanValue());
    EXPECT_EQ(none.StringValue(), "");
}

}  // namespace
}  // namespace bf
