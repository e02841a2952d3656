// Remote configuration: installs the defaults of the game's keys (the spawn pattern, the opening
// ad, the ad order and the ad promise's three), fetches and activates the remote values once the
// analytics platform is ready, and answers typed reads.
#pragma once

#include <string>

#include "base/const.h"
#include "platform/runtime/singleton.h"

namespace bf {

class RemoteConfigHelper : public Singleton<RemoteConfigHelper> {
public:
    // Raised after each fetch, on the main thread, with true whether or not it succeeded.
    static inline Const::ParamBoolDelegate onFetchComplete;
    // Reads go to the service.
    static inline bool initSuccess = false;
    // Debug builds: copy the installation id to the clipboard.
    bool showInstallationId = false;

    static RemoteConfigHelper* Create();

    // The default (and a diagnostic line) while not initialised; else the service's value:
    // a number truncated to an integer, the service's boolean reading, its text.
    static int GetInt(const std::string& key, int defaultValue);
    static bool GetBool(const std::string& key, bool defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    // The key holds a fetched value (this run's or the last run's), not a default.
    static bool IsFetched(const std::string& key);

    // Fetches (only when the analytics platform is ready); activates and raises
    // onFetchComplete when the fetch ends.
    static void FetchData();

    void OnServiceReady(bool isReady);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Init();
};

}  // namespace bf
