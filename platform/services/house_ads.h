// The local ad server behind both ad SDKs. It serves house ads drawn by the game: an
// interstitial is a full-screen overlay whose close control appears after a short countdown;
// a rewarded video is a full-screen overlay with a countdown, a progress bar and a close
// control that skips before the end and collects the reward after it; a banner is a strip at
// the bottom. What each network does (fill, load delay, failure text, whether the player closes
// early) comes from "ads.json" in the user data folder and from the runner's "ads" command.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/runtime.h"
#include "platform/storage/json_mapper.h"

namespace bf {

enum class AdNetworkId { Mobile = 0, Video = 1 };
const char* AdNetworkKey(AdNetworkId network);  // "mobile", "video"

struct HouseAdNetworkConfig {
    bool fill = true;              // requests are filled
    double loadDelay = 0.5;        // real seconds a request takes to answer
    std::string failMessage = "No fill";
    bool closeEarly = false;       // the player closes a rewarded video before its end
    bool showFails = false;        // video network: playback fails at once
    bool operator==(const HouseAdNetworkConfig&) const = default;
};
BF_JSON_RECORD(HouseAdNetworkConfig, fill, loadDelay, failMessage, closeEarly, showFails)

struct HouseAdsConfig {
    HouseAdNetworkConfig mobile, video;
    double rewardSeconds = 5;        // countdown of a rewarded video
    double interstitialSeconds = 3;  // countdown before an interstitial can be closed
    const HouseAdNetworkConfig& For(AdNetworkId n) const { return n == AdNetworkId::Mobile ? mobile : video; }
};

enum class HouseAdKind { Interstitial, Rewarded };
enum class HouseAdOutcome { Completed, Skipped };

class HouseAdOverlay;
class HouseAdBanner;

class HouseAds : public RuntimeService {
public:
    static constexpr const char* kFileName = "ads.json";
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
    static inline const std::string kNetworkError = "Network error";

    HouseAds();  // reads the user data folder's ads.json
    ~HouseAds() override;
    static HouseAds& Instance();

    // A tap on an ad's action (OPEN, PLAY NOW, GET IT): the game opens what the ad advertises,
    // with its tap sound, and says so. Unset (a run without the game), the tap is only logged.
    // Then a full-screen ad with that action has done its work: an interstitial goes at once, a
    // rewarded video goes once it has been watched (until then the player comes back to it).
    static inline std::function<void(const std::string& adId)> onAction;
    static void Action(const std::string& adId);

    const HouseAdsConfig& Config() const { return m_Config; }
    // Merges {"mobile": {...}, "video": {...}, "online": bool|null, "rewardSeconds": s,
    // "interstitialSeconds": s}; every key is optional. On a wrong key or value nothing changes
    // and *error says what was wrong.
    bool Apply(const Json& settings, std::string* error);
    // Grows whenever a network's settings change; its SDK then forgets what it had loaded.
    uint64_t Generation(AdNetworkId network) const { return m_Generation[static_cast<int>(network)]; }

    // A simulated request: after the network's load delay (real time), done(true, "") when it
    // fills, done(false, failMessage) when not, done(false, kNetworkError) when offline then.
    using LoadDone = std::function<void(bool filled, const std::string& message)>;
    void Load(AdNetworkId network, LoadDone done);

    // Puts an ad on screen; false (and nothing shown) while another ad is up. `onCountdownEnd`
    // runs when the countdown is over (a rewarded video has been watched), `onClosed` when the
    // ad has gone.
    bool Show(AdNetworkId network, HouseAdKind kind, std::string adId, std::function<void(HouseAdOutcome)> onClosed,
              std::function<void()> onCountdownEnd = {});
    bool Showing() const;
    HouseAdOverlay* Overlay() const;
    // A tap on the overlay's close control; false when there is none or it is not there yet.
    bool TapClose();

    void ShowBanner(AdNetworkId network, std::string adId);
    void HideBanner(AdNetworkId network);
    bool BannerShown(AdNetworkId network) const;

    Json DumpState() const;

private:
    friend class HouseAdOverlay;
    HouseAdsConfig m_Config;
    std::array<uint64_t, 2> m_Generation{1, 1};
    Ref<HouseAdOverlay> m_Overlay;
    std::array<Ref<HouseAdBanner>, 2> m_Banners;
    Json m_LastShown;  // the last ad put on screen and how it ended
};

// The full-screen ad on screen (object "AdOverlay"; its close control is "AdCloseButton").
class HouseAdOverlay : public Component {
public:
    AdNetworkId network = AdNetworkId::Mobile;
    HouseAdKind kind = HouseAdKind::Interstitial;
    std::string adId;
    float duration = 5;  // countdown, real seconds
    bool closeEarly = false;
    std::function<void(HouseAdOutcome)> onClosed;
    std::function<void()> onCountdownEnd;

    float Elapsed() const { return m_Elapsed; }
    float Remaining() const { return duration > m_Elapsed ? duration - m_Elapsed : 0; }
    bool CountdownOver() const { return m_Elapsed >= duration; }
    // An interstitial can be closed once its countdown is over; a rewarded video at any time.
    bool CanClose() const { return kind == HouseAdKind::Rewarded || CountdownOver(); }
    // The close control's action; false when it cannot be closed yet.
    bool Close();
    // The player followed the ad's action: an interstitial goes whatever its countdown says, a
    // rewarded video as its close control would once watched, and not before.
    void FollowedAction();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Refresh();
    float m_Elapsed = 0;
    bool m_Closed = false;
    bool m_CountdownReported = false;
};

// A banner strip at the bottom (object "AdBanner").
class HouseAdBanner : public Component {
public:
    // Its height in screen-canvas units over the whole width; screens keep this row free.
    static constexpr float kCanvasHeight = 172;
    AdNetworkId network = AdNetworkId::Mobile;
    std::string adId;
};

}  // namespace bf
