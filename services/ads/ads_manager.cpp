/*
 * Asks the ad networks for ads one after another, in priority order, until one delivers. An
 * interstitial takes two calls: RequestInterstitialNoShow loads it and remembers the network in
 * currentAdsHelper, then ShowInterstitial shows it there, and the rules of AdPromise are checked
 * at both. Requests made while a load runs join it and are answered from the shared waiter list.
 * Rewarded videos and banners walk the same order in routines of their own. The order starts as
 * the adapters were found and can be replaced once by a remote value.
 */
#include "services/ads/ads_manager.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>

#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/screens/screen_manager.h"
#include "platform/services/os.h"
#include "platform/storage/json_mapper.h"
#include "services/ads/mobile_ads_manager.h"
#include "services/ads/video_ads_manager.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/remote_config_helper.h"
#include "services/localisation/localizes.h"

namespace bf {
namespace {

// `e` is the last character kept, hence the + 1: " 1 " has b = 1 and e = 1, giving length 1. Blank
// text has no such position and returns empty before substr could throw.
std::string Trim(std::string_view text) {
    size_t b = text.find_first_not_of(" \t\r\n"), e = text.find_last_not_of(" \t\r\n");
    return b == std::string_view::npos ? std::string() : std::string(text.substr(b, e - b + 1));
}

// The whole text must be one number that fits an int: "1x", "" and an overflowing value give
// nullopt. The leading plus is removed by hand because from_chars does not accept one.
std::optional<int> ParseInt(const std::string& text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

AdsManager* AdsManager::Create() {
    if (instance) return instance;
    GameObject* obj = CreateGameObject("AdsManager");
    // Built inactive so that the mediation finds both adapters when it wakes.
    obj->SetActive(false);
    obj->AddComponent<MobileAdsManager>();
    obj->AddComponent<VideoAdsManager>();
    auto* ads = obj->AddComponent<AdsManager>();
    obj->SetActive(true);
    // If the new component did not get the claim in Awake, the caller receives the one that holds
    // it.
    return instance == ads ? ads : instance;
}

void AdsManager::Awake() {
    if (!ClaimInstance()) return;
    noAds.Subscribe(this, [] { return HasNoInternet(); });
    // The order here sets the indexes the remote priority uses: with both found, 0 is
    // MobileAdsManager and 1 is VideoAdsManager.
    for (IAdsNetworkHelper* helper :
         {static_cast<IAdsNetworkHelper*>(GetComponent<MobileAdsManager>()), static_cast<IAdsNetworkHelper*>(GetComponent<VideoAdsManager>())}) {
        if (helper) defaultAdsNetworkHelpers.push_back(helper);
        else Log::Error("AdsManager: an ad network adapter is missing on '{}'", gameObject->name);
    }
    adsNetworkHelpers = defaultAdsNetworkHelpers;
    // Called directly for a configuration that is already there, and subscribed below for one
    // fetched later. Both must follow the filling of defaultAdsNetworkHelpers, whose size the
    // value is checked against.
    InitializeRemoteConfig(AnalyticsManager::ServiceReady);
    RemoteConfigHelper::onFetchComplete.Subscribe(this, &AdsManager::InitializeRemoteConfig);
}

void AdsManager::OnDisable() {
    // The routines stop with the object; a request they were running is over, and whoever
    // joined it still hears that nothing loaded.
    isLoadingInterstitial = false;
    // The routine lines that reset these flags no longer run. Left true, m_RewardRunning would
    // turn away each later video and isLoadingInterstitial would make each later request join a
    // load that is gone.
    m_InGrace = false;
    m_RewardRunning = false;
    AnswerInterstitialWaiters(false);
}

void AdsManager::OnDestroy() {
    // The callback list is static and outlives this object, so a later fetch would otherwise call
    // into a destroyed manager.
    RemoteConfigHelper::onFetchComplete.Unsubscribe(this, &AdsManager::InitializeRemoteConfig);
    Singleton::OnDestroy();
}

bool AdsManager::HasNoInternet() { return !Os::NetworkReachable(); }

bool AdsManager::NoAds() { return noAds.AnyTrue(); }

// Applies a priority such as "1,0", which with two adapters puts the second one first. It is all
// or nothing: a bad entry leaves the present order, and isDoneInitRemoteConfig stays false so a
// later fetch can try again. Once a value is applied, later ones are ignored.
void AdsManager::InitializeRemoteConfig(bool isReady) {
    const std::string value = RemoteConfigHelper::GetString(Const::RMCF_ADS_PRIORITY, "");
    Log::Info("remote config value: {}", Excerpt(value));
    if (!isReady || isDoneInitRemoteConfig || value.empty()) return;
    // One entry per ad network: anything longer is refused before its parts are read.
    if (static_cast<std::size_t>(std::count(value.begin(), value.end(), ',')) + 1 != defaultAdsNetworkHelpers.size()) {
        Log::Error("ads priority {} not applied: {} entries are needed, one per ad network", Excerpt(value), defaultAdsNetworkHelpers.size());
        return;
    }

    std::vector<std::string> parts;
    // " 1, 0" splits into "1" and "0". A trailing comma, as in "1,", gives an empty last part,
    // which passes the count above but is turned down by ParseInt.
    for (size_t start = 0;;) {
        const size_t comma = value.find(',', start);
        parts.push_back(Trim(std::string_view(value).substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::vector<int> order;
    for (const auto& part : parts) {
        auto parsed = ParseInt(part);
        if (!parsed) {
            Log::Error("parse ads priority to int failed");
            return;
        }
        Log::Info("ads priority int: {0}", *parsed);
        order.push_back(*parsed);
    }
    // Collected apart, so an index out of range halfway through leaves adsNetworkHelpers as it
    // was.
    std::vector<IAdsNetworkHelper*> helpers;
    for (int index : order) {
        if (index < 0 || index >= static_cast<int>(defaultAdsNetworkHelpers.size())) {
            Log::Error("ads priority {} not applied: {} is not an ad network index", Excerpt(value), index);
            return;
        }
        helpers.push_back(defaultAdsNetworkHelpers[index]);
    }
    adsNetworkHelpers = std::move(helpers);
    isDoneInitRemoteConfig = true;
}

// ---- interstitials ----

void AdsManager::RequestInterstitialNoShow(AdPlacementType placement, InterstitialDelegate onAdLoaded, bool showLoading) {
    // Comes before the NoAds check, so a refusal by the rules is logged and counted even when no
    // ad could be loaded anyway.
    if (const auto refusal = promise.Refusal()) {
        promise.Skipped(placement, *refusal);
        if (onAdLoaded) onAdLoaded(false);
        return;
    }
    // Nothing to show: the answer now, even while a load is still finding that out.
    if (NoAds()) {
        if (onAdLoaded) onAdLoaded(false);
        return;
    }
    // `joined` takes the flag as it is before the routine sets it: false for the request that
    // starts the load, true for those that come during it. The entry must be in the list before
    // the routine starts, because the routine reads the list for the overlay and for the answers.
    m_InterstitialWaiters.push_back({std::move(onAdLoaded), showLoading, isLoadingInterstitial});
    if (isLoadingInterstitial) {
        // Dropping it would leave its caller waiting for good (a loss with no end screen).
        Log::Info("Interstitial request {} joins the one still loading", AdPlacementName(placement));
        // During the grace the overlay stays away; the routine raises it for all waiters once the
        // grace is over.
        if (!m_InGrace) ShowWaitersLoading();
        return;
    }
    CoRequestInterstitial(placement, showLoading);
}

// Runs in four steps: the lost board's grace, the networks in turn, the wait for a game at rest,
// the answer. Failures do not return early but fall through to the end, where the flag is cleared
// and the waiters are answered.
Routine AdsManager::CoRequestInterstitial(AdPlacementType placement, bool showLoading) {
    isLoadingInterstitial = true;
    // The lost board stays in view, with no loading overlay over it, for its grace.
    if (double left = promise.GraceLeft(placement); left > 0) {
        m_InGrace = true;
        promise.Delayed(placement, "end_screen_grace", left);
        // GraceLeft is asked again at each check, so another BoardLost during the wait prolongs
        // it.
        WaitUntil graceOver([this, placement] { return promise.GraceLeft(placement) <= 0; });
        co_await graceOver;
        m_InGrace = false;
    }
    ShowWaitersLoading();
    bool success = false;
    // A copy, because a remote priority may replace adsNetworkHelpers while the routine is
    // suspended inside the loop.
    const auto helpers = adsNetworkHelpers;
    for (IAdsNetworkHelper* helper : helpers) {
        // Shared with the adapter's callback, which may outlive this routine.
        auto answer = std::make_shared<std::optional<bool>>();
        // Unset means no answer yet, apart from a false one. Only the first answer is kept, and
        // one given before the wait below begins is not lost.
        helper->RequestInterstitialNoShow(placement, [answer](bool ok) { if (!*answer) *answer = ok; }, showLoading);
        // A named awaiter: GCC 12 destroys a temporary one holding captures twice.
        WaitUntil answered([answer] { return answer->has_value(); });
        co_await answered;
        if (**answer) {
            // ShowInterstitial must go to the network that holds the loaded ad, so it is
            // remembered here.
            currentAdsHelper = helper;
            success = true;
            break;
        }
        // A request that joined waits for no later network's turn.
        AnswerInterstitialWaiters(false, true);
    }
    // Never over a held piece or a clear: it waits until the game is at rest, for a while.
    if (success && AdPromise::GameBusy()) {
        promise.Delayed(placement, "game_busy", AdPromise::kMostBusySeconds);
        const double since = Time::RealTime();
        // Ends on rest or on the time limit, and the check after it tells which. With `since` at
        // 50, a game at rest at 54 lets the ad through, while one still busy at 60 drops it.
        WaitUntil atRest([since] { return !AdPromise::GameBusy() || Time::RealTime() - since >= AdPromise::kMostBusySeconds; });
        co_await atRest;
        if (AdPromise::GameBusy()) {
            promise.Skipped(placement, {"game_busy", "the game stayed busy; the interstitial is dropped"});
            success = false;
        }
    }
    // Cleared before the answers go out: a callback that asks for the next interstitial must start
    // a new load, not join this finished one.
    isLoadingInterstitial = false;
    AnswerInterstitialWaiters(success);
}

// Can be called again for each request that joins: loadingShown keeps it to one overlay call per
// waiter, which AnswerInterstitialWaiters pairs with one release.
void AdsManager::ShowWaitersLoading() {
    for (auto& waiter : m_InterstitialWaiters) {
        if (!waiter.showLoading || waiter.loadingShown) continue;
        ScreenManager::LoadingAnimation(true);
        waiter.loadingShown = true;
    }
}

void AdsManager::AnswerInterstitialWaiters(bool loaded, bool joinedOnly) {
    // Taken first: an answer may ask for the next interstitial.
    std::vector<InterstitialWaiter> waiters, staying;
    // With joinedOnly, the request that started the load stays in the list and goes on to the next
    // network. One starter and two joined requests after a first failure: the two hear false, the
    // starter waits on. Without it everyone is answered.
    for (auto& waiter : m_InterstitialWaiters) (joinedOnly && !waiter.joined ? staying : waiters).push_back(std::move(waiter));
    m_InterstitialWaiters = std::move(staying);
    for (auto& waiter : waiters) {
        if (waiter.loadingShown) ScreenManager::LoadingAnimation(false);
        if (waiter.onAdLoaded) waiter.onAdLoaded(loaded);
    }
}

void AdsManager::ShowInterstitial(AdPlacementType placement) {
    if (!currentAdsHelper) {
        Log::Error("ShowInterstitial {} without a loaded interstitial", AdPlacementName(placement));
        return;
    }
    // Checked again because time has passed since the load: a piece may have been picked up or
    // another ad shown. The first rule that refuses is the one reported.
    std::optional<AdRefusal> refusal = promise.Refusal();
    if (!refusal && promise.GraceLeft(placement) > 0)
        refusal = AdRefusal{"end_screen_grace", "the lost board's grace is not over"};
    if (!refusal && AdPromise::GameBusy()) refusal = AdRefusal{"game_busy", "a piece is held or a clear runs"};
    if (refusal) {
        promise.Skipped(placement, *refusal);
        return;
    }
    currentAdsHelper->ShowInterstitial(placement);
    // The adapter's show call gives no answer, so the ad is counted as soon as it is asked for.
    promise.Shown(placement);
}

// ---- rewarded videos ----

void AdsManager::Reward(BoolDelegate onFinish, AdPlacementType placement) {
    if (!instance) {
        Log::Error("AdsManager is not created; rewarded video {} not shown", AdPlacementName(placement));
        if (onFinish) onFinish(false);
        return;
    }
    if (instance->m_RewardRunning) {
        // A second tap while a video runs must not start another one.
        Log::Error("Previous rewarded request is still running");
        return;
    }
    instance->CoReward(std::move(onFinish), placement);
}

// Only LoadFailed moves on to the next network; Finished and Canceled both end the walk, so a
// player who closed a video is not offered another. If the first fails and the second finishes,
// onFinish hears true. With no network at all the initial LoadFailed stands.
Routine AdsManager::CoReward(BoolDelegate onFinish, AdPlacementType placement) {
    m_RewardRunning = true;
    RewardResult result(RewardResult::Type::LoadFailed, "");
    const auto helpers = adsNetworkHelpers;
    for (IAdsNetworkHelper* helper : helpers) {
        auto answer = std::make_shared<std::optional<RewardResult>>();
        helper->Reward(placement, [answer](RewardResult r) { if (!*answer) *answer = std::move(r); });
        // A named awaiter: GCC 12 destroys a temporary one holding captures twice.
        WaitUntil answered([answer] { return answer->has_value(); });
        co_await answered;
        result = **answer;
        if (result.type == RewardResult::Type::Finished) {
            currentAdsHelper = helper;
            break;
        }
        if (result.type == RewardResult::Type::Canceled) break;
    }
    // Reset before onFinish, so that the callback may itself ask for another video.
    m_RewardRunning = false;
    m_LastReward = std::string(RewardResultTypeName(result.type)) + (result.message.empty() ? "" : ": " + result.message);
    if (onFinish) onFinish(result.type == RewardResult::Type::Finished);
    ScreenManager::LoadingAnimation(false);
    // A canceled video brings no error text; after several failures the message is that of the
    // last network tried.
    if (result.type == RewardResult::Type::LoadFailed) ShowError(result.message);
}

void AdsManager::ShowError(const std::string& msg) {
    const std::string text = Localizes::Format("A problems occurred when displaying this ads. {0}", msg);
    if (onShowError) onShowError(text);
    else Log::Warning(text);
}

// ---- banners ----

void AdsManager::ShowBanner(AdPlacementType placement, BoolDelegate onAdLoaded) {
    if (NoAds()) {
        if (onAdLoaded) onAdLoaded(false);
        return;
    }
    // A newer banner request replaces one still waiting for an answer.
    StopRoutine(m_Banner);
    // The handle is kept so that a newer request or HideBanner can stop this routine.
    m_Banner = CoShowBanner(placement, std::move(onAdLoaded));
}

// Unlike an interstitial request, the callback is called after each network tried: when the first
// fails and the second loads, it hears false and then true.
Routine AdsManager::CoShowBanner(AdPlacementType placement, BoolDelegate onAdLoaded) {
    const auto helpers = adsNetworkHelpers;
    for (IAdsNetworkHelper* helper : helpers) {
        auto answer = std::make_shared<std::optional<bool>>();
        helper->ShowBanner(placement, [answer](bool ok) { if (!*answer) *answer = ok; });
        // A named awaiter: GCC 12 destroys a temporary one holding captures twice.
        WaitUntil answered([answer] { return answer->has_value(); });
        co_await answered;
        if (onAdLoaded) onAdLoaded(**answer);
        if (**answer) break;
    }
}

void AdsManager::HideBanner() {
    // A banner still being asked for must not appear after this.
    StopRoutine(m_Banner);
    // No record is kept of which network shows the banner, so all of them are told.
    for (IAdsNetworkHelper* helper : adsNetworkHelpers) helper->HideBanner();
}

// "priority" is the order in use now, and "priorityFromRemote" tells whether a remote value set
// it. "current" is the network that last loaded an interstitial or finished a rewarded video, null
// before that.
Json AdsManager::DumpState() const {
    Json priority = Json::array();
    for (const IAdsNetworkHelper* h : adsNetworkHelpers) priority.push_back(h->HelperName());
    Json out = Json::object();
    out["priority"] = priority;
    out["priorityFromRemote"] = isDoneInitRemoteConfig;
    out["current"] = currentAdsHelper ? Json(currentAdsHelper->HelperName()) : Json(nullptr);
    out["loadingInterstitial"] = isLoadingInterstitial;
    out["rewardRunning"] = m_RewardRunning;
    out["lastReward"] = m_LastReward.empty() ? Json(nullptr) : Json(m_LastReward);
    return out;
}

}  // namespace bf
