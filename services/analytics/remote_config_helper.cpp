/*
 * Carries the service's readiness through to usable values: the ready signal leads to a request
 * for the installation id, the answer to that installs the defaults and starts a fetch, and the
 * end of the fetch activates the values and tells the listeners. The typed reads stand apart from
 * this chain and share only initSuccess with it, so a caller may ask early and gets its own
 * default back.
 */
#include "services/analytics/remote_config_helper.h"

#include <cmath>
#include <limits>

#include "platform/runtime/log.h"
#include "platform/services/analytics_platform.h"
#include "platform/services/os.h"
#include "platform/services/remote_values.h"
#include "services/analytics/analytics_manager.h"

namespace bf {
namespace {

bool NotInitialised(const std::string& key) {
    if (RemoteConfigHelper::initSuccess) return false;
    Log::Info("Remote config is not initialised: {} reads its default", key);
    return true;
}

}  // namespace

RemoteConfigHelper* RemoteConfigHelper::Create() { return FindOrCreate("RemoteConfigHelper"); }

void RemoteConfigHelper::Awake() {
    if (!ClaimInstance()) return;
    // Readiness may have come before this object was made; the handler is then called directly
    // instead of waiting for the event.
    if (AnalyticsManager::ServiceReady) OnServiceReady(true);
    else AnalyticsManager::handleOnReady.Subscribe(this, &RemoteConfigHelper::OnServiceReady);
}

void RemoteConfigHelper::OnDestroy() {
    AnalyticsManager::handleOnReady.Unsubscribe(this, &RemoteConfigHelper::OnServiceReady);
    // An object that was refused in Awake also ends up here, and it must not switch off the reads
    // or drop the listeners of the live helper.
    if (instance == this) {
        initSuccess = false;
        onFetchComplete.Clear();
    }
    Singleton::OnDestroy();
}

void RemoteConfigHelper::OnServiceReady(bool isReady) {
    initSuccess = isReady;
    if (isReady) Init();
}

void RemoteConfigHelper::Init() {
    // The answer comes later, perhaps after this object is gone, so the callback holds a Ref and
    // tests it instead of using this.
    Ref<RemoteConfigHelper> self(this);
    AnalyticsPlatform::Instance().GetInstallationIdAsync([self](std::optional<std::string> token) {
        RemoteConfigHelper* helper = self.Get();
        if (!helper) return;
#ifndef NDEBUG
        if (token && helper->showInstallationId) Os::SetClipboardText(*token);
#else
        (void)token;
#endif
        if (AnalyticsManager::ServiceReady) {
            Json defaults = Json::object();
            defaults[Const::RMCF_PIECE_SPAWN_PATT] = 0;
            defaults[Const::RMCF_SHOW_SPLASH_INTER] = true;
            defaults[Const::RMCF_ADS_PRIORITY] = "";
            defaults[Const::RMCF_ADS_FREE_FIRST_GAMES] = 0;
            defaults[Const::RMCF_ADS_MIN_INTERVAL] = 0;
            defaults[Const::RMCF_ADS_END_SCREEN_GRACE] = 0;
            RemoteValues::Instance().SetDefaults(defaults);
            initSuccess = true;
        }
        FetchData();
    });
}

void RemoteConfigHelper::FetchData() {
    if (!AnalyticsManager::ServiceReady) return;
    Log::Info("Fetching data...");
    // The callback captures nothing and uses static state only, so it does not need the helper to
    // be alive still.
    RemoteValues::Instance().Fetch([](bool) {
        Log::Info("Fetch async done");
        RemoteValues::Instance().Activate();
        if (!onFetchComplete.Empty()) onFetchComplete.Invoke(true);
    });
}

int RemoteConfigHelper::GetInt(const std::string& key, int defaultValue) {
    if (NotInitialised(key)) return defaultValue;
    // Truncating before the range test lets 2147483647.9 through as 2147483647, and -3.7 reads as
    // -3. A value that fails the test gives 0, not defaultValue.
    const double value = std::trunc(RemoteValues::Instance().GetValue(key).DoubleValue());
    // Out of range (or not a number) would be undefined as an int.
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) return 0;
    return static_cast<int>(value);
}

bool RemoteConfigHelper::GetBool(const std::string& key, bool defaultValue) {
    if (NotInitialised(key)) return defaultValue;
    return RemoteValues::Instance().GetValue(key).BooleanValue();
}

bool RemoteConfigHelper::IsFetched(const std::string& key) {
    return initSuccess && RemoteValues::Instance().GetValue(key).GetSource() == RemoteValue::Source::Remote;
}

std::string RemoteConfigHelper::GetString(const std::string& key, const std::string& defaultValue) {
    if (NotInitialised(key)) return defaultValue;
    return RemoteValues::Instance().GetValue(key).StringValue();
}

}  // namespace bf
