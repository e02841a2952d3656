// The adapter of the video ads SDK: placements by name, readiness found by polling.
#pragma once

#include <string>

#include "platform/runtime/singleton.h"
#include "platform/services/video_ads_sdk.h"
#include "services/ads/ad_types.h"

namespace bf {

class VideoAdsManager : public Singleton<VideoAdsManager>, public IAdsNetworkHelper, public IVideoAdsListener {
public:
    static constexpr float kPollSeconds = 0.4f;     // real time between readiness checks
    static constexpr float kOfflineTimeout = 3.0f;  // the readiness wait without a network
    static constexpr int kBannerPolls = 5;          // 2 s

    bool testMode = false;
    bool showBannerOnStart = false;

    static inline std::string currentRewardId;    // placement of the rewarded video under way
    static inline RewardDelegate onRewardWatched;
    static inline float timeoutRequestAds = 7;

    void ShowBanner(AdPlacementType placement, InterstitialDelegate onAdLoaded) override;
    void HideBanner() override;
    void ShowInterstitial(AdPlacementType placement) override;
    void RequestInterstitialNoShow(AdPlacementType placement, InterstitialDelegate onAdLoaded, bool showLoading) override;
    void Reward(AdPlacementType placement, RewardDelegate onFinish) override;
    std::string HelperName() const override { return "VideoAdsManager"; }

    void OnVideoAdsDidError(const std::string& message) override { m_LastError = message; }
    void OnVideoAdsDidFinish(const std::string& placementId, ShowResult result) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Polls until the placement is ready or the timeout's number of polls is used up, then
    // answers whether it is ready.
    Routine CoWaitReady(std::string placementId, InterstitialDelegate onAdLoaded);
    Routine CoShowBanner(std::string placementId, InterstitialDelegate onAdLoaded);
    static void AnswerReward(RewardResult result);

    Routine m_Banner;
    bool m_Listening = false;
    std::string m_LastError;  // the SDK's last error text, the reason a show failed
};

// An authored listener of one placement; the game never registers it with the SDK, so it
// stays idle.
class VideoAdListener : public Component, public IVideoAdsListener {
public:
    std::string MyPlacementId;
    CallbackList<void()> onReady;
    CallbackList<void(bool)> onStarted;
    CallbackList<void()> onFinished;

    void OnVideoAdsReady(const std::string& placementId) override;
    void OnVideoAdsDidStart(const std::string& placementId) override;
    void OnVideoAdsDidFinish(const std::string& placementId, ShowResult result) override;
};

}  // namespace bf
