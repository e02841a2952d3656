/*
 * Exercises RemoteValues, which fetches a flat JSON document from an HTTP or file URL and holds
 * the result apart until Activate makes it readable. The answer to a fetch reaches its callback
 * while the Runtime steps frames, so the tests must keep stepping after they call Fetch. The
 * service, the settings and the user folder are shared by the whole process, which is why the
 * fixture points them at a temporary folder and resets them around each test. HTTP cases use a
 * loopback server with canned responses, the rest use files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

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
        // An empty result means no answer came at all, which is different from false, a fetch that
        // failed. The loop allows 1000 frames with 5 ms between them, so it gives up after roughly
        // 5 s of real time.
        std::optional<bool> answer;
        values().Fetch([&](bool ok) { answer = ok; });
        for (int i = 0; i < 1000 && !answer; ++i) {
            runtime.Step(1 / 60.f);
            // Stepping frames takes almost no real time, so without this pause the loop could run
            // out before the fetch finished.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return answer;
    }
    RemoteValues& values() { return RemoteValues::Instance(); }

    // Members are destroyed in reverse order, so the runtime goes first, while the folder object
    // still exists.
    test::TempDir dir;
    Runtime runtime;
};

TEST_F(RemoteValuesTest, LoopbackFetchIsAppliedOnActivateOnly) {
    BF_SKIP_IN_BROWSER_BUILD("needs a loopback HTTP server (sockets)");
    test::LoopbackHttpServer server({{200, R"({"ads_priority":"1,0","piece_spawn_pattern":2,"show_splash_interstitial":false})"}});
    // Port 0 means the server could not open its socket.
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
    // A key that was neither fetched nor given a default reports Static.
    EXPECT_EQ(values().GetValue("missing").GetSource(), RemoteValue::Source::Static);
}

TEST_F(RemoteValuesTest, AFailedOrMalformedFetchKeepsThePreviousValuesAndIsLogged) {
    BF_SKIP_IN_BROWSER_BUILD("needs a loopback HTTP server (sockets)");
    // Gives the service known active values without a fetch, so the failures below have something
    // to preserve.
    values().SetActiveValues(Json{{"ads_priority", "1,0"}});
    struct Case {
        const char* name;
        int status;
        std::string body;
        const char* why;
    };
    // Three of the documents carry the opposite order, "0,1", so a refused document that leaked
    // through would change the "1,0" checked below.
    const std::vector<Case> cases = {
        {"http error", 404, R"({"ads_priority":"0,1"})", "HTTP status 404"},
        {"not json", 200, "ads_priority=0,1", "not JSON"},
        {"not an object", 200, "[\"0,1\"]", "not a JSON object"},
        {"nested value", 200, R"({"ads_priority":["0","1"]})", "\"ads_priority\" is not text"},
        {"too large", 200, std::string(RemoteValues::kMaxBytes + 10, ' '), "larger than"},
    };
    std::vector<std::string> warnings;
    // The callback refers to the local list, so it must be unsubscribed before the test returns.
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
        // A failed fetch logs exactly one warning. The assertion stops the test here, as the next
        // lines index the first element.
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
    // With no URL chosen, the service reads the bundled file through the same file URL form as
    // other paths.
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
    // A missing file is refused when the URL is set, before any fetch.
    EXPECT_FALSE(RemoteValues::SetUrl((dir / "missing.json").string(), &error));
}

TEST_F(RemoteValuesTest, AFetchWhileOneRunsAnswersBothCallersOnce) {
    BF_SKIP_IN_BROWSER_BUILD("needs a loopback HTTP server (sockets)");
    // A second response is ready, so a second request would be answered and counted. A count of 1
    // therefore proves that both callers shared one request.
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

// Documents a hostile world serves: each fails with its reason, nothing hangs or aborts later.
TEST_F(RemoteValuesTest, HostileDocumentsAreRefusedAndLeaveTheStateWritable) {
    // Opening a pipe that has no writer normally blocks, so the service has to recognise it before
    // it reads.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    std::string manyKeys = "{";
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The index is written as three base-62 digits, lowest first, so the keys are distinct: 5000
    // gives 40, 18 and 1, which is "Ei1". Three digits allow 238328 keys, more than are needed.
    for (int i = 0; i < 111790; ++i)
        manyKeys += std::string(i ? ",\"" : "\"") + digits[i % 62] + digits[i / 62 % 62] + digits[i / 3844] + "\":1";
    manyKeys += "}";
    // An entry takes 8 bytes with its comma, about 894 KB in total. It must stay under the size
    // limit, or the document would be refused for its size and the limit on the number of values
    // would go untested.
    ASSERT_LT(manyKeys.size(), RemoteValues::kMaxBytes);
    test::WriteFile(dir / "many.json", manyKeys);
    test::WriteFile(dir / "bad-utf8.json", "{\"ads_priority\": \"\xff\"}");
    struct Case {
        std::string url;
        const char* why;
    };
    std::vector<Case> cases = {
        {RemoteValues::FileUrl(dir.Path()), "is a folder"},
        {RemoteValues::FileUrl(dir / "many.json"), "111790 values, more than the 1024 allowed"},
        {RemoteValues::FileUrl(dir / "bad-utf8.json"), "ill-formed UTF-8"},
    };
    // Read by libcurl, it never ended. (Under node, whose file system shows a pipe as an empty
    // file, the browser build cannot tell.)
    if (!test::kBrowserBuild) cases.push_back({RemoteValues::FileUrl(dir / "pipe.json"), "is a pipe, not a file"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // These URLs are accepted; the refusal comes from the fetch itself.
        ASSERT_TRUE(RemoteValues::SetUrl(c.url));
        EXPECT_EQ(FetchAndWait(), std::optional<bool>(false));
        const Json state = values().DumpState();
        EXPECT_NE(state["lastError"].get<std::string>().find(c.why), std::string::npos) << state["lastError"];
        // The error text quotes the document: it must stay valid UTF-8 for every dump after it.
        EXPECT_NO_THROW(state.dump());
    }
}

// On the virtual clock a fetch answers at the frame its fixed delay decides, every time.
TEST_F(RemoteValuesTest, AFixedAnswerDelayMakesTheAnswerFrameRepeatable) {
    test::WriteFile(dir / "c.json", R"({"piece_spawn_pattern": 1})");
    ASSERT_TRUE(RemoteValues::SetUrl((dir / "c.json").string()));
    values().SetFixedAnswerDelay(0.5);
    for (int run = 0; run < 3; ++run) {
        std::optional<long> answeredAt;
        const long start = Time::FrameCount();
        values().Fetch([&](bool ok) {
            EXPECT_TRUE(ok);
            answeredAt = Time::FrameCount() - start;
        });
        // Advancing 1 s goes well past the 0.5 s delay, so the callback has run before its
        // captured locals go out of scope.
        runtime.Advance(1.0);  // no pause for the worker: the frame that is due waits for it
        ASSERT_TRUE(answeredAt);
        // At 60 frames a second, 0.5 s is 30 frames. The upper bound leaves room for a sum of
        // frame times that falls just short of 0.5 at frame 30.
        EXPECT_GE(*answeredAt, 30);  // the first frame at 0.5 s or later
        EXPECT_LE(*answeredAt, 31);
    }
}

// The values a run activated are read, as fetched, by the next run until its own fetch arrives.
TEST_F(RemoteValuesTest, TheLastActivatedValuesCarryOverToTheNextRun) {
    test::WriteFile(dir / "c.json", R"({"show_splash_interstitial": false})");
    ASSERT_TRUE(RemoteValues::SetUrl((dir / "c.json").string()));
    EXPECT_EQ(FetchAndWait(), std::optional<bool>(true));
    ASSERT_TRUE(values().Activate());
    {
        // Building another Runtime starts the next run, which takes up the stored values. No
        // defaults are set and no fetch is made, so the Remote source can only come from the
        // stored copy.
        Runtime next;
        const RemoteValue kept = RemoteValues::Instance().GetValue("show_splash_interstitial");
        EXPECT_EQ(kept.GetSource(), RemoteValue::Source::Remote);
        EXPECT_FALSE(kept.BooleanValue());
    }
    // A damaged copy is not used, and says so.
    PlayerPrefs::SetString(RemoteValues::kStoredKey, "{\"k\": [1]}");
    Runtime damaged;
    EXPECT_EQ(RemoteValues::Instance().GetValue("show_splash_interstitial").GetSource(), RemoteValue::Source::Static);
}

TEST(RemoteValueTest, ReadingsOfEachKindOfValue) {
    struct Case {
        Json value;
        double asDouble;
        bool asBool;
        std::string asString;
    };
    // A number is true when it is not 0, but text goes by its wording: 2.5 is true while "7.9" is
    // false. Text reads as a number only when the whole of it is one, so "1,0" gives 0, not 1.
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
    // A default-built value reads as zero and false instead of failing.
    RemoteValue none;
    EXPECT_EQ(none.DoubleValue(), 0);
    EXPECT_FALSE(none.BooleanValue());
    EXPECT_EQ(none.StringValue(), "");
}

}  // namespace
}  // namespace bf
