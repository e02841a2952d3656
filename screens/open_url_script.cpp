#include "screens/open_url_script.h"

#include "base/const.h"
#include "platform/runtime/log.h"
#include "screens/shell_os.h"

namespace bf {
namespace {

// Owns the routines that must outlive the screen that started them.
class ShellRoutineHost : public Component {};

Ref<ShellRoutineHost>& HostRef() {
    static Ref<ShellRoutineHost> host;
    return host;
}

ShellRoutineHost* Host() {
    if (!HostRef()) {
        GameObject* obj = CreateGameObject("ShellRoutineHost");
        DontDestroyOnLoad(obj);
        HostRef() = obj->AddComponent<ShellRoutineHost>();
    }
    return HostRef().Get();
}

}  // namespace

void OpenUrlScript::OpenUrl() {
    if (m_State->clicked) return;  // an app link is already being tried
    if (appUrl.empty()) {
        if (url.empty()) {
            Log::Warning("OpenUrlScript on {0} has no link", gameObject->name);
            return;
        }
        ShellOs::OpenURL(url);
        return;
    }
    m_State->clicked = true;
    m_State->leftApp = false;
    Host()->StartRoutine(CoOpenApp(m_State, appUrl, url));
}

Routine OpenUrlScript::CoOpenApp(std::shared_ptr<State> state, std::string appLink, std::string webUrl) {
    ShellOs::Get().onApplicationFocus.Subscribe(state.get(), [weak = std::weak_ptr<State>(state)](bool hasFocus) {
        if (auto s = weak.lock(); s && s->clicked) s->leftApp = !hasFocus;
    });
    ShellOs::OpenURL(appLink);
    co_await WaitForSecondsRealtime(kAppLinkWaitSeconds);
    ShellOs::Get().onApplicationFocus.UnsubscribeAll(state.get());
    if (!state->leftApp && !webUrl.empty()) ShellOs::OpenURL(webUrl);
    state->leftApp = false;
    state->clicked = false;
}

void OpenUrlScript::OnDestroy() {
    // The wait keeps its own state; only a wait that never began leaves nothing behind.
    if (!m_State->clicked) ShellOs::Get().onApplicationFocus.UnsubscribeAll(m_State.get());
}

void OpenUrlMyStore::Preset() {
    appUrl = Const::PLAY_STORE_APP_URL();
    url = Const::PLAY_STORE_URL();
}

}  // namespace bf
