/*
 * Checks the object runtime from the outside: callback order, destruction at once or at the end of
 * the frame, component lookup, parented transforms, prefabs and singletons. Probe components
 * append their tag and callback name to one shared list, and the fixture empties that list before
 * each test. A test builds objects while the fixture's Runtime is alive, moves time by hand with
 * Step, then compares the list or the handles it kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/prefab.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/singleton.h"

namespace bf {
namespace {

// Filled in call order by all probes together, so one comparison shows both which callbacks ran
// and how those of different objects interleave.
std::vector<std::string> g_Events;

struct Probe : Component {
    std::string tag;
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    void Awake() override { g_Events.push_back(tag + ".Awake"); }
    void OnEnable() override { g_Events.push_back(tag + ".OnEnable"); }
    void Start() override { g_Events.push_back(tag + ".Start"); }
    void Update() override { g_Events.push_back(tag + ".Update"); }
    void OnDisable() override { g_Events.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_Events.push_back(tag + ".OnDestroy"); }
};

class ObjectTest : public ::testing::Test {
protected:
    // The list is global and outlives the fixture, so events of an earlier test would otherwise be
    // compared too.
    void SetUp() override { g_Events.clear(); }
    Runtime runtime;
};

// The first step yields Start and Update. Switching off and on again yields only OnDisable and
// OnEnable, and the second step only Update, because Awake and Start run once in a component's
// life.
TEST_F(ObjectTest, LifecycleOrder) {
    GameObject* go = CreateGameObject("a");
    go->AddComponent<Probe>("a");
    runtime.Step(0.016f);
    go->SetActive(false);
    go->SetActive(true);
    runtime.Step(0.016f);
    DestroyImmediate(go);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.OnDisable",
                                                  "a.OnEnable", "a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(ObjectTest, InactiveParentDefersAwakeUntilActivated) {
    GameObject* parent = CreateGameObject("parent");
    parent->SetActive(false);
    GameObject* child = CreateGameObject("child", parent);
    child->AddComponent<Probe>("c");
    // The child's own flag was never switched off; the inactive parent alone holds its callbacks
    // back.
    EXPECT_TRUE(g_Events.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(ObjectTest, DestroyWaitsForTheEndOfTheFrameAndRefsReadNullAfter) {
    GameObject* go = CreateGameObject("a");
    Probe* p = go->AddComponent<Probe>("a");
    Ref<GameObject> ref(go);
    Ref<Probe> pref(p);
    Destroy(go);
    EXPECT_TRUE(ref);  // still there during the frame
    // The queued destruction is carried out as this step ends, and the handle to the component
    // turns null together with the one to its object.
    runtime.Step(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(pref);
    EXPECT_EQ(g_Events.back(), "a.OnDestroy");
    // A new object may take the freed slot; the old handle must still read as null.
    GameObject* again = CreateGameObject("b");
    EXPECT_FALSE(ref);
    EXPECT_NE(ref.Get(), again);
}

TEST_F(ObjectTest, EndOfFrameDestructionHappensAfterUpdatesOfThatFrame) {
    struct Killer : Component {
        GameObject* victim = nullptr;
        void Update() override {
            g_Events.push_back("killer.Update");
            Destroy(victim);
        }
    };
    GameObject* victim = CreateGameObject("victim");
    victim->AddComponent<Probe>("v");
    CreateGameObject("killer")->AddComponent<Killer>()->victim = victim;
    // Step only once here: victim is a raw pointer, and a second Update would hand Destroy an
    // object that is already gone.
    runtime.Step(0.016f);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"v.Awake", "v.OnEnable", "v.Start", "v.Update", "killer.Update",
                                                  "v.OnDisable", "v.OnDestroy"}));
}

struct Base : Component {};
// Lets a lookup by Base be answered by a subclass, not just by the exact type.
struct Derived : Base {};
// The results are static because the component itself is gone when the test reads them. The asked
// flag proves the callback ran; without it a null seen would pass even if OnDestroy was never
// called.
struct LookupOnDestroy : Component {
    static inline bool asked = false;
    static inline Probe* seen = nullptr;
    void OnDestroy() override { asked = true, seen = gameObject->GetComponent<Probe>(); }
};

// Lookups are remembered per type; every change of the components must show in the next answer.
TEST_F(ObjectTest, ComponentLookupsFollowAddsAndDestruction) {
    GameObject* go = CreateGameObject("a");
    EXPECT_EQ(go->GetComponent<Base>(), nullptr);  // a miss, remembered
    Derived* d = go->AddComponent<Derived>();
    // Adding a Derived must also drop the miss remembered for Base.
    EXPECT_EQ(go->GetComponent<Base>(), d);
    EXPECT_EQ(go->GetComponent<Derived>(), d);
    Probe* p = go->AddComponent<Probe>("p");
    EXPECT_EQ(go->GetComponent<Base>(), d);
    DestroyImmediate(d);
    EXPECT_EQ(go->GetComponent<Base>(), nullptr);
    EXPECT_EQ(go->GetComponent<Probe>(), p);
    Destroy(p);  // gone at the end of the frame
    runtime.Step(0.016f);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    Base* b = go->AddComponent<Base>();
    EXPECT_EQ(go->GetComponent<Base>(), b);
    GameObject* doomed = CreateGameObject("b");
    doomed->AddComponent<Probe>("q");
    // Makes the lookup remember a hit first, so that a stale answer would show up in OnDestroy
    // below.
    EXPECT_NE(doomed->GetComponent<Probe>(), nullptr);
    doomed->AddComponent<LookupOnDestroy>();
    DestroyImmediate(doomed);  // its components are no longer found while it goes
    EXPECT_TRUE(LookupOnDestroy::asked);
    EXPECT_EQ(LookupOnDestroy::seen, nullptr);
}

TEST_F(ObjectTest, WorldTransformThroughParents) {
    GameObject* parent = CreateGameObject("parent");
    parent->transform.localPosition = {10, 0};
    parent->transform.localRotation = 90;
    parent->transform.localScale = {2, 2, 1};
    GameObject* child = CreateGameObject("child", parent);
    child->transform.localPosition = {1, 0};
    // The parent's scale turns (1, 0) into (2, 0), its rotation of 90 degrees turns that into (0,
    // 2), and its position moves it to (10, 2).
    const Vector3 p = child->transform.Position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    // Detaching keeps the place in the world, so the local values take over what the parent
    // contributed: y becomes 2 and the rotation 90.
    child->transform.SetParent(nullptr);
    EXPECT_NEAR(child->transform.localPosition.y, 2, 1e-4);
    EXPECT_NEAR(child->transform.Rotation(), 90, 1e-4);
}

TEST_F(ObjectTest, PrefabIsBuiltWholeBeforeAwake) {
    struct Reader : Component {
        int seen = -1;
        void Awake() override { seen = static_cast<int>(gameObject->Children().size()); }
    };
    // Reader is added before the parts, so it can count 2 children only if Awake waits until the
    // whole builder has run. A seen of -1 would mean Awake never ran.
    Prefab prefab{"Thing", [](GameObject& root) {
                      root.AddComponent<Reader>();
                      CreateGameObject("part", &root);
                      CreateGameObject("part", &root);
                  }};
    GameObject* a = Instantiate(prefab, {1, 2}, 0);
    GameObject* b = Instantiate(prefab);
    EXPECT_EQ(a->GetComponent<Reader>()->seen, 2);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform.Position(), (Vector3{1, 2}));
}

struct Service : Singleton<Service> {
    void Awake() override { ClaimInstance(); }
};

TEST_F(ObjectTest, FirstSingletonWinsAndSurvivesSceneLoads) {
    // The objects are made while a new scene is active, so destroying that scene below would take
    // the first one along if it were not kept across scenes.
    runtime.SetActiveScene(runtime.NewSceneId());
    GameObject* first = CreateGameObject("first");
    first->AddComponent<Service>();
    GameObject* second = CreateGameObject("second");
    second->AddComponent<Service>();
    Ref<GameObject> secondRef(second);
    runtime.Step(0.016f);
    EXPECT_EQ(Service::instance->gameObject, first);
    // The loser's whole object is gone by the end of the frame, not just its Service component.
    EXPECT_FALSE(secondRef);
    runtime.DestroyScene(runtime.ActiveScene());
    EXPECT_EQ(Service::instance->gameObject, first);
    DestroyImmediate(first);
    // The static pointer must be cleared with its holder, or it would point at a destroyed
    // component.
    EXPECT_EQ(Service::instance, nullptr);
}

}  // namespace
}  // namespace bf
