/*
 * Simulates an ad server inside the game: settings decide whether a request fills and how long it
 * takes, and ads are drawn as game objects. Settings reach Apply as JSON, from the file read at
 * construction or from a later call, and are checked on a copy before they replace the live ones.
 * Load answers through the main thread's dispatcher. Show creates an overlay whose Update runs the
 * countdown and whose Close reports the outcome and destroys it. The service refers to one overlay
 * and one banner per network, and treats an object already being destroyed as gone.
 */
#include "platform/services/house_ads.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/log.h"
#include "platform/screens/screen_manager.h"
#include "platform/services/house_ad_view.h"
#include "platform/services/main_thread.h"
#include "platform/services/os.h"
#include "platform/storage/files.h"
#include "platform/storage/preference_store.h"

namespace bf {
namespace {

const char* KindKey(HouseAdKind kind) { return kind == HouseAdKind::Rewarded ? "rewarded" : "interstitial"; }

// A misspelt key is refused, not ignored, and the message lists the known ones. Both callers make
// sure first that `object` is a JSON object, which it.key() relies on.
bool CheckKeys(const Json& object, std::initializer_list<const char*> known, const std::string& where, std::string* error) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; })) {
            std::string list;
            for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k;
            if (error) *error = where + "unknown key \"" + it.key() + "\" (known: " + list + ")";
            return false;
        }
    }
    return true;
}

// A missing key succeeds and leaves `out` as it was, which is how a partial update keeps current
// values. Both bounds are inclusive: with 0.5 to 120, 0.5 passes and 0.4 is refused.
bool ReadSeconds(const Json& in, const char* key, double min, double max, double& out, std::string* error) {
    auto it = in.find(key);
    if (it == in.end()) return true;
    // The type test comes first because reading a text as a double throws. NaN needs its own test,
    // since it compares false with both bounds and would pass as in range.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min || it->get<double>() > max) {
        if (error) *error = std::string("\"") + key + "\" must be a number of seconds from " + FormatDouble(min) + " to " + FormatDouble(max);
        return false;
    }
    out = it->get<double>();
    return true;
}

// `config` comes in holding the current values. It may be partly changed when this returns false,
// so callers must pass a copy they can throw away, as Apply does.
bool ReadNetwork(const Json& in, const char* key, HouseAdNetworkConfig& config, std::string* error) {
    auto it = in.find(key);
    if (it == in.end()) return true;
    const std::string where = std::string("\"") + key + "\": ";
    if (!it->is_object()) {
        if (error) *error = where + "must be an object";
        return false;
    }
    if (!CheckKeys(*it, {"fill", "loadDelay", "failMessage", "closeEarly", "showFails"}, where, error)) return false;
    try {
        JsonReader reader;
        JsonRead(*it, config, reader);
    } catch (const JsonMapError& e) {
        if (error) *error = where + e.what();
        return false;
    }
    // The range is checked after the mapping: a loadDelay of 700 is already in `config` when it is
    // refused here.
    if (!std::isfinite(config.loadDelay) || config.loadDelay < 0 || config.loadDelay > 600) {
        if (error) *error = where + "\"loadDelay\" must be from 0 to 600 seconds";
        return false;
    }
    return true;
}

}  // namespace

const char* AdNetworkKey(AdNetworkId network) { return network == AdNetworkId::Mobile ? "mobile" : "video"; }

HouseAds::HouseAds() {
    const auto path = UserDataDir() / kFileName;
    const FileRead read = ReadRegularFile(path, kMaxFileBytes);
    // Having no file is the normal case and stays silent; the built-in defaults apply.
    if (read.Missing()) return;
    if (!read.Ok()) {
        Log::Error("Ads: {} ignored: it {}", path.string(), read.why);
        return;
    }
    std::string error;
    auto json = ParseJson(read.bytes, &error);
    // Parsing and Apply report into the same text, and Apply runs only on parsed JSON. A refused
    // file leaves the defaults whole.
    if (!json || !Apply(*json, &error)) Log::Error("Ads: {} ignored: {}", path.string(), error);
}

HouseAds::~HouseAds() = default;

HouseAds& HouseAds::Instance() { return Runtime::Current().Service<HouseAds>(); }

void HouseAds::Action(const std::string& adId) {
    Log::Info("Ads: action of {} tapped", adId);
    if (onAction) onAction(adId);
    // The overlay is looked up after the handler has run, because the handler may have changed
    // what is on screen. Comparing ids keeps a tap on a banner from ending a full-screen ad for
    // something else.
    if (HouseAdOverlay* overlay = Instance().Overlay(); overlay && overlay->adId == adId) overlay->FollowedAction();
}

