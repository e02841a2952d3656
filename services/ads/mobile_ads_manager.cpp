/*
 * Runs interstitials, one shared rewarded video and a banner on the mobile ads SDK, and gives each
 * kind its own small state machine. A request stores the caller's callback, subscribes to SDK
 * events and starts a timeout; whichever of load, failure or timeout comes first takes the
 * callback and answers it. SDK handlers only post work to the main thread, so an event can arrive
 * after its ad has been replaced. Serial numbers catch that for interstitials and banners, and
 * m_RewardLoading does so for the rewarded load. Start must run before a rewarded video is shown,
 * since it subscribes the handlers that deliver its result.
 */
#include "services/ads/mobile_ads_manager.h"

#include "platform/runtime/log.h"
#include "platform/screens/screen_manager.h"
#include "platform/services/main_thread.h"
#include "platform/services/os.h"
#include "services/ads/custom_mediation.h"
#include "services/analytics/analytics_manager.h"

namespace bf {

std::string MobileAdsManager::AppId() { return CustomMediation::AdId("mobile.appId"); }
std::string MobileAdsManager::DefaultBannerUnit() { return CustomMediation::AdId("mobile.defaultBanner"); }
std::string MobileAdsManager::DefaultInterstitialUnit() { return CustomMediation::AdId("mobile.defaultInterstitial"); }

void MobileAdsManager::Awake() { ClaimInstance(); }

void MobileAdsManager::Start() {
    // A duplicate component that did not become the instance must not initialize the SDK or
    // subscribe a second set of handlers.
    if (instance != this || m_Initialized) return;
    m_Initialized = true;
    MobileAds::Initialize(AppId());
    auto& video = RewardBasedVideoAd::Instance();
    // These three subscriptions last as long as the adapter, while the load events are subscribed
    // for each request in Reward. Closing delivers the answer, so completion or reward has to be
    // recorded before it; either one alone is enough for Finished.
    video.OnAdClosed.Subscribe(this, [this] { Post([](MobileAdsManager& m) { m.OnRewardClosed(); }); });
    video.OnAdCompleted.Subscribe(this, [this] {
        Post([](MobileAdsManager& m) { m.rewardResult = RewardResult(RewardResult::Type::Finished, ""); });
    });
    video.OnAdRewarded.Subscribe(this, [this](const std::string&, double) {
        Post([](MobileAdsManager& m) {
            m.reward = true;
            m.rewardResult = RewardResult(RewardResult::Type::Finished, "");
        });
    });
    MainThreadDispatcher::Instance();  // make sure the dispatcher exists
}

void MobileAdsManager::OnDestroy() {
    // The handlers capture a raw this, so they have to leave the shared video object before the
    // adapter goes. Without a current runtime, or if Start never initialized, this step is
    // skipped.
    if (Runtime::HasCurrent() && m_Initialized) {
        auto& video = RewardBasedVideoAd::Instance();
        // Only these two events share a handler type and fit in one loop. The load events are
        // included below because the adapter may be destroyed while a rewarded load is pending.
        for (auto* list : {&video.OnAdClosed, &video.OnAdCompleted}) list->UnsubscribeAll(this);
        video.OnAdRewarded.UnsubscribeAll(this);
        video.OnAdLoaded.UnsubscribeAll(this);
        video.OnAdFailedToLoad.UnsubscribeAll(this);
    }
    if (interstitial) interstitial->Destroy();
    if (bannerView) bannerView->Destroy();
    Singleton::OnDestroy();
}

void MobileAdsManager::Post(std::function<void(MobileAdsManager&)> work) {
    // The adapter can be destroyed between posting and running, so the queued work holds a Ref and
    // does nothing once Get returns null.
    Ref<MobileAdsManager> self(this);
    MainThreadDispatcher::Instance().Post([self, work = std::move(work)] {
        if (MobileAdsManager* m = self.Get()) work(*m);
    });
}

// ---- interstitials ----

void MobileAdsManager::RequestInterstitialNoShow(AdPlacementType placement, InterstitialDelegate onAdLoaded, bool showLoading) {
    RequestInterstitialUnit(CustomMediation::GetMobileAdUnitId(placement, DefaultInterstitialUnit()), std::move(onAdLoaded),
                            showLoading);
}

// Starts a load, or reuses an interstitial that is already loaded even if it was requested for
// another unit. Reuse answers before this function returns; a new load answers later from a posted
// event or the timeout. A null callback is allowed and loads an ad for later use.
void MobileAdsManager::RequestInterstitialUnit(const std::string& unit, InterstitialDelegate onAdLoaded, bool showLoading) {
    // Every request is answered once: one that is replaced before its answer hears "no".
    if (interstitialLoadedDelegate) AnswerInterstitial(false);
    interstitialLoadedDelegate = std::move(onAdLoaded);
    if (showLoading) ScreenManager::LoadingAnimation(true);
    // The timeout of the previous request would otherwise fire during this one and fail it too
    // early.
    StopRoutine(m_InterstitialTimeout);
    m_InterstitialTimeout = CoInterstitialTimeout();
    if (interstitial) {
        if (interstitial->IsLoaded()) {
            OnInterstitialLoaded(m_InterstitialSerial);
            return;
        }
        Log::Info("Previous Interstitial load is not finished");
        interstitial->Destroy();
        interstitial.reset();
    }
    interstitial = std::make_shared<InterstitialAd>(unit);
    // Each new ad gets its own number, captured by its handlers. If ad 4 is replaced by ad 5, an
    // event of ad 4 still in the queue carries 4, does not match m_InterstitialSerial and is
    // ignored by the load and failure handlers.
    const uint64_t ad = ++m_InterstitialSerial;
    interstitial->OnAdClosed.Subscribe(this, [this, ad] { Post([ad](MobileAdsManager& m) { m.OnInterstitialClosed(ad); }); });
    interstitial->OnAdFailedToShow.Subscribe(this, [this, ad](const std::string&) {
        Post([ad](MobileAdsManager& m) { m.OnInterstitialClosed(ad); });
    });
    interstitial->OnAdFailedToLoad.Subscribe(this, [this, ad](const std::string& message) {
        Post([ad, message](MobileAdsManager& m) { m.OnInterstitialFailed(ad, message); });
    });
    interstitial->OnAdLoaded.Subscribe(this, [this, ad] { Post([ad](MobileAdsManager& m) { m.OnInterstitialLoaded(ad); }); });
    interstitial->LoadAd();
    lastInterstitialRequestIsFailed = false;
}

Routine MobileAdsManager::CoInterstitialTimeout() {
    // The serial is read after the wait, but it is still that of the timed request, because a
    // newer request stops this routine first.
    co_await WaitForSeconds(TIMEOUT_LOADAD);
    OnInterstitialFailed(m_InterstitialSerial, "Timeout");
}

void MobileAdsManager::AnswerInterstitial(bool ok) {
    // The member is emptied before the call because the callback may request another interstitial
    // and store a new callback, which must not be overwritten or answered here.
    auto answer = std::move(interstitialLoadedDelegate);
    interstitialLoadedDelegate = nullptr;
    if (answer) answer(ok);
}

void MobileAdsManager::OnInterstitialLoaded(uint64_t ad) {
    // With no callback waiting there is nobody to answer, as with a load started for the cache.
    // The ad then stays in interstitial, and the next request finds it through IsLoaded.
    if (!interstitial || m_InterstitialSerial != ad || !interstitialLoadedDelegate) return;
    interstitial->OnAdLoaded.UnsubscribeAll(this);
    interstitial->OnAdFailedToLoad.UnsubscribeAll(this);
    ScreenManager::LoadingAnimation(false);
    StopRoutine(m_InterstitialTimeout);
    AnswerInterstitial(true);
}

void MobileAdsManager::OnInterstitialFailed(uint64_t ad, const std::string& message) {
    if (!interstitial || m_InterstitialSerial != ad || !interstitialLoadedDelegate) return;
    // Once the request has been answered, later load events of this ad are of no use. The ad
    // object itself stays until the next request reuses or replaces it.
    interstitial->OnAdLoaded.UnsubscribeAll(this);
    interstitial->OnAdFailedToLoad.UnsubscribeAll(this);
    StopRoutine(m_InterstitialTimeout);
    // ShowInterstitial reads this flag to avoid starting another load straight after a failed one.
    // Starting a new load clears it.
    lastInterstitialRequestIsFailed = true;
    Log::Warning("{0} load failed, message: {1}", "ad", message);
    AnswerInterstitial(false);
}

void MobileAdsManager::ShowLoadedInterstitial(const std::string& eventName) {
    AnalyticsManager::LogEvent(eventName);
    showingAds = true;
    interstitial->Show();
}

// There are three cases. A loaded ad is shown at once; with none loaded and no recent failure, the
// default unit is loaded under the overlay and then shown; after a failure, the finish callback
// hears false and nothing is loaded.
void MobileAdsManager::ShowInterstitial(AdPlacementType placement) {
    if (interstitial && interstitial->IsLoaded()) {
        ShowLoadedInterstitial("InterstitialShow_" + fmt::format("InterstitialShow_{0}", AdPlacementName(placement)));
    } else if (!lastInterstitialRequestIsFailed) {
        ScreenManager::LoadingAnimation(true);
        Ref<MobileAdsManager> self(this);
        RequestInterstitialUnit(DefaultInterstitialUnit(), [self](bool ok) {
            MobileAdsManager* m = self.Get();
            // The overlay goes whatever the answer, or a failed load would leave it up.
            ScreenManager::LoadingAnimation(false);
            if (m && ok && m->interstitial) m->ShowLoadedInterstitial("InterstitialShow_");
        }, false);
    } else if (interstitialFinishDelegate) {
        auto finish = std::move(interstitialFinishDelegate);
        interstitialFinishDelegate = nullptr;
        finish(false);
    }
}

void MobileAdsManager::OnInterstitialClosed(uint64_t ad) {
    showingAds = false;
    // The finish callback runs before the ad is cleaned up and may itself request the next
    // interstitial. If ad 4 closes and the callback creates ad 5, the serial check below fails and
    // the new ad is kept.
    if (interstitialFinishDelegate) {
        auto finish = std::move(interstitialFinishDelegate);
        interstitialFinishDelegate = nullptr;
        finish(true);
    }
    if (interstitial && m_InterstitialSerial == ad) {
        interstitial->Destroy();
        interstitial.reset();
    }
#ifdef __ANDROID__
    // The null callback makes this a silent preload: no overlay, and the result is picked up by a
    // later request or show.
    if (cacheInterstitial) RequestInterstitialUnit(DefaultInterstitialUnit(), nullptr, false);
#endif
}

// ---- rewarded video ----

void MobileAdsManager::Reward(AdPlacementType placement, RewardDelegate onFinish) {
    // A placement without a unit of its own falls back to the X2diamond_Rewarded unit.
    const std::string unit =
        CustomMediation::GetMobileAdUnitId(placement, CustomMediation::GetMobileAdUnitId(AdPlacementType::X2diamond_Rewarded, ""));
    if (!Os::NetworkReachable()) {
        if (onFinish) onFinish(RewardResult(RewardResult::Type::LoadFailed, "No internet connection."));
        return;
    }
    if (adsVideoRewardedCallback) {
        // One rewarded request at a time: the one under way keeps its answer.
        if (onFinish) onFinish(RewardResult(RewardResult::Type::LoadFailed, "A rewarded video is already under way."));
        return;
    }
    adsVideoRewardedCallback = std::move(onFinish);
    reward = false;
    // Canceled is the result unless an event changes it: a viewer who closes the video early
    // triggers neither completion nor reward, so OnRewardClosed answers with this value.
    rewardResult = RewardResult(RewardResult::Type::Canceled, "");
    auto& video = RewardBasedVideoAd::Instance();
    if (video.IsLoaded()) {
        showingAds = true;
        video.Show();
        return;
    }
    ScreenManager::LoadingAnimation(true);
    m_RewardLoading = true;
    // Subscribed for this load only and removed by StopWaitingForReward. Left in place, they would
    // pile up with each request and run the handlers several times.
    video.OnAdLoaded.Subscribe(this, [this] { Post([](MobileAdsManager& m) { m.OnRewardLoaded(); }); });
    video.OnAdFailedToLoad.Subscribe(this, [this](const std::string& message) {
        Post([message](MobileAdsManager& m) { m.OnRewardFailed(message); });
    });
    video.LoadAd(unit);
    StopRoutine(m_RewardTimeout);
    m_RewardTimeout = CoRewardTimeout();
}

Routine MobileAdsManager::CoRewardTimeout() {
    co_await WaitForSeconds(TIMEOUT_LOADAD);
    OnRewardFailed("Timeout");
}

// Ends the loading phase for success, failure and timeout alike. Clearing the flag makes load
// events that are already queued return early, which unsubscribing alone cannot do.
void MobileAdsManager::StopWaitingForReward() {
    m_RewardLoading = false;
    auto& video = RewardBasedVideoAd::Instance();
    video.OnAdLoaded.UnsubscribeAll(this);
    video.OnAdFailedToLoad.UnsubscribeAll(this);
    StopRoutine(m_RewardTimeout);
}

void MobileAdsManager::OnRewardLoaded() {
    if (!m_RewardLoading) return;
    StopWaitingForReward();
    ScreenManager::LoadingAnimation(false);
    showingAds = true;
    // The callback stays stored here; the answer follows from OnRewardClosed once the video has
    // been shown.
    RewardBasedVideoAd::Instance().Show();
}

void MobileAdsManager::OnRewardFailed(const std::string& message) {
    if (!m_RewardLoading) return;
    StopWaitingForReward();
    // The next network's video must not play under the overlay this request put up.
    ScreenManager::LoadingAnimation(false);
    rewardResult = RewardResult(RewardResult::Type::LoadFailed, message);
    AnswerReward();
    AnalyticsManager::LogEvent("Pellar_RewardLoadFail_" + message);
}

void MobileAdsManager::OnRewardClosed() {
    showingAds = false;
    AnswerReward();
}

void MobileAdsManager::AnswerReward() {
    // The slot is freed before the callback runs, so the callback may start another rewarded
    // request without being refused as already under way.
    auto answer = std::move(adsVideoRewardedCallback);
    adsVideoRewardedCallback = nullptr;
    if (answer) answer(rewardResult);
}

// ---- banner ----

void MobileAdsManager::ShowBanner(AdPlacementType placement, InterstitialDelegate) {
    const std::string unit = CustomMediation::GetMobileAdUnitId(placement, DefaultBannerUnit());
    const AdSize size = AdSize::AdaptiveFullWidth();
    // The view is rebuilt only when the unit or the size changes, or after a failed load has
    // dropped it. Otherwise the existing view is shown again without a new load.
    if (!bannerView || unit != m_BannerUnit || !(size == currentBannerSize)) {
        if (bannerView) bannerView->Destroy();
        bannerView = std::make_shared<BannerView>(unit, size, AdPosition::Bottom);
        m_BannerUnit = unit;
        currentBannerSize = size;
        const uint64_t view = ++m_BannerSerial;
        bannerView->OnAdLoaded.Subscribe(this, [this, view] {
            Post([view](MobileAdsManager& m) {
                // The load may finish after HideBanner or after another banner has replaced this
                // one. The serial and isShowBanner keep such a late load from putting a banner on
                // screen.
                if (m.bannerView && m.m_BannerSerial == view && m.isShowBanner) m.bannerView->Show();
            });
        });
        bannerView->OnAdFailedToLoad.Subscribe(this, [this, view](const std::string& message) {
            Post([view, message](MobileAdsManager& m) {
                Log::Warning("{0} load failed, message: {1}", "ad", message);
                if (m.bannerView && m.m_BannerSerial == view) {
                    // Dropping the failed view makes the next ShowBanner build and load a new one
                    // instead of showing an empty view.
                    m.bannerView->Destroy();
                    m.bannerView.reset();
                }
            });
        });
        bannerView->LoadAd();
    } else {
        bannerView->Show();
    }
    isShowBanner = true;
}

void MobileAdsManager::HideBanner() {
    if (bannerView) bannerView->Hide();
    isShowBanner = false;
}

Json MobileAdsManager::DumpState() const {
    const auto& video = RewardBasedVideoAd::Instance();
    auto interstitialState = [&]() -> std::string {
        if (!interstitial) return "none";
        switch (interstitial->GetState()) {
            case InterstitialAd::State::Idle: return "idle";
            case InterstitialAd::State::Loading: return "loading";
            // The SDK state and IsLoaded can disagree, and requests go by IsLoaded. Such an ad is
            // reported as "stale" because it would be replaced, not shown.
            case InterstitialAd::State::Loaded: return interstitial->IsLoaded() ? "loaded" : "stale";
            case InterstitialAd::State::Showing: return "showing";
            case InterstitialAd::State::Used: return "used";
        }
        return "none";
    };
    auto rewardedState = [&]() -> std::string {
        switch (video.GetState()) {
            case RewardBasedVideoAd::State::Idle: return "idle";
            case RewardBasedVideoAd::State::Loading: return "loading";
            case RewardBasedVideoAd::State::Loaded: return video.IsLoaded() ? "loaded" : "stale";
            case RewardBasedVideoAd::State::Showing: return "showing";
        }
        return "idle";
    };
    Json out = Json::object();
    out["interstitial"] = interstitialState();
    out["lastInterstitialRequestIsFailed"] = lastInterstitialRequestIsFailed;
    out["rewarded"] = rewardedState();
    out["rewardPending"] = static_cast<bool>(adsVideoRewardedCallback);
    out["showingAds"] = showingAds;
    out["banner"] = bannerView ? (isShowBanner ? "shown" : "hidden") : "none";
    return out;
}

}  // namespace bf
