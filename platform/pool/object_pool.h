// The object pool: copies of a prefab are taken and given back instead of made and destroyed,
// so effects that fire often (clear bursts, flying diamonds) cost nothing once warmed up.
// A given-back copy waits, inactive, under the pool's persistent root; taking it re-activates
// it, so its OnEnable runs again (an effect replays from there).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/prefab.h"
#include "platform/runtime/runtime.h"

namespace bf {

// Marks a pooled copy with the prefab it came from.
struct PooledObject : Component {
    std::string prefabName;
    bool inPool = false;
};

class ObjectPool : public RuntimeService {
public:
    ObjectPool();
    ~ObjectPool() override;

    GameObject* Spawn(const Prefab& prefab, Vector3 position, float rotation, GameObject* parent = nullptr);
    // Gives the copy back; an object that did not come from the pool is destroyed instead.
    void Despawn(GameObject* obj);
    // Gives it back after `delay` seconds of game time.
    void Despawn(GameObject* obj, float delay);
    // Makes `count` copies ahead of time.
    void Prewarm(const Prefab& prefab, int count);

    size_t FreeCount(const std::string& prefabName) const;

private:
    void Update();
    GameObject* Root();

    Ref<GameObject> m_Root;
    std::map<std::string, std::vector<Ref<GameObject>>, std::less<>> m_Free;
    struct Pending {
        Ref<GameObject> obj;
        double due;
    };
    std::vector<Pending> m_Pending;
};

// The calls game code makes, on the current runtime's pool.
struct Pool {
    static GameObject* Spawn(const Prefab& prefab, Vector3 position, float rotation = 0, GameObject* parent = nullptr) {
        return Runtime::Current().Service<ObjectPool>().Spawn(prefab, position, rotation, parent);
    }
    static void Despawn(GameObject* obj) { Runtime::Current().Service<ObjectPool>().Despawn(obj); }
    static void Despawn(GameObject* obj, float delay) { Runtime::Current().Service<ObjectPool>().Despawn(obj, delay); }
};

}  // namespace bf
