// The local video ads SDK: placements by name whose state the game polls, shown full screen
// by the house ad server, with a listener told how each show ended, and a banner. Placements
// whose name starts with "rewarded" (any case) are rewarded videos; the others interstitials.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/storage/json_mapper.h"

namespace bf {

enum class PlacementState { Ready, NotAvailable, Disabled, Waiting, NoFill };
const char* PlacementStateName(PlacementState state);

enum class ShowResult { Failed, Skipped, Finished };

class IVideoAdsListener {
public:
    virtual ~IVideoAdsListener() = default;
    virtual void OnVideoAdsReady(const std::string& placementId) { (void)placementId; }
    virtual void OnVideoAdsDidError(const std::string& message) { (void)message; }
    virtual void OnVideoAdsDidStart(const std::string& placementId) { (void)placementId; }
    virtual void OnVideoAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

enum class BannerPosition { BottomCenter, TopCenter };

class VideoAds {
public:
    static void Initialize(const std::string& gameId, bool testMode);
    static bool IsInitialized();
    static const std::string& GameId();

    // Asking about a placement starts its load when it has none (Waiting until the network's
    // load delay is over, then Ready or NoFill; a NoFill is tried again 10 s later).
    static PlacementState GetPlacementState(const std::string& placementId);
    static bool IsReady(const std::string& placementId) { return GetPlacementState(placementId) == PlacementState::Ready; }
    // Shows a ready placement; the listeners hear OnVideoAdsDidStart, then OnVideoAdsDidFinish
    // (on a later frame). A placement that is not ready finishes Failed.
    static void Show(const std::string& placementId);

    static void AddListener(IVideoAdsListener* listener);
    static void RemoveListener(IVideoAdsListener* listener);

    class Banner {
    public:
        static void SetPosition(BannerPosition position);
        // Shows the banner of a ready placement; false (nothing shown) otherwise.
        static bool Show(const std::string& placementId);
        static void Hide();
        static bool IsShown();
    };

    static Json DumpState();
};

}  // namespace bf
