/*
 * Spawns copies of a prefab, gives them back and checks that the pool hands out the same object
 * again, enabled anew at the new position. Copies live in the active scene, so a scene's end can
 * take them from the pool.
 */
#include <gtest/gtest.h>

#include "platform/pool/object_pool.h"

namespace bf {
namespace {

struct Burst : Component {
    static inline int enables = 0;
    void OnEnable() override { ++enables; }
};

TEST(ObjectPool, GivenBackCopiesAreReusedAndReplayTheirEnable) {
    Runtime runtime;
    // The counter is static and would carry over from earlier runs.
    Burst::enables = 0;
    Prefab fx{"Fx", [](GameObject& root) { root.AddComponent<Burst>(); }};
    GameObject* a = Pool::Spawn(fx, {1, 2});
    EXPECT_EQ(Burst::enables, 1);
    Pool::Despawn(a);
    EXPECT_FALSE(a->ActiveInHierarchy());
    GameObject* b = Pool::Spawn(fx, {3, 4});
    EXPECT_EQ(a, b);
    EXPECT_EQ(Burst::enables, 2);
    EXPECT_TRUE(b->ActiveInHierarchy());
    EXPECT_EQ(b->transform.Position(), (Vector3{3, 4}));
}

TEST(ObjectPool, DelayedGiveBackAndObjectsLostWithTheirScene) {
    Runtime runtime;
    Prefab fx{"Fx", [](GameObject&) {}};
    runtime.SetActiveScene(runtime.NewSceneId());
    GameObject* a = Pool::Spawn(fx, {});
    // Due at 0.5: still active at 0.4, back in the pool by 0.6.
    Pool::Despawn(a, 0.5f);
    runtime.Advance(0.4);
    EXPECT_TRUE(a->ActiveInHierarchy());
    runtime.Advance(0.2);
    EXPECT_EQ(runtime.Service<ObjectPool>().FreeCount("Fx"), 1u);
    GameObject* b = Pool::Spawn(fx, {});
    runtime.DestroyScene(runtime.ActiveScene());  // b lived in the scene
    // The one copy died with its scene, so the pool has to build another and not return a dead
    // pointer.
    GameObject* c = Pool::Spawn(fx, {});
    EXPECT_NE(c, nullptr);
    EXPECT_TRUE(c->ActiveInHierarchy());
    (void)b;
}

}  // namespace
}  // namespace bf
