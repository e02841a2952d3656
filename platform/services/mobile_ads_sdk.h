// The local mobile ads SDK: interstitials, a rewarded video and banner views by ad unit id,
// served by the house ad server. Events are raised on the main thread (a real SDK raises them
// on its own threads, so listeners post their work to the main-thread dispatcher anyway).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/callback_list.h"
#include "platform/runtime/runtime.h"

namespace bf {

struct AdSize {
    int width = 320, height = 50;  // density-independent pixels
    static AdSize Banner() { return {320, 50}; }
    // The full-width banner for the current orientation of the screen.
    static AdSize AdaptiveFullWidth();
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Bottom, Top };

class MobileAds {
public:
    static void Initialize(const std::string& appId);
    static bool IsInitialized();
    static const std::string& AppId();
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    explicit InterstitialAd(std::string unitId) : m_UnitId(std::move(unitId)) {}

    const std::string& UnitId() const { return m_UnitId; }
    void LoadAd();
    // Loaded, and the network's settings have not changed since.
    bool IsLoaded() const;
    // Raises OnAdOpening, and OnAdClosed when the player has closed it. An ad that is not
    // loaded, or another ad on screen, shows nothing and raises OnAdFailedToShow.
    void Show();
    // Forgets a pending load and every listener.
    void Destroy();

    CallbackList<void()> OnAdLoaded;
    CallbackList<void(const std::string&)> OnAdFailedToLoad;
    CallbackList<void()> OnAdOpening;
    CallbackList<void()> OnAdClosed;
    CallbackList<void(const std::string&)> OnAdFailedToShow;

    enum class State { Idle, Loading, Loaded, Showing, Used };
    State GetState() const { return m_State; }

private:
    std::string m_UnitId;
    State m_State = State::Idle;
    uint64_t m_Load = 0;
    uint64_t m_Generation = 0;
};

// The one rewarded video object of the SDK.
class RewardBasedVideoAd {
public:
    static RewardBasedVideoAd& Instance();

    void LoadAd(const std::string& unitId);
    bool IsLoaded() const;
    // Raises OnAdOpening; when the countdown ends OnAdCompleted and OnAdRewarded; OnAdClosed
    // when the player has closed it (before the end: no reward). A video that is not loaded, or
    // another ad on screen, raises OnAdClosed at once.
    void Show();

    CallbackList<void()> OnAdLoaded;
    CallbackList<void(const std::string&)> OnAdFailedToLoad;
    CallbackList<void()> OnAdOpening;
    CallbackList<void()> OnAdClosed;
    CallbackList<void()> OnAdCompleted;
    CallbackList<void(const std::string& type, double amount)> OnAdRewarded;

    enum class State { Idle, Loading, Loaded, Showing };
    State GetState() const { return m_State; }
    const std::string& UnitId() const { return m_UnitId; }

private:
    friend struct MobileAdsState;
    State m_State = State::Idle;
    std::string m_UnitId;
    uint64_t m_Load = 0;
    uint64_t m_Generation = 0;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position)
        : m_UnitId(std::move(unitId)), m_Size(size), m_Position(position) {}
    ~BannerView();

    const std::string& UnitId() const { return m_UnitId; }
    AdSize Size() const { return m_Size; }
    void LoadAd();
    bool IsLoaded() const { return m_Loaded; }
    void Show();  // visible once loaded
    void Hide();
    void Destroy();

    CallbackList<void()> OnAdLoaded;
    CallbackList<void(const std::string&)> OnAdFailedToLoad;

private:
    void Apply();
    std::string m_UnitId;
    AdSize m_Size;
    AdPosition m_Position;
    bool m_Loaded = false, m_Visible = false, m_Destroyed = false;
    uint64_t m_Load = 0;
};

// What the SDK holds per runtime.
struct MobileAdsState : RuntimeService {
    bool initialized = false;
    std::string appId;
    RewardBasedVideoAd rewarded;
    const BannerView* shownBanner = nullptr;
    static MobileAdsState& Get();
};

}  // namespace bf
