/*
 * Creates the service objects and gives the script runner commands and dumps to drive and inspect
 * them. A command takes its JSON argument and returns an error text, or an empty string on
 * success. Ad requests are answered through callbacks, possibly later, so their results are kept
 * in one shared RunnerAnswers, which the "ads" dump reads. The other dumps read the state of the
 * platform and the helpers directly.
 */
#include "services/analytics/services_setup.h"

#include <optional>

#include "platform/runtime/script_registry.h"
#include "platform/services/analytics_platform.h"
#include "platform/services/house_ads.h"
#include "platform/services/remote_values.h"
#include "platform/services/video_ads_sdk.h"
#include "platform/storage/settings.h"
#include "services/ads/ads_manager.h"
#include "services/ads/mobile_ads_manager.h"
#include "services/ads/video_ads_manager.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/push_messaging_helper.h"
#include "services/analytics/remote_config_helper.h"

namespace bf {
namespace {

// Upper limit on the analytics records shown in a dump; the full count is given beside them as
// "recorded".
constexpr size_t kDumpedRecords = 12;

// What the mediation answered to the runner's own requests, for the dump.
struct RunnerAnswers {
    // Null means not asked or not answered yet; true or false is the answer received.
    Json reward = nullptr, interstitial = nullptr, banner = nullptr;
};
RunnerAnswers& Answers() {
    static RunnerAnswers answers;
    return answers;
}

// Tries the enum values 1 to 9 and compares their names exactly. Value 0 is not tried, so its name
// is refused like an unknown one.
std::optional<AdPlacementType> PlacementByName(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    for (int i = 1; i <= 9; ++i)
        if (value.get<std::string>() == AdPlacementName(static_cast<AdPlacementType>(i))) return static_cast<AdPlacementType>(i);
    return std::nullopt;
}

// Works in a fixed order whatever the order of the keys: settings, close, reward, interstitial,
// banner. The first error ends the command, but steps already done stay done; with a bad "banner"
// name, the settings are applied and a valid "reward" has been requested.
std::string AdsCommand(const Json& argument) {
    if (!argument.is_object()) return "\"ads\" takes an object of ad settings";
    Json settings = argument;
    // These four keys are actions handled below, so they are taken out of the copy that Apply
    // receives as settings.
    for (const char* key : {"close", "reward", "interstitial", "banner"}) settings.erase(key);
    std::string error;
    if (!HouseAds::Instance().Apply(settings, &error)) return error;

    if (auto it = argument.find("close"); it != argument.end()) {
        // Only the JSON value true is accepted; false or 1 is an error and not a way to skip the
        // step.
        if (*it != true) return "\"close\" must be true";
        HouseAdOverlay* overlay = HouseAds::Instance().Overlay();
        if (!overlay) return "no ad on screen to close";
        if (!overlay->Close()) return "the ad cannot be closed yet (its countdown is not over)";
    }
    // Settings and "close" work without the mediation, so its presence is tested only here. It
    // covers "banner": false as well, which also calls the instance.
    const bool requests = argument.contains("reward") || argument.contains("interstitial") || argument.contains("banner");
    if (requests && !AdsManager::instance) return "the ad mediation is not started (open \"Main\" first)";
    auto placementError = [](const char* key) {
        return std::string("\"") + key + "\" takes a placement name such as \"End_Continue_Rewarded\"";
    };
    if (auto it = argument.find("reward"); it != argument.end()) {
        auto placement = PlacementByName(*it);
        if (!placement) return placementError("reward");
        // Cleared before the request, so the dump shows null while it is pending and an answer
        // given during the call is not overwritten.
        Answers().reward = nullptr;
        AdsManager::Reward([](bool reward) { Answers().reward = reward; }, *placement);
    }
    if (auto it = argument.find("interstitial"); it != argument.end()) {
        auto placement = PlacementByName(*it);
        if (!placement) return placementError("interstitial");
        // The recorded answer is the result of loading; showing follows only when that succeeded.
        // The callback may run after the mediation has gone, so it tests the instance again, and
        // it copies the placement because the local one will be out of scope.
        Answers().interstitial = nullptr;
        // Loaded, then shown at once, as the game's screens do.
        AdsManager::instance->RequestInterstitialNoShow(*placement, [p = *placement](bool ok) {
            Answers().interstitial = ok;
            if (ok && AdsManager::instance) AdsManager::instance->ShowInterstitial(p);
        }, true);
    }
    if (auto it = argument.find("banner"); it != argument.end()) {
        // Hiding gives no answer, so the last banner answer stays in the dump.
        if (*it == false) {
            AdsManager::instance->HideBanner();
        } else {
            auto placement = PlacementByName(*it);
            if (!placement) return placementError("banner") + " or false";
            Answers().banner = nullptr;
            AdsManager::instance->ShowBanner(*placement, [](bool ok) { Answers().banner = ok; });
        }
    }
    return "";
}

std::string RemoteConfigCommand(const Json& argument) {
    std::string error;
    // On an error the listeners are not told. On success they get the same event that FetchData
    // raises, so they read the new values as after a real fetch.
    if (!RemoteValues::Instance().SetActiveValues(argument, &error)) return error;
    if (!RemoteConfigHelper::onFetchComplete.Empty()) RemoteConfigHelper::onFetchComplete.Invoke(true);
    return "";
}

std::string RemoteFetchCommand(const Json& argument) {
    // The argument must have "delay" as its sole member; any other shape yields end(), which the
    // next test turns into the usage message. Both 0 and 600 are accepted.
    auto delay = argument.is_object() && argument.size() == 1 ? argument.find("delay") : argument.end();
    if (delay == argument.end() || !delay->is_number() || !(delay->get<double>() >= 0 && delay->get<double>() <= 600))
        return "\"remoteFetch\" takes {\"delay\": SECONDS} (0 to 600)";
    RemoteValues::Instance().SetFixedAnswerDelay(delay->get<double>());
    return "";
}

std::string AnalyticsCommand(const Json& argument) {
    if (!argument.is_object()) return "\"analytics\" takes an object";
    // Creating the manager starts the readiness check, so overrides made after that would come too
    // late for it.
    if (AnalyticsManager::instance) return "analytics readiness is decided when the services start; set it before that";
    // Each valid key is applied as it is met, so an override made before a bad key stays in force
    // although the command returns an error.
    for (auto it = argument.begin(); it != argument.end(); ++it) {
        if (it.key() == "available" && it->is_boolean()) Settings::Override("analyticsAvailable", *it);
        else if (it.key() == "readyDelay" && it->is_number() && it->get<double>() >= 0) Settings::Override("analyticsReadyDelay", *it);
        else return "\"analytics\" takes \"available\" (true or false) and \"readyDelay\" (seconds); not \"" + it.key() + "\"";
    }
    return "";
}

std::string PushCommand(const Json& argument) {
    // "from" is required and must be text; "data" may be left out, and other keys are ignored.
    if (!argument.is_object() || !argument.contains("from") || !argument["from"].is_string())
        return "\"push\" takes {\"from\": TEXT, \"data\": {...}}";
    PushMessage message;
    message.from = argument["from"].get<std::string>();
    if (auto it = argument.find("data"); it != argument.end()) {
        if (!it->is_object()) return "\"data\" of a push message must be an object";
        message.data = *it;
    }
    AnalyticsPlatform::Instance().DeliverPushMessage(std::move(message));
    return "";
}

Json AnalyticsDump() {
    const auto& platform = AnalyticsPlatform::Instance();
    Json last = Json::array();
    const auto& recent = platform.Recent();
    // Start of the tail: with 30 records it is 18, giving 18 to 29; with 5 it is 0. The comparison
    // comes first because the unsigned subtraction 5 - 12 would wrap to a huge index.
    const size_t from = recent.size() > kDumpedRecords ? recent.size() - kDumpedRecords : 0;
    for (size_t i = from; i < recent.size(); ++i) last.push_back(recent[i]);
    return Json{{"ready", AnalyticsManager::ServiceReady},
                {"file", platform.FilePath().string()},
                {"recorded", platform.RecordedCount()},
                {"last", last}};
}

Json RemoteConfigDump() {
    Json out = RemoteValues::Instance().DumpState();
    out["initSuccess"] = RemoteConfigHelper::initSuccess;
    return out;
}

Json AdsDump() {
    Json out = HouseAds::Instance().DumpState();
    // Null tells a reader of the dump that the mediation has not been started.
    out["mediation"] = AdsManager::instance ? AdsManager::instance->DumpState() : Json(nullptr);
    // The adapter's state is added inside the "mobile" section of the house ads dump and is absent
    // without an adapter.
    if (MobileAdsManager::instance) out["mobile"]["adapter"] = MobileAdsManager::instance->DumpState();
    out["answers"] = Json{{"reward", Answers().reward}, {"interstitial", Answers().interstitial}, {"banner", Answers().banner}};
    out["video"]["placements"] = VideoAds::DumpState()["placements"];
    return out;
}

}  // namespace

// The analytics manager comes first, so its check is already under way when the two helpers wake.
// They cope with either outcome in time: ready already, or still pending and announced through
// handleOnReady.
void StartServices() {
    AnalyticsManager::Create();
    RemoteConfigHelper::Create();
    PushMessagingHelper::Create();
    AdsManager::Create();
}

void RegisterServicesScriptCommands() {
    // The answers outlive a single run in the same process, so registering again starts with all
    // three at null.
    Answers() = {};
    ScriptRegistry::AddCommand("ads", AdsCommand);
    ScriptRegistry::AddCommand("remoteConfig", RemoteConfigCommand);
    ScriptRegistry::AddCommand("remoteFetch", RemoteFetchCommand);
    ScriptRegistry::AddCommand("analytics", AnalyticsCommand);
    ScriptRegistry::AddCommand("push", PushCommand);
    ScriptRegistry::AddDumpSection("analytics", AnalyticsDump);
    ScriptRegistry::AddDumpSection("remoteConfig", RemoteConfigDump);
    ScriptRegistry::AddDumpSection("ads", AdsDump);
}

}  // namespace bf
