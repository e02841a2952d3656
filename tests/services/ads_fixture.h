// The ad tests' fixture: every service started against a local remote document, the house ad
// networks set from a test, and the virtual clock run as a patient player watches.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/log.h"
#include "platform/services/house_ads.h"
#include "platform/services/video_ads_sdk.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/remote_config_helper.h"
#include "services/analytics/services_setup.h"
#include "tests/services/services_test_util.h"

namespace bf {

inline const std::string kError = "NOTICE: A problems occurred when displaying this ads. ";

class AdsTest : public test::ServicesTest {
protected:
    ~AdsTest() override { Log::OnLine().UnsubscribeAll(this); }

    // Starts every service with `priority` as the fetched "ads_priority" and waits until the
    // fetch has been applied.
    void Start(const std::string& priority = "") {
        test::WriteFile(dir / "remote.json", DumpJson(Json{{"ads_priority", priority}}));
        RemoteValues::SetUrl((dir / "remote.json").string());
        m_Fetched = false;
        RemoteConfigHelper::onFetchComplete.Subscribe(this, [this](bool) { m_Fetched = true; });
        StartServices();
        StepUntil([this] { return m_Fetched; });
        ASSERT_TRUE(m_Fetched);
    }
    void Settings(const std::string& json) {
        std::string error;
        ASSERT_TRUE(HouseAds::Instance().Apply(Json::parse(json), &error)) << error;
    }
    AdsManager& ads() { return *AdsManager::instance; }
    std::vector<std::string> Priority() {
        std::vector<std::string> names;
        for (auto* h : ads().adsNetworkHelpers) names.push_back(h->HelperName());
        return names;
    }
    // The virtual clock runs; a patient player closes every ad once its countdown is over.
    void Watch(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
            Runtime::Current().Step(1 / 60.f);
            if (HouseAdOverlay* o = HouseAds::Instance().Overlay(); o && o->CountdownOver()) HouseAds::Instance().TapClose();
        }
    }
    std::vector<std::string> Errors() { return m_Errors; }
    void ListenForErrors() {
        Log::OnLine().Subscribe(this, [this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) m_Errors.push_back(line);
        });
    }
    bool VideoAsked(const std::string& placement) { return VideoAds::DumpState()["placements"].contains(placement); }
    std::string LastShownNetwork() {
        const Json last = HouseAds::Instance().DumpState()["lastShown"];
        return last.is_null() ? "" : last["network"].get<std::string>();
    }
    bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    bool m_Fetched = false;
    std::vector<std::string> m_Errors;
};

}  // namespace bf
