// Ad placements, the outcome of a rewarded video, and the interface every ad network adapter
// implements for the mediation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace bf {

enum class AdPlacementType : int32_t {
    Banner = 1,
    X2diamond_Rewarded = 2,
    End_Continue_Rewarded = 3,
    Skip_Level_Reward = 4,
    PlayView_Banner_50 = 5,
    Interstitial_Endgame = 6,
    Interstitial_NextLevel = 7,
    Splash_Inter = 8,
    Interstitial_Continue = 9,
};
// The enumerator's name ("Interstitial_Endgame"); "Unknown" for other values.
const char* AdPlacementName(AdPlacementType placement);

struct RewardResult {
    enum class Type : int32_t { LoadFailed = 0, Finished = 1, Canceled = 2 };
    Type type = Type::LoadFailed;
    std::string message;  // why it failed; may be empty

    RewardResult() = default;
    RewardResult(Type t, std::string m) : type(t), message(std::move(m)) {}
};
const char* RewardResultTypeName(RewardResult::Type type);

using RewardDelegate = std::function<void(RewardResult result)>;

// One ad network behind the mediation. Each request's callback is called exactly once, on the
// main thread.
class IAdsNetworkHelper {
public:
    using InterstitialDelegate = std::function<void(bool isSuccess)>;

    virtual ~IAdsNetworkHelper() = default;
    virtual void ShowBanner(AdPlacementType placement, InterstitialDelegate onAdLoaded) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowInterstitial(AdPlacementType placement) = 0;
    // Loads an interstitial without showing it and answers whether one is ready.
    virtual void RequestInterstitialNoShow(AdPlacementType placement, InterstitialDelegate onAdLoaded, bool showLoading) = 0;
    // Loads if needed and shows a rewarded video, then answers how it ended.
    virtual void Reward(AdPlacementType placement, RewardDelegate onFinish) = 0;

    // The adapter's name, for the state dump.
    virtual std::string HelperName() const = 0;
};

}  // namespace bf