bool HouseAds::Apply(const Json& settings, std::string* error) {
    if (!settings.is_object()) {
        if (error) *error = "ad settings must be a JSON object";
        return false;
    }
    if (!CheckKeys(settings, {"mobile", "video", "online", "rewardSeconds", "interstitialSeconds"}, "", error)) return false;
    // Everything is read into `next` and `online` before anything is committed. With {"mobile":
    // {"fill": false}, "rewardSeconds": 0.1} the second value is refused, so mobile keeps its old
    // fill too.
    HouseAdsConfig next = m_Config;
    if (!ReadNetwork(settings, "mobile", next.mobile, error) || !ReadNetwork(settings, "video", next.video, error) ||
        !ReadSeconds(settings, "rewardSeconds", 0.5, 120, next.rewardSeconds, error) ||
        !ReadSeconds(settings, "interstitialSeconds", 0, 60, next.interstitialSeconds, error))
        return false;
    // The outer optional tells whether the key was given, the inner one what it said: no key
    // leaves any forced state alone, null lifts it, true or false forces it.
    std::optional<std::optional<bool>> online;
    if (auto it = settings.find("online"); it != settings.end()) {
        if (it->is_boolean()) {
            online = std::optional<bool>(it->get<bool>());
        } else if (it->is_null()) {
            online = std::optional<bool>();
        } else {
            if (error) *error = "\"online\" must be true, false or null (the device's own answer)";
            return false;
        }
    }
    // The comparison has to come before the move below. Sending the same values again raises
    // nothing, and neither do changes to the countdowns or to "online".
    if (!(next.mobile == m_Config.mobile)) ++m_Generation[0];
    if (!(next.video == m_Config.video)) ++m_Generation[1];
    m_Config = std::move(next);
    if (online) Os::ForceNetworkReachable(*online);
    return true;
}

void HouseAds::Load(AdNetworkId network, LoadDone done) {
    // The settings are copied into the request, so a change made while it waits does not alter its
    // answer. Reachability is asked only when the answer is due.
    const HouseAdNetworkConfig config = m_Config.For(network);
    MainThreadDispatcher::Instance().PostAfter(config.loadDelay, [config, done = std::move(done)] {
        if (!done) return;
        // Being offline outranks the fill setting: a network that fills still answers with
        // kNetworkError.
        if (!Os::NetworkReachable()) done(false, HouseAds::kNetworkError);
        else if (config.fill) done(true, "");
        else done(false, config.failMessage);
    });
}

bool HouseAds::Show(AdNetworkId network, HouseAdKind kind, std::string adId, std::function<void(HouseAdOutcome)> onClosed,
                    std::function<void()> onCountdownEnd) {
    // A refused call drops both callbacks without running them, so the caller has to act on the
    // false.
    if (Showing()) return false;
    GameObject* root = CreateGameObject("AdOverlay");
    DontDestroyOnLoad(root);
    auto* overlay = root->AddComponent<HouseAdOverlay>();
    // These fields are set after the component has been added. Awake uses none of them; Start
    // builds the view from them.
    overlay->network = network;
    overlay->kind = kind;
    overlay->adId = std::move(adId);
    // Duration and closeEarly are copied here, so new settings affect the next ad and not the one
    // on screen.
    overlay->duration = static_cast<float>(kind == HouseAdKind::Rewarded ? m_Config.rewardSeconds : m_Config.interstitialSeconds);
    overlay->closeEarly = m_Config.For(network).closeEarly;
    overlay->onClosed = std::move(onClosed);
    overlay->onCountdownEnd = std::move(onCountdownEnd);
    m_Overlay = overlay;
    // The outcome stays null while the ad is up; Close fills it in.
    m_LastShown = Json{{"network", AdNetworkKey(network)}, {"kind", KindKey(kind)}, {"id", overlay->adId}, {"outcome", nullptr}};
    return true;
}

bool HouseAds::Showing() const { return Overlay() != nullptr; }

HouseAdOverlay* HouseAds::Overlay() const {
    HouseAdOverlay* overlay = m_Overlay.Get();
    // The reference can still lead to an object whose destruction is under way. Hiding it lets a
    // new ad be shown without waiting for the old one to disappear.
    return overlay && !overlay->gameObject->IsDestroying() ? overlay : nullptr;
}

bool HouseAds::TapClose() {
    HouseAdOverlay* overlay = Overlay();
    return overlay && overlay->Close();
}

void HouseAds::ShowBanner(AdNetworkId network, std::string adId) {
    auto& slot = m_Banners[static_cast<int>(network)];
    HouseAdBanner* banner = slot.Get();
    // A banner still in place is reused with a new adId. One on its way out must not be, or the
    // new ad would vanish with it.
    if (!banner || banner->gameObject->IsDestroying()) {
        GameObject* root = CreateGameObject("AdBanner");
        DontDestroyOnLoad(root);
        banner = root->AddComponent<HouseAdBanner>();
        banner->network = network;
        slot = banner;
    }
    banner->adId = std::move(adId);
    BuildBannerView(*banner);
}

