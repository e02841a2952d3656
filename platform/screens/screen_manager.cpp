/*
 * Keeps the stack of open screens and turns queued requests into changes of it. The static calls
 * only push a Request; the Input hook runs Flush each frame, which finishes ended animations and
 * then applies the queue until nothing is left. An entry goes from Showing to Shown to Hiding, and
 * is torn down when its hide animation is done. Factories are shared by the whole process, while
 * the stack, queue and loading overlay belong to the current runtime's manager.
 */
#include "platform/screens/screen_manager.h"

#include <map>

#include "platform/runtime/log.h"

namespace bf {
namespace {
// The transparent comparator lets a string_view be looked up without building a string.
std::map<std::string, ScreenFactory, std::less<>>& Factories() {
    static std::map<std::string, ScreenFactory, std::less<>> factories;
    return factories;
}
}  // namespace

ScreenManager::ScreenManager() {
    // The hook captures this, so the destructor has to remove it under the same owner.
    Runtime::Current().AddPhaseHook(FramePhase::Input, this, [this] { Update(); });
}

ScreenManager::~ScreenManager() {
    if (Runtime::HasCurrent()) Runtime::Current().RemovePhaseHooks(this);
}

void ScreenManager::RegisterScene(std::string sceneName, ScreenFactory factory) {
    Factories()[std::move(sceneName)] = std::move(factory);
}

bool ScreenManager::HasScene(std::string_view sceneName) { return Factories().contains(sceneName); }

std::vector<std::string> ScreenManager::RegisteredScenes() {
    std::vector<std::string> names;
    for (const auto& entry : Factories()) names.push_back(entry.first);
    return names;
}

ScreenManager& ScreenManager::Instance() { return Runtime::Current().Service<ScreenManager>(); }

void ScreenManager::Load(std::string sceneName, std::any data) {
    Instance().m_Queue.push_back({Request::Load, std::move(sceneName), std::move(data), {}, {}});
}

void ScreenManager::Add(std::string sceneName, std::any data, ScreenCallback onShown, ScreenCallback onHidden) {
    Instance().m_Queue.push_back({Request::Add, std::move(sceneName), std::move(data), std::move(onShown), std::move(onHidden)});
}

void ScreenManager::Close() { Instance().m_Queue.push_back({Request::Close, {}, {}, {}, {}}); }

void ScreenManager::LoadingAnimation(bool show) {
    Request r{Request::Loading, {}, {}, {}, {}};
    r.show = show;
    Instance().m_Queue.push_back(std::move(r));
}

// Null when the stack is empty or the top entry has no live controller.
ScreenController* ScreenManager::TopController() {
    auto& stack = Instance().m_Stack;
    return stack.empty() ? nullptr : stack.back().controller.Get();
}

// True while a request waits or an entry is still animating, at any depth of the stack.
bool ScreenManager::Busy() const {
    if (!m_Queue.empty()) return true;
    for (auto& e : m_Stack)
        if (e.phase != ScreenPhase::Shown) return true;
    return false;
}

std::vector<std::string> ScreenManager::SceneNames() const {
    std::vector<std::string> names;
    for (auto& e : m_Stack) names.push_back(e.sceneName);
    return names;
}

void ScreenManager::HandleBackKey() {
    if (backKeyAbove && backKeyAbove.Invoke()) return;
    // A key that arrives during a change or under the loading overlay is dropped, not kept for
    // later.
    if (Busy() || m_Loading) return;
    if (auto* top = TopController()) top->OnKeyBack();
}

void ScreenManager::Flush() {
    // A hook may call Flush itself. That inner call returns at once, and the outer loop picks up
    // what the hook queued.
    if (m_Applying) return;
    m_Applying = true;
    // Screens whose animation has ended finish before new changes start; a screen may queue
    // more changes from its hooks, which are applied in the same pass.
    for (;;) {
        FinishAnimations();
        if (m_Queue.empty()) break;
        // Taken out before the loop because Apply can run hooks that push to m_Queue, which would
        // invalidate an iteration over it.
        auto queue = std::move(m_Queue);
        m_Queue.clear();
        for (auto& r : queue) Apply(r);
    }
    m_Applying = false;
}

void ScreenManager::Update() { Flush(); }

void ScreenManager::FinishAnimations() {
    // Hides from the top down.
    for (size_t i = m_Stack.size(); i-- > 0;) {
        ScreenEntry& e = m_Stack[i];
        if (!e.animation.Done()) continue;
        if (e.phase == ScreenPhase::Showing) {
            e.phase = ScreenPhase::Shown;
            if (auto* c = e.controller.Get()) c->OnShown();
            if (e.onShown) e.onShown(e.controller.Get());
        } else if (e.phase == ScreenPhase::Hiding) {
            FinishHide(i);
        }
    }
}

void ScreenManager::Apply(Request& r) {
    switch (r.kind) {
        case Request::Load: {
            // A full load skips the hide animations and the openers' onHidden; only OnHidden runs,
            // top screen first. Each entry leaves the stack before its hook, so the hook no longer
            // finds it there.
            while (!m_Stack.empty()) {
                ScreenEntry e = std::move(m_Stack.back());
                m_Stack.pop_back();
                if (auto* c = e.controller.Get()) c->OnHidden();
                Tear(e);
            }
            Open(r, false);
            break;
        }
        case Request::Add: Open(r, true); break;
        case Request::Close: {
            // Closes the top dialog that is not already on its way out.
            for (size_t i = m_Stack.size(); i-- > 0;) {
                ScreenEntry& e = m_Stack[i];
                if (!e.isDialog) {
                    Log::Warning("ScreenManager.Close: no dialog to close");
                    break;
                }
                // Two Close requests in one pass thus close two dialogs: with A below B, the first
                // starts hiding B, the second passes over B and hides A.
                if (e.phase == ScreenPhase::Hiding) continue;
                BeginHide(e);
                break;
            }
            break;
        }
        case Request::Loading: SetLoading(r.show); break;
    }
}

// Builds the screen under a scene id of its own, puts it on the stack, then hands it the opener's
// data and starts its show animation. An unknown name leaves the stack as it is at this point.
void ScreenManager::Open(Request& r, bool isDialog) {
    auto it = Factories().find(r.sceneName);
    if (it == Factories().end()) {
        Log::Error("ScreenManager: unknown scene '{}'", r.sceneName);
        return;
    }
    Runtime& rt = Runtime::Current();
    const int sceneId = rt.NewSceneId();
    // What the layout makes at the root belongs to this screen; later root objects belong
    // to the full screen, as they would in the main scene.
    const int previousScene = rt.ActiveScene();
    rt.SetActiveScene(sceneId);
    GameObject* root = rt.CreateObject(r.sceneName);
    ScreenController* controller = it->second(*root);
    // A full screen keeps its id active, so root objects made later carry it and go when Tear
    // destroys that scene.
    if (isDialog) rt.SetActiveScene(previousScene);

    ScreenEntry e;
    e.sceneName = r.sceneName;
    e.isDialog = isDialog;
    e.sceneId = sceneId;
    e.root = root;
    e.controller = controller;
    e.dim = isDialog ? dialogDim : Color::Clear();
    e.onShown = std::move(r.onShown);
    e.onHidden = std::move(r.onHidden);
    // Pushed before OnActive, so TopController already gives the new screen while that hook runs.
    m_Stack.push_back(std::move(e));
    if (!controller) {
        Log::Error("ScreenManager: scene '{}' made no controller", r.sceneName);
        return;
    }
    // OnActive may destroy its own controller; the Ref shows that before AnimateIn is called on
    // it.
    Ref<ScreenController> alive(controller);
    controller->OnActive(r.data);
    if (!alive) return;
    Routine in = controller->AnimateIn();
    // The local entry was moved into the stack, so the animation goes to the stored one, found by
    // its controller.
    for (auto& entry : m_Stack)
        if (entry.controller == controller) entry.animation = std::move(in);
}

void ScreenManager::BeginHide(ScreenEntry& e) {
    // A screen closed while still Showing leaves that phase here, so its OnShown and onShown are
    // not called.
    e.phase = ScreenPhase::Hiding;
    // Drops a show animation still running. With no controller the entry keeps this empty routine.
    e.animation = {};
    if (auto* c = e.controller.Get()) e.animation = c->AnimateOut();
}

void ScreenManager::FinishHide(size_t index) {
    // Moved out and erased first, so the hooks below see the stack without this screen.
    ScreenEntry e = std::move(m_Stack[index]);
    m_Stack.erase(m_Stack.begin() + static_cast<long>(index));
    ScreenController* c = e.controller.Get();
    if (c) c->OnHidden();
    // Runs before Tear, so the opener can still read the result from the controller.
    if (e.onHidden) e.onHidden(e.controller.Get());
    Tear(e);
    // After the erase, index equals the size only if the top entry went: removing 2 of 3 leaves
    // size 2 and refocuses entry 1, while removing 1 of 3 refocuses nothing.
    if (index == m_Stack.size() && !m_Stack.empty())
        if (auto* top = m_Stack.back().controller.Get()) top->OnReFocus();
}

void ScreenManager::Tear(ScreenEntry& e) {
    Runtime& rt = Runtime::Current();
    // The root goes first, then whatever else the layout made at root level under the same scene
    // id.
    if (auto* root = e.root.Get()) rt.DestroyImmediate(root);
    rt.DestroyScene(e.sceneId);
}

void ScreenManager::SetLoading(bool show) {
    if (show == static_cast<bool>(m_Loading)) return;
    Runtime& rt = Runtime::Current();
    if (!show) {
        rt.DestroyImmediate(m_Loading.Get());
        m_Loading.Reset();
        return;
    }
    GameObject* root = rt.CreateObject("Loading");
    // Otherwise the overlay would belong to the active screen's scene and go with it on a full
    // load.
    DontDestroyOnLoad(root);
    m_Loading = root;
    auto it = Factories().find("Loading");
    // The layout is optional: without a factory the bare root still marks loading as shown and
    // blocks the back key.
    if (it == Factories().end()) return;
    if (ScreenController* c = it->second(*root)) c->OnActive({});
}

}  // namespace bf
