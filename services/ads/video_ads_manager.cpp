/*
 * Polls the video SDK until a placement is ready and turns the SDK's finish events into reward
 * results. Interstitials, banners and rewarded videos that must wait share one coroutine,
 * CoWaitReady, which reports readiness through a callback. A rewarded request parks its callback
 * in a static until a failed load or OnVideoAdsDidFinish takes it, and a second request meanwhile
 * is refused. Start has to register the listener first, since the result of a shown video arrives
 * only as a listener event.
 */
#include "services/ads/video_ads_manager.h"

#include <memory>

#include "base/const.h"
#include "platform/runtime/log.h"
#include "platform/services/os.h"
#include "services/ads/custom_mediation.h"

namespace bf {

void VideoAdsManager::Awake() { ClaimInstance(); }

void VideoAdsManager::Start() {
    // Only the object that claimed the instance registers, and m_Listening keeps it from
    // registering twice.
    if (instance != this || m_Listening) return;
    VideoAds::Initialize(Const::GAMEID(), testMode);
    if (showBannerOnStart) ShowBanner(AdPlacementType::Banner, nullptr);
    VideoAds::AddListener(this);
    m_Listening = true;
}

void VideoAdsManager::OnDestroy() {
    if (m_Listening && Runtime::HasCurrent()) VideoAds::RemoveListener(this);
    // The reward state is static and outlives the object, so only the claimed instance may clear
    // it; a duplicate going away leaves a running request alone. A pending callback is dropped
    // here without being called.
    if (instance == this) {
        currentRewardId.clear();
        onRewardWatched = nullptr;
    }
    Singleton::OnDestroy();
}

Routine VideoAdsManager::CoWaitReady(std::string placementId, float timeout, InterstitialDelegate onAdLoaded) {
    // With nothing to come the answer is given at once: a player waits only for an ad that may
    // still arrive.
    const double deadline = Time::RealTime() + timeout;
    // A named awaiter: GCC 12 destroys a temporary one holding captures twice.
    WaitUntil answered([placementId, deadline] {
        // Waiting is the one state that keeps the poll going. With a timeout of 7, a request made
        // at real time 100 gives up at 107, even while the game's time scale is 0.
        return VideoAds::GetPlacementState(placementId) != PlacementState::Waiting || !Os::NetworkReachable() ||
               Time::RealTime() >= deadline;
    });
    co_await answered;
    if (!Os::NetworkReachable()) Log::Info("No network: no video ad {0} now", placementId);
    // Readiness is read afresh, not inferred from why the wait ended, so an ad that is already
    // loaded still answers true when the network is gone.
    if (onAdLoaded) onAdLoaded(VideoAds::IsReady(placementId));
}

void VideoAdsManager::RequestInterstitialNoShow(AdPlacementType placement, InterstitialDelegate onAdLoaded, bool) {
    CoWaitReady(CustomMediation::GetVideoPlacementId(placement), timeoutRequestAds, std::move(onAdLoaded));
}

void VideoAdsManager::ShowInterstitial(AdPlacementType placement) { VideoAds::Show(CustomMediation::GetVideoPlacementId(placement)); }

void VideoAdsManager::Reward(AdPlacementType placement, RewardDelegate onFinish) {
    // The stored callback doubles as the busy mark, so a request made with an empty onFinish does
    // not block the next one.
    if (onRewardWatched) {
        // One rewarded request at a time: the one under way keeps its answer.
        if (onFinish) onFinish(RewardResult(RewardResult::Type::LoadFailed, "A rewarded video is already under way."));
        return;
    }
    currentRewardId = CustomMediation::GetVideoPlacementId(placement);
    onRewardWatched = std::move(onFinish);
    m_LastError.clear();
    // The lambda below needs its own copy, because the static id can change while the wait runs.
    const std::string id = currentRewardId;
    if (VideoAds::IsReady(id)) {
        VideoAds::Show(id);
    } else if (Os::NetworkReachable()) {
        CoWaitReady(id, timeoutRequestAds, [id](bool ready) {
            if (ready) {
                Log::Info("Load reward ad success");
                VideoAds::Show(id);
            } else {
                AnswerReward(RewardResult(RewardResult::Type::LoadFailed,
                                                    std::string("Vantor Reward failed ") + PlacementStateName(VideoAds::GetPlacementState(id))));
            }
        });
    } else {
        AnswerReward(RewardResult(RewardResult::Type::LoadFailed, "No internet connection."));
    }
}

void VideoAdsManager::AnswerReward(RewardResult result) {
    // The slot is emptied before the call, so the callback may start the next rewarded request
    // without being refused as already under way.
    auto answer = std::move(onRewardWatched);
    onRewardWatched = nullptr;
    if (answer) answer(std::move(result));
}

void VideoAdsManager::OnVideoAdsDidFinish(const std::string& placementId, ShowResult result) {
    // The SDK reports every placement here, interstitials included; only the one being rewarded
    // may settle the request.
    if (placementId != currentRewardId || !onRewardWatched) return;
    switch (result) {
        case ShowResult::Failed: {
            // The reason goes with the answer: the mediation shows the one error popup.
            const std::string reason = m_LastError.empty() ? PlacementStateName(VideoAds::GetPlacementState(placementId)) : m_LastError;
            Log::Warning("The ad did not finish due to an error: {}", reason);
            AnswerReward(RewardResult(RewardResult::Type::LoadFailed, "Vantor Reward failed to play: " + reason));
            break;
        }
        case ShowResult::Skipped: AnswerReward(RewardResult(RewardResult::Type::Canceled, "")); break;
        case ShowResult::Finished: AnswerReward(RewardResult(RewardResult::Type::Finished, "")); break;
    }
}

void VideoAdsManager::ShowBanner(AdPlacementType placement, InterstitialDelegate onAdLoaded) {
    VideoAds::Banner::SetPosition(BannerPosition::BottomCenter);
    // Ends the wait of an earlier request, so that two polls cannot both put up a banner.
    StopRoutine(m_Banner);
    const std::string id = CustomMediation::GetVideoPlacementId(placement);
    m_Banner = CoWaitReady(id, kBannerTimeout, [id, onAdLoaded = std::move(onAdLoaded)](bool ready) {
        if (onAdLoaded) onAdLoaded(ready);
        if (ready) VideoAds::Banner::Show(id);
    });
}

void VideoAdsManager::HideBanner() {
    // A banner still polling for readiness must not appear after this.
    StopRoutine(m_Banner);
    VideoAds::Banner::Hide();
}

void VideoAdListener::OnVideoAdsReady(const std::string& placementId) {
    if (placementId == MyPlacementId && !onReady.Empty()) onReady.Invoke();
}

void VideoAdListener::OnVideoAdsDidStart(const std::string& placementId) {
    if (placementId == MyPlacementId && !onStarted.Empty()) onStarted.Invoke(true);
}

void VideoAdListener::OnVideoAdsDidFinish(const std::string& placementId, ShowResult) {
    // The result is not passed on: subscribers hear of failed and skipped videos as well as
    // watched ones.
    if (placementId == MyPlacementId && !onFinished.Empty()) onFinished.Invoke();
}

}  // namespace bf
