/*
 * Runs the frame loop and owns the root objects. Step advances the clocks, then runs starts,
 * input, updates, routines, late updates, drawing and end-of-frame routines in a fixed order, and
 * carries out queued destruction near the end. Destroy only queues a target for that phase, while
 * DestroyImmediate tears it down at once. The update lists hold raw pointers whose indexes live in
 * the components, so a removal during the frame blanks a slot and the gaps close when the frame
 * ends. The free calls act on the runtime in g_Current.
 */
#include "platform/runtime/runtime.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/log.h"

namespace bf {
namespace {
Runtime* g_Current = nullptr;
}

// Runtimes nest: the newest becomes current and its destructor puts the previous one back, so they
// must be destroyed in reverse order of creation.
Runtime::Runtime() : m_Scheduler(std::make_unique<RoutineScheduler>()), m_Previous(g_Current) { g_Current = this; }

// Objects go first because their teardown still stops routines through m_Scheduler, and g_Current
// is restored last so that OnDestroy can use the free calls on this runtime.
Runtime::~Runtime() {
    m_TearingDown = true;
    while (!m_Roots.empty()) DestroyImmediate(m_Roots.back().get());
    // Newest first: a service may use an older one while it shuts down.
    while (!m_Services.empty()) m_Services.pop_back();
    m_Hooks.clear();
    m_Scheduler.reset();
    g_Current = m_Previous;
}

// Needs a live runtime, as the pointer is not checked; HasCurrent tells whether there is one.
Runtime& Runtime::Current() { return *g_Current; }
bool Runtime::HasCurrent() { return g_Current != nullptr; }

void Runtime::Step(float realDelta) {
    time.unscaledDeltaTime = realDelta;
    // Only game time is scaled: a real delta of 0.02 at scale 0.5 adds 0.01 to time and 0.02 to
    // realtimeSinceStartup. At scale 0 game waits stand still while real-time waits still end.
    time.deltaTime = realDelta * time.timeScale;
    time.time += time.deltaTime;
    time.realtimeSinceStartup += realDelta;
    ++time.frameCount;

    // Start comes before a component's first input event and before its first Update; the
    // input phase may make components too (a screen opened), so starts run on both sides.
    RunStarts();
    RunHooks(FramePhase::Input);
    RunStarts();
    // The count is fixed up front, so a component enabled during this loop gets its first Update
    // next frame. Indexing stays valid if the list grows, and removals leave null rather than
    // shift entries.
    for (size_t i = 0, n = m_Updates.items.size(); i < n; ++i)
        if (Component* c = m_Updates.items[i]) {
            c->Update();
            // Still in its slot when the call neither destroyed nor disabled it.
            if (m_Updates.items[i] == c && !c->m_HasUpdate) m_Updates.Remove(*c, &Component::m_UpdateSlot);
        }
    m_Scheduler->ResumeDue(time.time, time.realtimeSinceStartup);
    RunHooks(FramePhase::AfterRoutines);
    for (size_t i = 0, n = m_LateUpdates.items.size(); i < n; ++i)
        if (Component* c = m_LateUpdates.items[i]) {
            c->LateUpdate();
            if (m_LateUpdates.items[i] == c && !c->m_HasLateUpdate) m_LateUpdates.Remove(*c, &Component::m_LateUpdateSlot);
        }
    RunHooks(FramePhase::Draw);
    m_Scheduler->ResumeEndOfFrame();

    // Destruction may queue more destruction (OnDestroy of one object destroying another).
    while (!m_DestroyObjects.empty() || !m_DestroyComponents.empty()) {
        // The queue is moved out before it is walked, since OnDestroy may append to it; the outer
        // loop picks up those additions.
        auto components = std::move(m_DestroyComponents);
        m_DestroyComponents.clear();
        for (auto& c : components) DestroyImmediate(c.Get());
        auto objects = std::move(m_DestroyObjects);
        m_DestroyObjects.clear();
        for (auto& o : objects) DestroyImmediate(o.Get());
    }

    // Compaction moves entries, so it must wait until no loop is walking these lists.
    m_Updates.Compact(&Component::m_UpdateSlot);
    m_LateUpdates.Compact(&Component::m_LateUpdateSlot);
}

// The frame count is rounded: 0.25 seconds at 30 fps is 7.5, which runs 8 frames. stopWhen is
// asked before each frame but not after the last, so true means that every frame ran.
bool Runtime::Advance(double seconds, int fps, const std::function<bool()>& stopWhen) {
    if (fps <= 0) fps = 60;
    const long frames = std::lround(seconds * fps);
    const float dt = 1.0f / static_cast<float>(fps);
    for (long i = 0; i < frames; ++i) {
        if (stopWhen && stopWhen()) return false;
        Step(dt);
    }
    return true;
}

void Runtime::AddPhaseHook(FramePhase phase, const void* owner, std::function<void()> hook) {
    m_Hooks.push_back({phase, owner, std::move(hook)});
}

void Runtime::RemovePhaseHooks(const void* owner) {
    std::erase_if(m_Hooks, [owner](const PhaseHook& h) { return h.owner == owner; });
}

void Runtime::RunHooks(FramePhase phase) {
    // The size is read again each time, so a hook added for this phase by another hook still runs
    // in this pass.
    for (size_t i = 0; i < m_Hooks.size(); ++i)
        if (m_Hooks[i].phase == phase) {
            auto hook = m_Hooks[i].hook;  // the hook may remove itself
            hook();
        }
}

void Runtime::RunStarts() {
    while (!m_StartQueue.empty()) {
        // Start may create components that queue more starts, so each batch is moved out and the
        // loop repeats until none are left. An entry that is inactive when reached is dropped from
        // the queue.
        auto queue = std::move(m_StartQueue);
        m_StartQueue.clear();
        for (auto& ref : queue) {
            Component* c = ref.Get();
            if (!c || c->m_Started || !c->IsActiveAndEnabled()) continue;
            c->m_Started = true;
            c->Start();
        }
    }
}

void Runtime::FrameCalls::Add(Component& c, int Component::*slot) {
    c.*slot = static_cast<int>(items.size());
    items.push_back(&c);
}

void Runtime::FrameCalls::Remove(Component& c, int Component::*slot) {
    if (c.*slot < 0) return;
    items[c.*slot] = nullptr;
    c.*slot = -1;
    ++holes;
}

// Closes the gaps and rewrites the stored indexes: A, null, C becomes A, C, and C's slot goes from
// 2 to 1.
void Runtime::FrameCalls::Compact(int Component::*slot) {
    if (holes == 0) return;
    std::erase(items, nullptr);
    for (size_t i = 0; i < items.size(); ++i) items[i]->*slot = static_cast<int>(i);
    holes = 0;
}

// Both flags begin true, so a component is listed until its first call reaches the empty base
// version, which clears the flag; later enables then skip that list.
void Runtime::RegisterBehaviour(Component& c) {
    if (c.m_HasUpdate) m_Updates.Add(c, &Component::m_UpdateSlot);
    if (c.m_HasLateUpdate) m_LateUpdates.Add(c, &Component::m_LateUpdateSlot);
}

void Runtime::UnregisterBehaviour(Component& c) {
    m_Updates.Remove(c, &Component::m_UpdateSlot);
    m_LateUpdates.Remove(c, &Component::m_LateUpdateSlot);
}

GameObject* Runtime::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = obj.get();
    if (parent) {
        raw->m_Parent = parent;
        parent->m_Children.push_back(std::move(obj));
    } else {
        AdoptAsRoot(std::move(obj));
    }
    return raw;
}

