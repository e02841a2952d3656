// The screen stack. A full screen is loaded with `Load` (replacing everything), dialogs are
// pushed above it with `Add` and closed from the top with `Close`. Changes are queued and
// applied between frames, so a screen may open another from OnActive or close itself.
// A screen's show and hide animations are routines of its controller; OnShown and the
// opener's onShown run when the show has ended, OnHidden and onHidden after the hide (a
// dialog's result therefore reaches the opener once it is gone).
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/runtime.h"

namespace bf {

class ScreenController : public Component {
public:
    virtual std::string SceneName() const = 0;
    // Before the screen is shown, with the opener's data (empty, a typed record, or JSON
    // from a script).
    virtual void OnActive(const std::any& data) { (void)data; }
    virtual void OnShown() {}
    virtual void OnHidden() {}
    // A dialog above this screen has closed.
    virtual void OnReFocus() {}
    virtual void OnKeyBack() {}

    // Show and hide animations; the default shows and hides at once.
    virtual Routine AnimateIn() { return {}; }
    virtual Routine AnimateOut() { return {}; }
};

using ScreenCallback = std::function<void(ScreenController*)>;
// Builds a screen's layout under `root` and returns its controller (on `root` or below).
using ScreenFactory = std::function<ScreenController*(GameObject& root)>;

enum class ScreenPhase { Showing, Shown, Hiding };

struct ScreenEntry {
    std::string sceneName;
    bool isDialog = false;
    int sceneId = 0;
    Ref<GameObject> root;
    Ref<ScreenController> controller;
    ScreenPhase phase = ScreenPhase::Showing;
    Color dim;  // drawn over everything below a dialog
    ScreenCallback onShown, onHidden;
    Routine animation;
};

class ScreenManager : public RuntimeService {
public:
    ScreenManager();
    ~ScreenManager() override;

    static void RegisterScene(std::string sceneName, ScreenFactory factory);
    static bool HasScene(std::string_view sceneName);
    // Every registered scene name, in name order.
    static std::vector<std::string> RegisteredScenes();

    // The calls game code makes, on the current runtime's stack.
    static void Load(std::string sceneName, std::any data = {});
    static void Add(std::string sceneName, std::any data = {}, ScreenCallback onShown = {}, ScreenCallback onHidden = {});
    static void Close();
    static void LoadingAnimation(bool show);
    static ScreenController* TopController();
    static ScreenManager& Instance();

    // The back key (Escape, Android back): to what is drawn above the stack first, then to the
    // top screen unless a change is under way.
    void HandleBackKey();
    // Something drawn above the whole stack (an ad) that takes the back key while it is up: it
    // answers true, and the screens below never see the key. One at a time.
    CallbackList<bool()> backKeyAbove;
    // Applies queued changes and finishes ended animations now (each frame does this itself;
    // scripts call it after a change).
    void Flush();

    const std::vector<ScreenEntry>& Entries() const { return m_Stack; }
    // The controller of that kind among the screens shown, or null.
    template <class T>
    T* FindController() const {
        for (const ScreenEntry& e : m_Stack)
            if (auto* c = dynamic_cast<T*>(e.controller.Get())) return c;
        return nullptr;
    }
    // The loading overlay's root while it is shown; it sits above the whole stack.
    GameObject* LoadingOverlay() const { return m_Loading.Get(); }
    bool Busy() const;
    std::vector<std::string> SceneNames() const;

    Color dialogDim{0, 0, 0, 0.6f};

private:
    struct Request {
        enum Kind { Load, Add, Close, Loading } kind;
        std::string sceneName;
        std::any data;
        ScreenCallback onShown, onHidden;
        bool show = false;
    };

    void Update();
    void FinishAnimations();
    void Apply(Request& r);
    void Open(Request& r, bool isDialog);
    void BeginHide(ScreenEntry& e);
    void FinishHide(size_t index);
    void Tear(ScreenEntry& e);
    void SetLoading(bool show);

    std::vector<Request> m_Queue;
    std::vector<ScreenEntry> m_Stack;
    Ref<GameObject> m_Loading;
    bool m_Applying = false;
};

}  // namespace bf