void HouseAds::HideBanner(AdNetworkId network) {
    auto& slot = m_Banners[static_cast<int>(network)];
    if (HouseAdBanner* banner = slot.Get()) Destroy(banner->gameObject);
    // Clearing the slot makes BannerShown false at once, whatever the object's destruction still
    // has to do.
    slot.Reset();
}

bool HouseAds::BannerShown(AdNetworkId network) const {
    HouseAdBanner* banner = m_Banners[static_cast<int>(network)].Get();
    return banner && !banner->gameObject->IsDestroying();
}

Json HouseAds::DumpState() const {
    Json out = Json::object();
    out["online"] = Os::NetworkReachable();
    const auto forced = Os::ForcedNetworkReachable();
    out["onlineForced"] = forced ? Json(*forced) : Json(nullptr);
    out["rewardSeconds"] = m_Config.rewardSeconds;
    out["interstitialSeconds"] = m_Config.interstitialSeconds;
    for (AdNetworkId n : {AdNetworkId::Mobile, AdNetworkId::Video}) {
        Json network = ToJsonValue(m_Config.For(n));
        const HouseAdBanner* banner = m_Banners[static_cast<int>(n)].Get();
        // BannerShown is true only for a non-null banner, so the dereference is guarded.
        network["banner"] = BannerShown(n) ? Json(banner->adId) : Json(nullptr);
        out[AdNetworkKey(n)] = std::move(network);
    }
    if (const HouseAdOverlay* o = Overlay()) {
        out["showing"] = Json{{"network", AdNetworkKey(o->network)}, {"kind", KindKey(o->kind)}, {"id", o->adId},
                              {"remaining", std::round(o->Remaining() * 100) / 100}, {"canClose", o->CanClose()}};
    } else {
        out["showing"] = nullptr;
    }
    out["lastShown"] = m_LastShown.is_null() ? Json(nullptr) : m_LastShown;
    return out;
}

void HouseAdOverlay::FollowedAction() {
    // An interstitial's countdown is moved to its end: at 1.2 of 3 s m_Elapsed becomes 3, so Close
    // accepts. A rewarded video at 2 of 5 s is left running.
    if (kind == HouseAdKind::Interstitial) m_Elapsed = std::max(m_Elapsed, duration);
    if (CountdownOver()) Close();
}

bool HouseAdOverlay::Close() {
    if (m_Closed || !CanClose()) return false;
    // Set before any callback runs, so a second Close from within one returns false and the
    // outcome is reported once.
    m_Closed = true;
    const HouseAdOutcome outcome =
        kind == HouseAdKind::Rewarded && !CountdownOver() ? HouseAdOutcome::Skipped : HouseAdOutcome::Completed;
    auto& ads = HouseAds::Instance();
    // m_LastShown describes the latest ad, so an overlay the service no longer refers to must not
    // write its outcome there.
    if (ads.m_Overlay == this) ads.m_LastShown["outcome"] = outcome == HouseAdOutcome::Completed ? "completed" : "skipped";
    Destroy(gameObject);
    // The callback runs last, from a local, after the outcome is recorded and the object given up,
    // so it can put up the next ad. The member is cleared because a moved-from function has no
    // specified content.
    auto closed = std::move(onClosed);
    onClosed = nullptr;
    if (closed) closed(outcome);
    return true;
}

void HouseAdOverlay::Awake() {
    // The back key acts as the close control, and never reaches the screens under the ad.
    ScreenManager::Instance().backKeyAbove.Subscribe(this, [this] {
        // Close refuses while an interstitial is counting down; the key press is used up all the
        // same.
        Close();
        return true;
    });
}

void HouseAdOverlay::OnDestroy() {
    // The subscription captures `this`, so it has to end with the component. The guard covers
    // destruction when no runtime is current.
    if (Runtime::HasCurrent()) ScreenManager::Instance().backKeyAbove.UnsubscribeAll(this);
}

void HouseAdOverlay::Start() {
    BuildOverlayView(*this);
    Refresh();
}

void HouseAdOverlay::Update() {
    if (m_Closed) return;
    // Unscaled time keeps the countdown running when the game's time scale is zero.
    m_Elapsed += Time::UnscaledDeltaTime();
    Refresh();
    if (CountdownOver() && !m_CountdownReported) {
        m_CountdownReported = true;
        if (onCountdownEnd) onCountdownEnd();
        // The callback may have closed the ad, after which nothing more may be done for it.
        if (m_Closed) return;
    }
    // A rewarded video is left after one second, or halfway when shorter than two: 5 s gives
    // min(1, 2.5) = 1, and 1.5 s gives 0.75. An interstitial waits out its countdown, because
    // Close would refuse before that.
    if (closeEarly) {
        // The simulated player leaves a video early, or an interstitial as soon as it may.
        const float leaveAt = kind == HouseAdKind::Rewarded ? std::min(1.0f, duration / 2) : duration;
        if (m_Elapsed >= leaveAt) Close();
    }
}

void HouseAdOverlay::Refresh() { RefreshOverlayView(*this); }

}  // namespace bf
