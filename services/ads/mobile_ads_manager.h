// The adapter of the mobile ads SDK: interstitials, a rewarded video and a banner by ad unit id.
// SDK events are posted to the main-thread dispatcher before they touch any state.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/singleton.h"
#include "platform/services/mobile_ads_sdk.h"
#include "platform/storage/json_mapper.h"
#include "services/ads/ad_types.h"

namespace bf {

class MobileAdsManager : public Singleton<MobileAdsManager>, public IAdsNetworkHelper {
public:
    static constexpr float TIMEOUT_LOADAD = 12.0f;    // game seconds; stops while the time scale is 0
    static constexpr float TIME_BETWEEN_ADS = 10.0f;  // not used
    // Per-build ids (the "adIds" setting).
    static std::string AppId();
    static std::string DefaultBannerUnit();
    static std::string DefaultInterstitialUnit();

    AdSize currentBannerSize = AdSize::Banner();
    bool isShowBanner = false;
    std::shared_ptr<BannerView> bannerView;

    std::shared_ptr<InterstitialAd> interstitial;
    bool lastInterstitialRequestIsFailed = false;
    bool cacheInterstitial = false;  // Android: load the next interstitial when one closes
    InterstitialDelegate interstitialLoadedDelegate;
    InterstitialDelegate interstitialFinishDelegate;

    RewardDelegate adsVideoRewardedCallback;
    bool reward = false;
    RewardResult rewardResult;
    bool showingAds = false;

    void ShowBanner(AdPlacementType placement, InterstitialDelegate onAdLoaded) override;
    void HideBanner() override;
    void ShowInterstitial(AdPlacementType placement) override;
    void RequestInterstitialNoShow(AdPlacementType placement, InterstitialDelegate onAdLoaded, bool showLoading) override;
    void Reward(AdPlacementType placement, RewardDelegate onFinish) override;
    std::string HelperName() const override { return "MobileAdsManager"; }

    Json DumpState() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Runs `work` on the main thread next frame, while this adapter lives.
    void Post(std::function<void(MobileAdsManager&)> work);
    void RequestInterstitialUnit(const std::string& unit, InterstitialDelegate onAdLoaded, bool showLoading);
    // `ad` is the serial of the interstitial an event is about; stale events are ignored.
    void OnInterstitialLoaded(uint64_t ad);
    void OnInterstitialFailed(uint64_t ad, const std::string& message);
    void OnInterstitialClosed(uint64_t ad);
    void AnswerInterstitial(bool ok);
    void ShowLoadedInterstitial(const std::string& eventName);
    Routine CoInterstitialTimeout();

    void OnRewardLoaded();
    void OnRewardFailed(const std::string& message);
    void OnRewardClosed();
    void AnswerReward();
    void StopWaitingForReward();
    Routine CoRewardTimeout();

    Routine m_InterstitialTimeout;
    Routine m_RewardTimeout;
    bool m_RewardLoading = false;
    bool m_Initialized = false;
    std::string m_BannerUnit;
    uint64_t m_InterstitialSerial = 0;
    uint64_t m_BannerSerial = 0;
};

}  // namespace bf
