// The ad mediation's view of the profile: what the ad promise counts (finished games, the
// interstitials of the day, the last one's time) and the bought "No ads", which it answers as one
// more of the mediation's no-ads conditions (docs/fair_play.md).
#pragma once

namespace bf {

class AdsManager;

// "No ads" is owned: no banner and no interstitial (rewarded videos stay the player's choice).
bool NoAdsBought();
// Fills the promise's hooks from the profile and adds the "No ads" condition to the mediation's
// no-ads list; again for the same mediation changes nothing.
void ConnectAdsToProfile(AdsManager& ads);

}  // namespace bf
