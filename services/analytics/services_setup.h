// Start-up of the game's services and their commands for the headless script runner.
#pragma once

namespace bf {

// Makes the process-wide service objects, each once: AnalyticsManager (starts the readiness
// check), RemoteConfigHelper (fetches when ready), PushMessagingHelper and AdsManager with both
// ad network adapters. Safe to call again.
void StartServices();

// Runner commands:
//   {"ads": {"mobile": {...}, "video": {...}, "online": bool|null, "rewardSeconds": s,
//            "interstitialSeconds": s, "close": true, "reward": PLACEMENT,
//            "interstitial": PLACEMENT, "banner": PLACEMENT|false}}
//       network keys: fill, loadDelay, failMessage, closeEarly, showFails; every key optional;
//       "close" closes the ad on screen as its close control would; "reward", "interstitial"
//       (loaded, then shown) and "banner" ask the mediation as a screen would, and the answers
//       appear in the dump under ads.answers
//   {"remoteConfig": {KEY: VALUE, ...}}   activates the values as a finished fetch would
//   {"analytics": {"available": bool, "readyDelay": s}}   before the services start
//   {"push": {"from": TEXT, "data": {...}}}   a push message arrives
// Dump sections "analytics" (readiness, file, the last records), "remoteConfig" and "ads"
// (each network's settings and state, what is on screen, the mediation).
void RegisterServicesScriptCommands();

}  // namespace bf