// The scene is the one active at adoption. Only a root's scene id and persistence decide what
// DestroyScene removes.
void Runtime::AdoptAsRoot(std::unique_ptr<GameObject> obj) {
    obj->m_Parent = nullptr;
    obj->m_SceneId = m_ActiveScene;
    m_Roots.push_back(std::move(obj));
}

// Ownership passes to the caller, so dropping the result frees the whole tree. Returns null if the
// owner's list does not hold the object.
std::unique_ptr<GameObject> Runtime::Detach(GameObject& obj) {
    auto& owners = obj.m_Parent ? obj.m_Parent->m_Children : m_Roots;
    auto it = std::find_if(owners.begin(), owners.end(), [&](const auto& p) { return p.get() == &obj; });
    if (it == owners.end()) return nullptr;
    auto owned = std::move(*it);
    owners.erase(it);
    obj.m_Parent = nullptr;
    return owned;
}

void Runtime::Destroy(GameObject* obj) {
    if (obj && !obj->m_Destroying) m_DestroyObjects.push_back(Ref<GameObject>(obj));
}

void Runtime::Destroy(Component* c) {
    if (c && !c->m_Destroying) m_DestroyComponents.push_back(Ref<Component>(c));
}

// The whole tree is marked before any OnDestroy runs, so lookups skip its components and a nested
// DestroyImmediate on any part returns early, leaving the lists DestroyTree walks intact.
void Runtime::MarkDestroying(GameObject& obj) {
    obj.m_Destroying = true;
    for (auto& c : obj.m_Components) c->m_Destroying = true;
    obj.ForgetLookups();
    for (auto& child : obj.m_Children) MarkDestroying(*child);
}

