// Static per-network configuration: which network-side id each placement uses, and the
// authored list of networks ("AdNetworkSetting").
#pragma once

#include <string>
#include <vector>

#include "platform/storage/json_mapper.h"
#include "services/ads/ad_types.h"

namespace bf {

class CustomMediation {
public:
    enum class AD_NETWORK : int32_t { None = 0, VideoNetwork = 1, ReserveNetwork = 2, MobileNetwork = 3 };

    // The first entry of AdNetworkSetting::AdNetworks() until set.
    static AD_NETWORK CurrentAdNetwork();
    static void SetCurrentAdNetwork(AD_NETWORK network);

    // The mobile network's ad unit of a placement; `defaultId` for placements with none.
    static std::string GetMobileAdUnitId(AdPlacementType placement, const std::string& defaultId);
    // The video network's placement name; empty for Banner, Skip_Level_Reward and others.
    static std::string GetVideoPlacementId(AdPlacementType placement);
    static std::string GetReservePlacementId(AdPlacementType placement);

    // Per-build ids: the "adIds" settings object overrides these keys, e.g.
    // {"adIds": {"mobile.appId": "...", "video.endgame": "..."}}.
    static std::string AdId(const std::string& key);
    // Forgets the current network (tests).
    static void Reset();
};

class AdNetworkSetting {
public:
    std::vector<CustomMediation::AD_NETWORK> adNetworks;

    // Loaded from the resource "AdNetworkSetting" on first use. A missing, unreadable or empty
    // list is logged and replaced by the mobile network alone.
    static const AdNetworkSetting& Instance();
    static const std::vector<CustomMediation::AD_NETWORK>& AdNetworks() { return Instance().adNetworks; }
    static void Reload();
};
BF_JSON_RECORD(AdNetworkSetting, adNetworks)

}  // namespace bf
