// The ad mediation in front of the two network adapters: keeps them in a priority order that
// remote configuration may change once, asks them one after the other until one delivers,
// remembers which one delivered so that the matching show goes to it, and turns a failed
// rewarded video into the error popup. Every interstitial keeps the ad promise (`promise`,
// services/ads/ad_promise.h). Game code only talks to this class.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/const.h"
#include "platform/runtime/singleton.h"
#include "platform/storage/json_mapper.h"
#include "services/ads/ad_promise.h"
#include "services/ads/ad_types.h"
#include "services/ads/custom_mediation.h"

namespace bf {

class AdsManager : public Singleton<AdsManager> {
public:
    using BoolDelegate = std::function<void(bool reward)>;
    using InterstitialDelegate = IAdsNetworkHelper::InterstitialDelegate;
    // True means: show no banner or interstitial now. Each subscriber is one condition (no
    // internet, "No ads" bought); any one of them is enough.
    using NoAdsDelegate = CallbackList<bool()>;

    std::vector<IAdsNetworkHelper*> defaultAdsNetworkHelpers;  // mobile ads, then video ads
    std::vector<IAdsNetworkHelper*> adsNetworkHelpers;         // the order in use
    IAdsNetworkHelper* currentAdsHelper = nullptr;             // delivered last
    NoAdsDelegate noAds;
    AdPromise promise;
    bool isDoneInitRemoteConfig = false;
    bool isLoadingInterstitial = false;

    // The persistent object "AdsManager" carrying both adapters and the mediation (the existing
    // one when there is one).
    static AdsManager* Create();

    static CustomMediation::AD_NETWORK CurrentAdNetwork() { return CustomMediation::CurrentAdNetwork(); }
    static void SetCurrentAdNetwork(CustomMediation::AD_NETWORK n) { CustomMediation::SetCurrentAdNetwork(n); }

    // onAdLoaded(true) when one network has an interstitial ready and it may cover the game now;
    // every request gets exactly one answer, within a frame of the networks' own. A request while
    // another is loading joins it and is answered when the network asked then answers (not after
    // the later networks' turns); offline every request is answered false at once. One the
    // promise refuses hears false at once too; the loss interstitial waits out the lost board's
    // grace before it loads, and one loaded while the game is busy waits for it (at most
    // AdPromise::kMostBusySeconds).
    void RequestInterstitialNoShow(AdPlacementType placement, InterstitialDelegate onAdLoaded, bool showLoading);
    // Shows what the network that delivered last has loaded; only after a successful request.
    // The promise is checked again here (the opening interstitial is asked for before the remote
    // values are known): one it refuses now is not shown.
    void ShowInterstitial(AdPlacementType placement);
    // onFinish(true) only when the video was watched to the end.
    static void Reward(BoolDelegate onFinish, AdPlacementType placement);
    void ShowBanner(AdPlacementType placement, BoolDelegate onAdLoaded = {});
    void HideBanner();
    // Where a video that failed to load is reported: the shell shows the text in its generic
    // popup. Unset (a run without the shell), the text goes to the log.
    static inline std::function<void(const std::string& text)> onShowError;
    static void ShowError(const std::string& msg);
    static bool HasNoInternet();
    // Applies the remote "ads_priority" once per process.
    void InitializeRemoteConfig(bool isReady);

    bool RewardRunning() const { return m_RewardRunning; }
    Json DumpState() const;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool NoAds();
    Routine CoRequestInterstitial(AdPlacementType placement, bool showLoading);
    Routine CoReward(BoolDelegate onFinish, AdPlacementType placement);
    Routine CoShowBanner(AdPlacementType placement, BoolDelegate onAdLoaded);

    struct InterstitialWaiter {
        InterstitialDelegate onAdLoaded;
        bool showLoading = false;
        bool joined = false;        // came while a load was under way
        bool loadingShown = false;  // its loading overlay is up
    };
    // Puts up the loading overlay of every waiter that asked for it and has none yet.
    void ShowWaitersLoading();
    // Answers the waiters (only those that joined, with `joinedOnly`) and forgets them.
    void AnswerInterstitialWaiters(bool loaded, bool joinedOnly = false);

    Routine m_Banner;
    std::vector<InterstitialWaiter> m_InterstitialWaiters;  // answered when the load under way ends
    bool m_InGrace = false;                                 // the load under way waits out a lost board's grace, with no overlay
    bool m_RewardRunning = false;
    std::string m_LastReward;  // how the last rewarded request ended, for the dump
};

}  // namespace bf
