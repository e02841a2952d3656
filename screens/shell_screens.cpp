/*
 * Registers the shell's screens and connects services that don't know about screens to them. Ad
 * errors become popups, the house ads' action opens the store listing with a toast, and the script
 * runner gets a dump section and two commands. The connections are function objects assigned here,
 * so RegisterShellScreens must run before they are needed.
 */
#include "screens/shell_screens.h"

#include <chrono>

#include "base/const.h"
#include "platform/runtime/script_registry.h"
#include "platform/screens/screen_manager.h"
#include "platform/services/house_ads.h"
#include "platform/storage/json_mapper.h"
#include "screens/daily_challenge_controller.h"
#include "screens/feedback_controller.h"
#include "screens/home_controller.h"
#include "screens/launch_counters.h"
#include "screens/loading_controller.h"
#include "screens/main_controller.h"
#include "screens/move_progress_controller.h"
#include "screens/played_elsewhere_controller.h"
#include "screens/popup_controller.h"
#include "screens/popup_data.h"
#include "screens/privacy_policy_controller.h"
#include "screens/rate_popup_controller.h"
#include "screens/setting_ads_controller.h"
#include "screens/setting_controller.h"
#include "screens/shell_os.h"
#include "screens/statistics_controller.h"
#include "services/ads/ads_manager.h"
#include "services/audio/audio_manager.h"
#include "ui/toast.h"

namespace bf {
namespace {

// Collects what a script can check without seeing the screen: the recorded OS requests, the
// popup's text and the toast's text. The last two are null when there is nothing to report.
Json ShellDump() {
    Json os = Json::array();
    for (const OsRequest& r : ShellOs::Get().requests) os.push_back({{"kind", r.kind}, {"detail", r.detail}});
    // The message of the topmost popup (its text id), or null.
    Json popup;
    // Searched from the top of the stack down, ending at the first popup that has data. Other
    // screens, and popups without data, are passed over.
    const auto& stack = ScreenManager::Instance().Entries();
    for (auto it = stack.rbegin(); it != stack.rend() && popup.is_null(); ++it)
        if (const auto* p = dynamic_cast<const PopupController*>(it->controller.Get()); p && p->Data()) popup = p->Data()->text;
    const Toast* toast = Toast::Current();
    return Json{{"os", os}, {"popup", popup}, {"toast", toast && toast->label ? Json(toast->label->text) : Json()}};
}

}  // namespace

void RegisterShellScreens() {
    RegisterMainScene();
    RegisterLoadingScene();
    RegisterHomeScene();
    RegisterDailyChallengeScene();
    RegisterSettingScene();
    RegisterSettingAdsScene();
    RegisterStatisticsScene();
    RegisterMoveProgressScene();
    RegisterPopupScene();
    AdsManager::onShowError = [](const std::string& text) {
        ScreenManager::Add("Popup", PopupData(PopupType::OK, text, nullptr, nullptr));
    };
    // The house ads advertise this game: their action opens its store listing.
    HouseAds::onAction = [](const std::string&) {
        // The sound is optional here: without an AudioManager the link is still opened.
        if (AudioManager::instance) AudioManager::instance->PlayButtonTapSfx();
        // The player leaves for the store: say so, the more as the ad may close behind it.
        Toast::Show(ShellOs::OpenURL(Const::PLAY_STORE_URL()) ? "Opening the store..." : "The store could not be opened");
    };
    RegisterRatePopupScene();
    RegisterFeedbackScene();
    RegisterPrivacyPolicyScene();
    RegisterPlayedElsewhereScene();
    ScriptRegistry::AddDumpSection("shell", ShellDump);
    ScriptRegistry::AddCommand("loading", [](const Json& arg) -> std::string {
        // Commands answer with an error text, or an empty string on success. Just a JSON boolean
        // is accepted, so 1 or "true" is refused.
        if (!arg.is_boolean()) return "loading expects true or false";
        ScreenManager::LoadingAnimation(arg.get<bool>());
        ScreenManager::Instance().Flush();
        return "";
    });
    ScriptRegistry::AddCommand("focus", [](const Json& arg) -> std::string {
        if (!arg.is_boolean()) return "focus expects true (the app regains the focus) or false (it loses it)";
        // Updates the stored focus flag and then calls the subscribers, so they already see the
        // new state.
        ShellOs::ApplicationFocus(arg.get<bool>());
        return "";
    });
}

}  // namespace bf
