// The scene runtime: root objects, the frame order, time, routines and destruction.
// One runtime is current at a time (the app's, or a test's); engine calls reach it through
// `Runtime::Current()`.
#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/callback_list.h"
#include "platform/runtime/object.h"
#include "platform/runtime/routine.h"

namespace bf {

struct TimeState {
    double time = 0;                  // game seconds since start (scaled)
    double realtimeSinceStartup = 0;  // real seconds since start
    float deltaTime = 0;              // game seconds of this frame
    float unscaledDeltaTime = 0;      // real seconds of this frame
    float timeScale = 1;
    long frameCount = 0;
};

// Read access to the current runtime's clock, as game code expects it.
struct Time {
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double Now();          // game time
    static double RealTime();     // real time since start
    static long FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);
};

enum class FramePhase { Input, AfterRoutines, Draw };

// A per-runtime engine system (tweens, pools, input). Made on first use, destroyed with the
// runtime after its objects.
struct RuntimeService {
    virtual ~RuntimeService() = default;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    TimeState time;
    RoutineScheduler& Scheduler() { return *m_Scheduler; }

    // One frame of `realDelta` real seconds: input, Update, routines, after-routine systems
    // (tweens), LateUpdate, draw, end-of-frame routines, destruction.
    void Step(float realDelta);
    // Deterministic frames on the virtual clock: round(seconds * fps) frames of 1/fps each, or
    // fewer when `stopWhen` (asked before each frame) says so. False when it stopped them.
    bool Advance(double seconds, int fps = 60, const std::function<bool()>& stopWhen = {});

    template <class T>
    T& Service() {
        for (auto& [type, service] : m_Services)
            if (type == std::type_index(typeid(T))) return static_cast<T&>(*service);
        auto made = std::make_unique<T>();
        T& ref = *made;
        m_Services.emplace_back(std::type_index(typeid(T)), std::move(made));
        return ref;
    }

    // Engine systems (input routing, tweens, drawing) hook into the frame here.
    void AddPhaseHook(FramePhase phase, const void* owner, std::function<void()> hook);
    void RemovePhaseHooks(const void* owner);

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    void Destroy(GameObject* obj);
    void Destroy(Component* c);
    void DestroyImmediate(GameObject* obj);
    void DestroyImmediate(Component* c);

    // Scenes: roots made while a scene is active belong to it; a full load removes the old one.
    int ActiveScene() const { return m_ActiveScene; }
    void SetActiveScene(int id) { m_ActiveScene = id; }
    int NewSceneId() { return ++m_LastSceneId; }
    void DestroyScene(int id);
    void DontDestroyOnLoad(GameObject* obj);

    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return m_Roots; }
    // The first active object with the name, depth first over the roots in order.
    GameObject* FindActiveObject(std::string_view name);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void RegisterBehaviour(Component& c);
    void UnregisterBehaviour(Component& c);
    void RunStarts();
    void RunHooks(FramePhase phase);
    void DestroyTree(GameObject& obj);
    void MarkDestroying(GameObject& obj);
    std::unique_ptr<GameObject> Detach(GameObject& obj);
    void AdoptAsRoot(std::unique_ptr<GameObject> obj);

    struct PhaseHook {
        FramePhase phase;
        const void* owner;
        std::function<void()> hook;
    };

    std::unique_ptr<RoutineScheduler> m_Scheduler;
    std::vector<std::pair<std::type_index, std::unique_ptr<RuntimeService>>> m_Services;
    std::vector<std::unique_ptr<GameObject>> m_Roots;
    // The enabled components that have an Update (a LateUpdate); holes are null until compaction.
    struct FrameCalls {
        std::vector<Component*> items;
        size_t holes = 0;
        void Add(Component& c, int Component::*slot);
        void Remove(Component& c, int Component::*slot);
        void Compact(int Component::*slot);
    };
    FrameCalls m_Updates;
    FrameCalls m_LateUpdates;
    std::vector<Ref<Component>> m_StartQueue;
    std::vector<Ref<GameObject>> m_DestroyObjects;
    std::vector<Ref<Component>> m_DestroyComponents;
    std::vector<PhaseHook> m_Hooks;
    int m_ActiveScene = 0;
    int m_LastSceneId = 0;
    bool m_TearingDown = false;
    Runtime* m_Previous = nullptr;
};

// Engine calls on the current runtime, as game code writes them.
GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
void Destroy(GameObject* obj);
void Destroy(Component* c);
void DestroyImmediate(GameObject* obj);
void DestroyImmediate(Component* c);
void DontDestroyOnLoad(GameObject* obj);

}  // namespace bf
