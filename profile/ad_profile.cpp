/*
 * Answers the ad mediation's questions from the player's profile through callbacks that read it
 * when called, so a later purchase or finished game counts without connecting again.
 */
#include "profile/ad_profile.h"

#include "profile/item_catalogue.h"
#include "profile/user.h"
#include "services/ads/ads_manager.h"

namespace bf {
namespace {
const int kNoAdsCondition = 0;  // the subscriber's tag in the no-ads list
}  // namespace

bool NoAdsBought() {
    const ItemMetaData* item = ReferenceManager::Instance().noAdsItem;
    return item && User::data().Owns(item->id);
}

void ConnectAdsToProfile(AdsManager& ads) {
    AdPromise::history = [](const std::string& today) {
        const UserData& profile = User::data();
        return AdHistory{profile.games_finished, profile.InterstitialsShownOn(today), profile.interstitial_last_shown};
    };
    AdPromise::countShown = &User::CountInterstitialShown;
    // Dropped first so that connecting twice leaves one subscription; the tag's address is the
    // key, not its value.
    ads.noAds.UnsubscribeAll(&kNoAdsCondition);
    ads.noAds.Subscribe(&kNoAdsCondition, [] { return NoAdsBought(); });
}

}  // namespace bf
