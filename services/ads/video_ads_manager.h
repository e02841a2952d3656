// The adapter of the video ads SDK: placements by name, readiness read from the SDK every frame.
#pragma once

#include <string>

#include "platform/runtime/singleton.h"
#include "platform/services/video_ads_sdk.h"
#include "services/ads/ad_types.h"

namespace bf {

class VideoAdsManager : public Singleton<VideoAdsManager>, public IAdsNetworkHelper, public IVideoAdsListener {
public:
    static constexpr float kBannerTimeout = 2.0f;  // real seconds a banner may take to be ready

    bool testMode = false;
    bool showBannerOnStart = false;

    static inline std::string currentRewardId;    // placement of the rewarded video under way
    static inline RewardDelegate onRewardWatched;
    static inline float timeoutRequestAds = 7;  // real seconds a placement may take to be ready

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
    // Answers whether the placement is ready as soon as the SDK knows: ready, no fill (or no such
    // placement), or no network to load over; a load still under way is given `timeout` seconds.
    Routine CoWaitReady(std::string placementId, float timeout, InterstitialDelegate onAdLoaded);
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
