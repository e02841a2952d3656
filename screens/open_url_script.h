// Link openers. OpenUrlScript opens `url`, or first `appUrl` (a link straight into another
// app) and, when the app kept its focus for a second (nothing took the link), the web page.
// OpenUrlMyStore is the same preset with this game's store listing.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/runtime.h"

namespace bf {

class OpenUrlScript : public Component {
public:
    static constexpr float kAppLinkWaitSeconds = 1;

    std::string url;     // web address
    std::string appUrl;  // may be empty

    void OpenUrl();
    bool clicked() const { return m_State->clicked; }
    bool leftApp() const { return m_State->leftApp; }

protected:
    void OnDestroy() override;

private:
    struct State {
        bool clicked = false;
        bool leftApp = false;
    };
    // The wait outlives a dialog that closes right after the tap: it runs on a persistent host.
    static Routine CoOpenApp(std::shared_ptr<State> state, std::string appUrl, std::string url);
    std::shared_ptr<State> m_State = std::make_shared<State>();
};

class OpenUrlMyStore : public OpenUrlScript {
public:
    // The store's app link and web page for the package id (per-build settings).
    void Preset();

protected:
    void Awake() override { Preset(); }
    void Start() override { Preset(); }
};

}  // namespace bf
