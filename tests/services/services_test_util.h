// Shared set-up of the services tests: a fresh user data folder, settings and static state,
// a recorded stand-in for the generic popup, and helpers to read the analytics file.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/screens/screen_manager.h"
#include "platform/services/analytics_platform.h"
#include "platform/services/os.h"
#include "platform/services/remote_values.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/settings.h"
#include "screens/popup_data.h"
#include "services/ads/ads_manager.h"
#include "services/ads/custom_mediation.h"
#include "tests/support/test_support.h"

namespace bf::test {

// "Popup" as the real one is reached: by scene name, with a PopupData.
struct RecordedPopup : ScreenController {
    static inline std::vector<std::string> texts;
    std::string SceneName() const override { return "Popup"; }
    void OnActive(const std::any& data) override {
        if (auto* popup = std::any_cast<PopupData>(&data)) texts.push_back(popup->title + ": " + popup->text);
        else texts.push_back("(no PopupData)");
    }
};

class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        SetUserDataDir(dir.Path());
        Settings::Reload();
        Settings::Override("analyticsReadyDelay", 0.2);
        RemoteValues::SetUrl("");
        Os::ForceNetworkReachable(true);
        CustomMediation::Reset();
        AdNetworkSetting::Reload();
        RecordedPopup::texts.clear();
        ScreenManager::RegisterScene("Popup", [](GameObject& root) { return root.AddComponent<RecordedPopup>(); });
        // As the shell wires it.
        AdsManager::onShowError = [](const std::string& text) {
            ScreenManager::Add("Popup", PopupData(PopupType::OK, text, nullptr, nullptr));
        };
    }
    ~ServicesTest() override {
        AdsManager::onShowError = nullptr;
        Os::ForceNetworkReachable(std::nullopt);
        RemoteValues::SetUrl("");
        Settings::Reload();
    }

    // Frames of real waiting, for work done on other threads (remote fetches), on the current
    // runtime (a test may run cases in runtimes of their own).
    template <class Done>
    void StepUntil(Done done, int maxFrames = 1000) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Runtime::Current().Step(1 / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }

    // (kind, name) of every line of the analytics file.
    std::vector<std::string> Recorded(const std::string& kind = "event") const {
        std::vector<std::string> names;
        std::istringstream in(ReadFile(dir / AnalyticsPlatform::kFileName));
        std::string line;
        while (std::getline(in, line))
            if (auto json = ParseJson(line); json && (*json)["kind"] == kind) names.push_back((*json)["name"].get<std::string>());
        return names;
    }

    bool LoadingShown() { return ScreenManager::Instance().LoadingOverlay() != nullptr; }

    TempDir dir;
    Runtime runtime;
};

}  // namespace bf::test