void Runtime::DestroyTree(GameObject& obj) {
    for (auto& c : obj.m_Components) {
        // A component that never awoke gets no OnDestroy, but its routines are stopped either way.
        if (c->m_Awoken) c->OnDestroy();
        m_Scheduler->StopAllOwnedBy(c->GetHandle());
    }
    for (size_t i = 0; i < obj.m_Children.size(); ++i) DestroyTree(*obj.m_Children[i]);
}

void Runtime::DestroyImmediate(GameObject* obj) {
    if (!obj || obj->m_Destroying) return;
    // Deactivation precedes marking, while component lookups on the tree still work.
    if (obj->ActiveInHierarchy()) obj->Activate(false);
    MarkDestroying(*obj);
    DestroyTree(*obj);
    auto owned = Detach(*obj);
    owned.reset();
}

void Runtime::DestroyImmediate(Component* c) {
    if (!c || c->m_Destroying) return;
    // Set before the hooks run, so a repeated call from OnDisable or OnDestroy does nothing.
    c->m_Destroying = true;
    c->gameObject->ForgetLookups();
    if (c->m_EnableCalled) {
        c->m_EnableCalled = false;
        UnregisterBehaviour(*c);
        c->OnDisable();
    }
    if (c->m_Awoken) c->OnDestroy();
    m_Scheduler->StopAllOwnedBy(c->GetHandle());
    GameObject& owner = *c->gameObject;
    auto& list = owner.m_Components;
    // Searched for only after the hooks, which may have changed the list.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
    owner.ForgetLookups();
}

void Runtime::DestroyScene(int id) {
    // Collected first because DestroyImmediate erases from m_Roots, which would upset a loop over
    // it.
    std::vector<Ref<GameObject>> doomed;
    for (auto& root : m_Roots)
        if (root->m_SceneId == id && !root->m_Persistent) doomed.push_back(Ref<GameObject>(root.get()));
    for (auto& r : doomed) DestroyImmediate(r.Get());
}

void Runtime::DontDestroyOnLoad(GameObject* obj) {
    if (obj) obj->Root()->m_Persistent = true;
}

GameObject* Runtime::FindActiveObject(std::string_view name) {
    for (auto& root : m_Roots)
        if (auto* found = root->FindDeep(name, true)) return found;
    return nullptr;
}

// ---- Time and the free calls ------------------------------------------------------------

float Time::DeltaTime() { return Runtime::Current().time.deltaTime; }
float Time::UnscaledDeltaTime() { return Runtime::Current().time.unscaledDeltaTime; }
double Time::Now() { return Runtime::Current().time.time; }
double Time::RealTime() { return Runtime::Current().time.realtimeSinceStartup; }
long Time::FrameCount() { return Runtime::Current().time.frameCount; }
float Time::TimeScale() { return Runtime::Current().time.timeScale; }
// Negative scales become 0, so game time cannot be set to run backwards here.
void Time::SetTimeScale(float scale) { Runtime::Current().time.timeScale = std::max(0.f, scale); }

GameObject* CreateGameObject(std::string name, GameObject* parent) {
    return Runtime::Current().CreateObject(std::move(name), parent);
}
void Destroy(GameObject* obj) { Runtime::Current().Destroy(obj); }
void Destroy(Component* c) { Runtime::Current().Destroy(c); }
void DestroyImmediate(GameObject* obj) { Runtime::Current().DestroyImmediate(obj); }
void DestroyImmediate(Component* c) { Runtime::Current().DestroyImmediate(c); }
void DontDestroyOnLoad(GameObject* obj) { Runtime::Current().DontDestroyOnLoad(obj); }

}  // namespace bf
