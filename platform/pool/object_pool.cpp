/*
 * Lends out copies of prefabs and parks returned ones, switched off under an inactive root, in a
 * free list per prefab name. Spawn reuses a parked copy or instantiates and tags a new one;
 * Despawn uses that tag to find the list to return it to. Delayed returns wait in a separate list
 * that a frame hook checks after the routines.
 */
#include "platform/pool/object_pool.h"

#include <algorithm>

namespace bf {

ObjectPool::ObjectPool() {
    Runtime::Current().AddPhaseHook(FramePhase::AfterRoutines, this, [this] { Update(); });
}

ObjectPool::~ObjectPool() {
    if (Runtime::HasCurrent()) Runtime::Current().RemovePhaseHooks(this);
}

GameObject* ObjectPool::Root() {
    // The reference reads as null once the root is destroyed, so a new root is then made.
    if (!m_Root) {
        GameObject* root = CreateGameObject("ObjectPool");
        root->SetActive(false);
        DontDestroyOnLoad(root);
        m_Root = root;
    }
    return m_Root.Get();
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, Vector3 position, float rotation, GameObject* parent) {
    auto& free = m_Free[prefab.name];
    while (!free.empty()) {
        GameObject* obj = free.back().Get();
        free.pop_back();
        if (!obj) continue;  // destroyed while parked
        obj->GetComponent<PooledObject>()->inPool = false;
        // A parked copy has its own active flag set, so leaving the root would enable it at its
        // old place. Switching it off first delays OnEnable until parent, position and rotation
        // are set.
        obj->SetActive(false);
        obj->transform.SetParent(parent ? &parent->transform : nullptr, false);
        obj->transform.SetPosition(position);
        obj->transform.SetRotation(rotation);
        obj->SetActive(true);
        return obj;
    }
    GameObject* obj = Instantiate(prefab, position, rotation, parent);
    obj->AddComponent<PooledObject>()->prefabName = prefab.name;
    return obj;
}

void ObjectPool::Despawn(GameObject* obj) {
    if (!obj || obj->IsDestroying()) return;
    auto* pooled = obj->GetComponent<PooledObject>();
    if (!pooled) {
        Destroy(obj);
        return;
    }
    // Parking a copy twice would list it twice and hand it to two callers.
    if (pooled->inPool) return;
    pooled->inPool = true;
    obj->SetActive(false);
    obj->transform.SetParent(&Root()->transform, false);
    obj->SetActive(true);  // stays inactive in the hierarchy under the pool root
    m_Free[pooled->prefabName].push_back(Ref<GameObject>(obj));
}

void ObjectPool::Despawn(GameObject* obj, float delay) {
    if (obj) m_Pending.push_back({Ref<GameObject>(obj), Time::Now() + delay});
}

void ObjectPool::Prewarm(const Prefab& prefab, int count) {
    for (int i = 0; i < count; ++i) Despawn(Spawn(prefab, {}, 0));
}

size_t ObjectPool::FreeCount(const std::string& prefabName) const {
    auto it = m_Free.find(prefabName);
    if (it == m_Free.end()) return 0;
    return std::count_if(it->second.begin(), it->second.end(), [](const auto& r) { return static_cast<bool>(r); });
}

void ObjectPool::Update() {
    if (m_Pending.empty()) return;
    const double now = Time::Now();
    std::vector<Pending> due;
    // Due entries leave m_Pending before any Despawn runs, so a callback that queues another
    // delayed return cannot disturb this loop.
    std::erase_if(m_Pending, [&](const Pending& p) {
        if (p.due > now) return false;
        due.push_back(p);
        return true;
    });
    for (auto& p : due) Despawn(p.obj.Get());
}

}  // namespace bf
