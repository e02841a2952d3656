/*
 * Serves interstitial, rewarded and banner ads by passing loads and shows to the house ad server
 * and turning its answers into state changes and events. An interstitial or rewarded video can
 * show only after a filled load, and only while the settings generation noted at that load is
 * still current. Each object numbers its loads so that only the newest answer counts. The rewarded
 * video and the record of which banner is on screen live in one state object per runtime.
 */
#include "platform/services/mobile_ads_sdk.h"

#include "platform/render/display.h"
#include "platform/runtime/log.h"
#include "platform/services/house_ads.h"

namespace bf {
namespace {

uint64_t MobileGeneration() { return HouseAds::Instance().Generation(AdNetworkId::Mobile); }

}  // namespace

MobileAdsState& MobileAdsState::Get() { return Runtime::Current().Service<MobileAdsState>(); }

AdSize AdSize::AdaptiveFullWidth() {
    const Vector2 pixels = Display::PixelSize();
    // A square screen counts as portrait: 1080x1920 gives 360x56, while 1920x1080 gives 640x50.
    return pixels.y >= pixels.x ? AdSize{360, 56} : AdSize{640, 50};
}

void MobileAds::Initialize(const std::string& appId) {
    auto& state = MobileAdsState::Get();
    state.initialized = true;
    state.appId = appId;
}

bool MobileAds::IsInitialized() { return MobileAdsState::Get().initialized; }

const std::string& MobileAds::AppId() { return MobileAdsState::Get().appId; }

// ---- interstitial ----

void InterstitialAd::LoadAd() {
    if (m_State == State::Showing || m_State == State::Used) {
        Log::Warning("Mobile ads: interstitial {} cannot load again once shown", m_UnitId);
        return;
    }
    m_State = State::Loading;
    // The number is captured by value and compared when the answer comes. If LoadAd runs twice on
    // a new ad, the answer carrying 1 finds m_Load at 2 and is dropped, so listeners hear only
    // about the second load.
    const uint64_t load = ++m_Load;
    const uint64_t generation = MobileGeneration();
    std::weak_ptr<InterstitialAd> weak = weak_from_this();
    HouseAds::Instance().Load(AdNetworkId::Mobile, [weak, load, generation](bool filled, const std::string& message) {
        auto self = weak.lock();
        if (!self || self->m_Load != load || self->m_State != State::Loading) return;
        if (filled && generation == MobileGeneration()) {
            self->m_State = State::Loaded;
            self->m_Generation = generation;
            if (!self->OnAdLoaded.Empty()) self->OnAdLoaded.Invoke();
        } else {
            self->m_State = State::Idle;
            const std::string why = filled ? "Settings changed" : message;
            if (!self->OnAdFailedToLoad.Empty()) self->OnAdFailedToLoad.Invoke(why);
        }
    });
}

bool InterstitialAd::IsLoaded() const { return m_State == State::Loaded && m_Generation == MobileGeneration(); }

void InterstitialAd::Show() {
    if (!IsLoaded()) {
        Log::Warning("Mobile ads: interstitial {} is not loaded", m_UnitId);
        if (!OnAdFailedToShow.Empty()) OnAdFailedToShow.Invoke("Ad not loaded");
        return;
    }
    std::weak_ptr<InterstitialAd> weak = weak_from_this();
    // The state turns to Showing only after the server accepts, so a refusal leaves the ad Loaded
    // and Show can be tried again. The weak pointer lets the ad be released while on screen
    // without the close callback touching it.
    const bool shown = HouseAds::Instance().Show(AdNetworkId::Mobile, HouseAdKind::Interstitial, m_UnitId, [weak](HouseAdOutcome) {
        auto self = weak.lock();
        if (!self || self->m_State != State::Showing) return;
        self->m_State = State::Used;
        if (!self->OnAdClosed.Empty()) self->OnAdClosed.Invoke();
    });
    if (!shown) {
        if (!OnAdFailedToShow.Empty()) OnAdFailedToShow.Invoke("Another ad is showing");
        return;
    }
    m_State = State::Showing;
    if (!OnAdOpening.Empty()) OnAdOpening.Invoke();
}

void InterstitialAd::Destroy() {
    // Raising the load number makes a pending answer stale. An ad on screen stays in Showing until
    // its close callback moves it to Used, silently because the listeners are gone; in both states
    // LoadAd refuses.
    ++m_Load;
    if (m_State != State::Showing) m_State = State::Used;
    OnAdLoaded.Clear();
    OnAdFailedToLoad.Clear();
    OnAdOpening.Clear();
    OnAdClosed.Clear();
    OnAdFailedToShow.Clear();
}

// ---- rewarded video ----

RewardBasedVideoAd& RewardBasedVideoAd::Instance() { return MobileAdsState::Get().rewarded; }

void RewardBasedVideoAd::LoadAd(const std::string& unitId) {
    if (m_State == State::Showing) {
        Log::Warning("Mobile ads: a rewarded video is on screen; load of {} ignored", unitId);
        return;
    }
    m_UnitId = unitId;
    // Unlike an interstitial, this object is reused: closing returns it to Idle, and loading over
    // a Loaded video gives that one up for the new unit.
    m_State = State::Loading;
    const uint64_t load = ++m_Load;
    const uint64_t generation = MobileGeneration();
    HouseAds::Instance().Load(AdNetworkId::Mobile, [this, load, generation](bool filled, const std::string& message) {
        if (m_Load != load || m_State != State::Loading) return;
        if (filled && generation == MobileGeneration()) {
            m_State = State::Loaded;
            m_Generation = generation;
            if (!OnAdLoaded.Empty()) OnAdLoaded.Invoke();
        } else {
            m_State = State::Idle;
            const std::string why = filled ? "Settings changed" : message;
            if (!OnAdFailedToLoad.Empty()) OnAdFailedToLoad.Invoke(why);
        }
    });
}

bool RewardBasedVideoAd::IsLoaded() const { return m_State == State::Loaded && m_Generation == MobileGeneration(); }

void RewardBasedVideoAd::Show() {
    // A video that cannot play closes at once without a reward, so a listener always hears the end.
    if (!IsLoaded()) {
        Log::Warning("Mobile ads: no rewarded video is loaded");
        if (!OnAdClosed.Empty()) OnAdClosed.Invoke();
        return;
    }
    const bool shown = HouseAds::Instance().Show(
        AdNetworkId::Mobile, HouseAdKind::Rewarded, m_UnitId,
        [this](HouseAdOutcome) {
            // Set before the listeners run, so an OnAdClosed handler can call LoadAd for the next
            // video at once; in Showing that call would be ignored.
            m_State = State::Idle;
            if (!OnAdClosed.Empty()) OnAdClosed.Invoke();
        },
        [this] {
            if (!OnAdCompleted.Empty()) OnAdCompleted.Invoke();
            if (!OnAdRewarded.Empty()) OnAdRewarded.Invoke("Reward", 1);
        });
    if (!shown) {
        Log::Warning("Mobile ads: another ad is on screen; the rewarded video cannot play");
        if (!OnAdClosed.Empty()) OnAdClosed.Invoke();
        return;
    }
    m_State = State::Showing;
    if (!OnAdOpening.Empty()) OnAdOpening.Invoke();
}

// ---- banner ----

BannerView::~BannerView() {
    // A view can outlive the runtime, and the state lookup needs a current one. The shownBanner
    // test keeps an old view from hiding its successor's banner.
    auto* state = Runtime::HasCurrent() ? &MobileAdsState::Get() : nullptr;
    if (state && state->shownBanner == this) {
        HouseAds::Instance().HideBanner(AdNetworkId::Mobile);
        state->shownBanner = nullptr;
    }
}

void BannerView::LoadAd() {
    if (m_Destroyed) return;
    m_Loaded = false;
    const uint64_t load = ++m_Load;
    std::weak_ptr<BannerView> weak = weak_from_this();
    HouseAds::Instance().Load(AdNetworkId::Mobile, [weak, load](bool filled, const std::string& message) {
        auto self = weak.lock();
        if (!self || self->m_Destroyed || self->m_Load != load) return;
        if (filled) {
            self->m_Loaded = true;
            self->Apply();
            if (!self->OnAdLoaded.Empty()) self->OnAdLoaded.Invoke();
        } else if (!self->OnAdFailedToLoad.Empty()) {
            self->OnAdFailedToLoad.Invoke(message);
        }
    });
}

void BannerView::Show() {
    m_Visible = true;
    Apply();
}

void BannerView::Hide() {
    m_Visible = false;
    Apply();
}

void BannerView::Destroy() {
    // The flags must be set before Apply, which then takes its hiding branch. m_Destroyed is never
    // reset, so later loads and shows put nothing on screen.
    m_Destroyed = true;
    m_Visible = false;
    Apply();
    OnAdLoaded.Clear();
    OnAdFailedToLoad.Clear();
}

// Brings the screen in line with the three flags. The last view to show owns the banner: if A
// shows and then B, A's Hide does nothing because shownBanner is B.
void BannerView::Apply() {
    auto& state = MobileAdsState::Get();
    if (m_Loaded && m_Visible && !m_Destroyed) {
        HouseAds::Instance().ShowBanner(AdNetworkId::Mobile, m_UnitId);
        state.shownBanner = this;
    } else if (state.shownBanner == this) {
        HouseAds::Instance().HideBanner(AdNetworkId::Mobile);
        state.shownBanner = nullptr;
    }
}

}  // namespace bf
