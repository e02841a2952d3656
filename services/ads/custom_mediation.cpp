/*
 * Turns an ad placement into the id that one network knows it by, and supplies the list of
 * networks to use. A placement lookup picks a key and AdId resolves it, first in the settings and
 * then in the built-in table. The network list is read from a resource once, filtered and kept;
 * the current network starts as its first entry. Both live in function-local statics, so they are
 * created on first use and last until Reset or Reload clears them.
 */
#include "services/ads/custom_mediation.h"

#include <map>
#include <optional>

#include "platform/runtime/log.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings.h"

namespace bf {
namespace {

// The local house-ad ids; real builds put their own under the "adIds" setting.
const std::map<std::string, std::string, std::less<>>& DefaultIds() {
    // Built on the first call and shared afterwards. These keys are what the "adIds" setting
    // overrides, so renaming one also cuts off the overrides written for it.
    static const std::map<std::string, std::string, std::less<>> ids = {
        {"mobile.appId", "house-mobile-app"},
        {"mobile.defaultBanner", "house-mobile/banner-default"},
        {"mobile.defaultInterstitial", "house-mobile/interstitial-default"},
        {"mobile.banner", "house-mobile/banner"},
        {"mobile.x2Diamond", "house-mobile/rewarded-x2diamond"},
        {"mobile.continueReward", "house-mobile/rewarded-continue"},
        {"mobile.playViewBanner", "house-mobile/banner-playview"},
        {"mobile.endgame", "house-mobile/interstitial-endgame"},
        {"mobile.nextLevel", "house-mobile/interstitial-nextlevel"},
        {"mobile.openInterstitial", "house-mobile/interstitial-open"},
        {"video.x2Diamond", "rewardedX2Diamond"},
        {"video.continueReward", "rewardedContinue"},
        {"video.playViewBanner", "bannerPlayView"},
        {"video.endgame", "interstitialEndgame"},
        {"video.nextLevel", "interstitialNextLevel"},
        {"video.splash", "interstitialSplash"},
        {"video.continueInterstitial", "interstitialContinue"},
        {"reserve.playViewBanner", "reserve/banner-playview"},
    };
    return ids;
}

// Empty means that no network has been chosen yet. That differs from a stored None, which counts
// as a choice.
std::optional<CustomMediation::AD_NETWORK>& Current() {
    static std::optional<CustomMediation::AD_NETWORK> current;
    return current;
}

std::optional<AdNetworkSetting>& Loaded() {
    static std::optional<AdNetworkSetting> setting;
    return setting;
}

}  // namespace

// Each key is looked up by itself, so a settings object holding only "video.endgame" changes that
// id and leaves the others at their defaults. An override that is not a string is passed over and
// the default is used. A key found in neither place gives an empty string.
std::string CustomMediation::AdId(const std::string& key) {
    const Json& all = Settings::All();
    if (auto ids = all.find("adIds"); ids != all.end() && ids->is_object())
        if (auto it = ids->find(key); it != ids->end() && it->is_string()) return it->get<std::string>();
    auto it = DefaultIds().find(key);
    return it == DefaultIds().end() ? std::string() : it->second;
}

CustomMediation::AD_NETWORK CustomMediation::CurrentAdNetwork() {
    // front() needs a non-empty list, which AdNetworkSetting::Instance guarantees by putting the
    // mobile network into an empty one. The choice is then kept: a later Reload of the list does
    // not change it until Reset is called.
    if (!Current()) Current() = AdNetworkSetting::AdNetworks().front();
    return *Current();
}

void CustomMediation::SetCurrentAdNetwork(AD_NETWORK network) { Current() = network; }

void CustomMediation::Reset() { Current().reset(); }

// Some placements share a unit: both continue and skip-level rewards use "mobile.continueReward",
// and the splash and continue interstitials use "mobile.openInterstitial". The default is returned
// only for a placement the switch does not list.
std::string CustomMediation::GetMobileAdUnitId(AdPlacementType placement, const std::string& defaultId) {
    switch (placement) {
        case AdPlacementType::Banner: return AdId("mobile.banner");
        case AdPlacementType::X2diamond_Rewarded: return AdId("mobile.x2Diamond");
        case AdPlacementType::End_Continue_Rewarded:
        case AdPlacementType::Skip_Level_Reward: return AdId("mobile.continueReward");
        case AdPlacementType::PlayView_Banner_50: return AdId("mobile.playViewBanner");
        case AdPlacementType::Interstitial_Endgame: return AdId("mobile.endgame");
        case AdPlacementType::Interstitial_NextLevel: return AdId("mobile.nextLevel");
        case AdPlacementType::Splash_Inter:
        case AdPlacementType::Interstitial_Continue: return AdId("mobile.openInterstitial");
    }
    return defaultId;
}

std::string CustomMediation::GetVideoPlacementId(AdPlacementType placement) {
    switch (placement) {
        case AdPlacementType::X2diamond_Rewarded: return AdId("video.x2Diamond");
        case AdPlacementType::End_Continue_Rewarded: return AdId("video.continueReward");
        case AdPlacementType::PlayView_Banner_50: return AdId("video.playViewBanner");
        case AdPlacementType::Interstitial_Endgame: return AdId("video.endgame");
        case AdPlacementType::Interstitial_NextLevel: return AdId("video.nextLevel");
        case AdPlacementType::Splash_Inter: return AdId("video.splash");
        case AdPlacementType::Interstitial_Continue: return AdId("video.continueInterstitial");
        default: return "";
    }
}

std::string CustomMediation::GetReservePlacementId(AdPlacementType placement) {
    return placement == AdPlacementType::PlayView_Banner_50 ? AdId("reserve.playViewBanner") : "";
}

// The returned reference points into the cached setting, so it must not be kept across Reload,
// which destroys that object.
const AdNetworkSetting& AdNetworkSetting::Instance() {
    auto& loaded = Loaded();
    if (!loaded) {
        AdNetworkSetting setting;
        // A failed load may have filled part of the record, so the list is emptied and the
        // fallback below takes over.
        if (!Resources::LoadRecord("AdNetworkSetting", setting)) setting.adNetworks.clear();
        std::vector<CustomMediation::AD_NETWORK> known;
        for (std::size_t i = 0; i < setting.adNetworks.size(); ++i) {
            const auto network = setting.adNetworks[i];
            // The test relies on the usable networks having consecutive values from 1 to 3. A list
            // of 3, 0, 1, 7 becomes 3, 1: the order is kept, and entries 1 and 3 are reported by
            // their index in the authored list. Duplicates pass through.
            if (network >= CustomMediation::AD_NETWORK::VideoNetwork && network <= CustomMediation::AD_NETWORK::MobileNetwork)
                known.push_back(network);
            else
                Resources::ReportFault("AdNetworkSetting.json", "adNetworks[" + std::to_string(i) + "]",
                                       std::to_string(static_cast<int>(network)) + " is not an ad network (1 video, 2 reserve, 3 mobile); left out");
        }
        setting.adNetworks = std::move(known);
        if (setting.adNetworks.empty()) {
            Log::Error("AdNetworkSetting holds no ad network; using the mobile network");
            setting.adNetworks = {CustomMediation::AD_NETWORK::MobileNetwork};
        }
        loaded = std::move(setting);
    }
    return *loaded;
}

void AdNetworkSetting::Reload() { Loaded().reset(); }

// The name becomes part of the analytics event that MobileAdsManager::ShowInterstitial logs, so
// changing a string here changes the event name too.
const char* AdPlacementName(AdPlacementType placement) {
    switch (placement) {
        case AdPlacementType::Banner: return "Banner";
        case AdPlacementType::X2diamond_Rewarded: return "X2diamond_Rewarded";
        case AdPlacementType::End_Continue_Rewarded: return "End_Continue_Rewarded";
        case AdPlacementType::Skip_Level_Reward: return "Skip_Level_Reward";
        case AdPlacementType::PlayView_Banner_50: return "PlayView_Banner_50";
        case AdPlacementType::Interstitial_Endgame: return "Interstitial_Endgame";
        case AdPlacementType::Interstitial_NextLevel: return "Interstitial_NextLevel";
        case AdPlacementType::Splash_Inter: return "Splash_Inter";
        case AdPlacementType::Interstitial_Continue: return "Interstitial_Continue";
    }
    return "Unknown";
}

const char* RewardResultTypeName(RewardResult::Type type) {
    switch (type) {
        case RewardResult::Type::LoadFailed: return "LoadFailed";
        case RewardResult::Type::Finished: return "Finished";
        case RewardResult::Type::Canceled: return "Canceled";
    }
    return "LoadFailed";
}

}  // namespace bf
