/*
 * Keeps a load state for each named placement and passes loading and showing on to HouseAds under
 * the Video network. Nothing loads until a placement is asked about: GetPlacementState creates its
 * entry and starts the load, and HouseAds' answer moves it from Waiting to Ready or NoFill. Show
 * takes a Ready placement, starts its next load and tells the listeners; the finish is posted
 * through MainThreadDispatcher, so it comes after the start. All of this state lives in one
 * runtime service, VideoAdsState.
 */
#include "platform/services/video_ads_sdk.h"

#include <algorithm>
#include <cctype>

#include "platform/runtime/log.h"
#include "platform/services/house_ads.h"
#include "platform/services/main_thread.h"

namespace bf {
namespace {

constexpr double kNoFillRetrySeconds = 10;

struct Placement {
    PlacementState state = PlacementState::Waiting;
    // Number of the latest load; an answer carrying an older number is dropped.
    uint64_t load = 0;
    // HouseAds' generation when the load began. Once the two differ, the placement is loaded
    // again.
    uint64_t generation = 0;
    double noFillAt = 0;
};

struct VideoAdsState : RuntimeService {
    bool initialized = false;
    std::string gameId;
    bool testMode = false;
    std::map<std::string, Placement> placements;
    std::vector<IVideoAdsListener*> listeners;
    BannerPosition bannerPosition = BannerPosition::BottomCenter;
    std::string bannerShown;
    static VideoAdsState& Get() { return Runtime::Current().Service<VideoAdsState>(); }
};

// Compares the first eight characters, so "RewardedVideo" counts and "reward" does not. Shorter or
// empty names are fine for substr.
bool IsRewardedPlacement(const std::string& id) {
    std::string head = id.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head == "rewarded";
}

// Walks a copy but checks each pointer against the live list, so a listener removed by an earlier
// one is not called. One added meanwhile waits for the next event.
void Notify(const std::function<void(IVideoAdsListener&)>& call) {
    // A listener may remove itself while it is told.
    auto listeners = VideoAdsState::Get().listeners;
    for (auto* l : listeners) {
        auto& now = VideoAdsState::Get().listeners;
        if (std::find(now.begin(), now.end(), l) != now.end()) call(*l);
    }
}

// The id is captured by value because the caller's string may be gone when the post runs. Whoever
// is listening at that moment hears the result.
void FinishLater(const std::string& id, ShowResult result) {
    MainThreadDispatcher::Instance().Post([id, result] { Notify([&](IVideoAdsListener& l) { l.OnVideoAdsDidFinish(id, result); }); });
}

// Can be called in any state: it goes back to Waiting and raises the load number, which cancels
// interest in an answer still on its way.
void StartLoad(const std::string& id, Placement& p) {
    auto& ads = HouseAds::Instance();
    p.state = PlacementState::Waiting;
    p.generation = ads.Generation(AdNetworkId::Video);
    const uint64_t load = ++p.load;
    const std::string failMessage = ads.Config().video.failMessage;
    ads.Load(AdNetworkId::Video, [id, load](bool filled, const std::string& message) {
        auto& state = VideoAdsState::Get();
        // Looks the placement up again by id instead of keeping a reference across the wait.
        auto it = state.placements.find(id);
        if (it == state.placements.end() || it->second.load != load) return;
        Placement& p = it->second;
        if (message == HouseAds::kNetworkError) {
            StartLoad(id, p);  // stays Waiting until the device is back online
            return;
        }
        if (filled) {
            p.state = PlacementState::Ready;
            Notify([&](IVideoAdsListener& l) { l.OnVideoAdsReady(id); });
        } else {
            p.state = PlacementState::NoFill;
            // Start of the retry pause that GetPlacementState measures.
            p.noFillAt = Time::RealTime();
            Log::Info("Video ads: {}: {}", id, message);
        }
    });
}

}  // namespace

const char* PlacementStateName(PlacementState state) {
    switch (state) {
        case PlacementState::Ready: return "Ready";
        case PlacementState::NotAvailable: return "NotAvailable";
        case PlacementState::Disabled: return "Disabled";
        case PlacementState::Waiting: return "Waiting";
        case PlacementState::NoFill: return "NoFill";
    }
    return "NotAvailable";
}

// Only records the values; loads begin when a placement is first asked about.
void VideoAds::Initialize(const std::string& gameId, bool testMode) {
    auto& state = VideoAdsState::Get();
    state.initialized = true;
    state.gameId = gameId;
    state.testMode = testMode;
}

bool VideoAds::IsInitialized() { return VideoAdsState::Get().initialized; }

const std::string& VideoAds::GameId() { return VideoAdsState::Get().gameId; }

// Asking has side effects. Before Initialize, or for an empty name, it records nothing and answers
// NotAvailable.
PlacementState VideoAds::GetPlacementState(const std::string& placementId) {
    auto& state = VideoAdsState::Get();
    if (!state.initialized || placementId.empty()) return PlacementState::NotAvailable;
    auto [it, added] = state.placements.try_emplace(placementId);
    Placement& p = it->second;
    const bool stale = p.generation != HouseAds::Instance().Generation(AdNetworkId::Video);
    // No timer runs: a NoFill at 100 s is retried by the first question at 110 s or later, and not
    // at all if nobody asks.
    const bool retry = p.state == PlacementState::NoFill && Time::RealTime() - p.noFillAt >= kNoFillRetrySeconds;
    if (added || stale || retry) StartLoad(placementId, p);
    return p.state;
}

void VideoAds::Show(const std::string& placementId) {
    auto& state = VideoAdsState::Get();
    // This check may itself start a load, so a placement that was Ready under an older generation
    // turns Waiting and the show fails.
    if (GetPlacementState(placementId) != PlacementState::Ready) {
        Log::Warning("Video ads: {} is not ready", placementId);
        FinishLater(placementId, ShowResult::Failed);
        return;
    }
    auto& ads = HouseAds::Instance();
    // The entry exists, as the check above found it Ready. Map references stay valid when other
    // placements are added.
    Placement& p = state.placements[placementId];
    if (ads.Config().video.showFails) {
        StartLoad(placementId, p);
        Notify([&](IVideoAdsListener& l) { l.OnVideoAdsDidError("The video could not be played"); });
        FinishLater(placementId, ShowResult::Failed);
        return;
    }
    const auto kind = IsRewardedPlacement(placementId) ? HouseAdKind::Rewarded : HouseAdKind::Interstitial;
    const bool shown = ads.Show(AdNetworkId::Video, kind, placementId, [placementId](HouseAdOutcome outcome) {
        // Only a completed ad gives Finished, the result to reward on; every other outcome counts
        // as Skipped.
        FinishLater(placementId, outcome == HouseAdOutcome::Completed ? ShowResult::Finished : ShowResult::Skipped);
    });
    // No new load starts here, so the placement stays Ready and can be shown later.
    if (!shown) {
        Notify([&](IVideoAdsListener& l) { l.OnVideoAdsDidError("Another ad is showing"); });
        FinishLater(placementId, ShowResult::Failed);
        return;
    }
    StartLoad(placementId, p);  // the next one loads while this one plays
    Notify([&](IVideoAdsListener& l) { l.OnVideoAdsDidStart(placementId); });
}

// Null and repeated pointers are ignored, so a listener hears each event once. The list does not
// own them: a listener must be removed before it is destroyed.
void VideoAds::AddListener(IVideoAdsListener* listener) {
    auto& listeners = VideoAdsState::Get().listeners;
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

void VideoAds::RemoveListener(IVideoAdsListener* listener) { std::erase(VideoAdsState::Get().listeners, listener); }

void VideoAds::Banner::SetPosition(BannerPosition position) { VideoAdsState::Get().bannerPosition = position; }

// Unlike VideoAds::Show, this does not start another load, so the placement stays Ready while its
// banner is up.
bool VideoAds::Banner::Show(const std::string& placementId) {
    if (GetPlacementState(placementId) != PlacementState::Ready) return false;
    VideoAdsState::Get().bannerShown = placementId;
    HouseAds::Instance().ShowBanner(AdNetworkId::Video, placementId);
    return true;
}

void VideoAds::Banner::Hide() {
    VideoAdsState::Get().bannerShown.clear();
    HouseAds::Instance().HideBanner(AdNetworkId::Video);
}

bool VideoAds::Banner::IsShown() { return HouseAds::Instance().BannerShown(AdNetworkId::Video); }

// Reads the stored states directly instead of through GetPlacementState, so a dump never starts a
// load.
Json VideoAds::DumpState() {
    auto& state = VideoAdsState::Get();
    Json placements = Json::object();
    for (const auto& [id, p] : state.placements) placements[id] = PlacementStateName(p.state);
    return Json{{"initialized", state.initialized}, {"placements", placements}};
}

}  // namespace bf
