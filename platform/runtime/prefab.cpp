/*
 * Keeps prefabs by name in one process-wide map and turns one into an object tree, which its
 * builder fills while the root is inactive.
 */
#include "platform/runtime/prefab.h"

#include <map>

#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"

namespace bf {
namespace {
std::map<std::string, Prefab, std::less<>>& Registry() {
    static std::map<std::string, Prefab, std::less<>> registry;
    return registry;
}
}  // namespace

void Prefabs::Register(Prefab prefab) {
    std::string name = prefab.name;
    // Registering a name again replaces the prefab in place, so a pointer Find returned earlier
    // then shows the new one.
    Registry()[name] = std::move(prefab);
}

const Prefab* Prefabs::Find(std::string_view name) {
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        Log::Error("Prefab not found: {}", name);
        return nullptr;
    }
    return &it->second;
}

void Prefabs::Clear() { Registry().clear(); }

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
    GameObject* obj = CreateGameObject(prefab.name, parent);
    obj->SetActive(false);
    if (prefab.build) prefab.build(*obj);
    obj->SetActive(prefab.active);
    return obj;
}

GameObject* Instantiate(const Prefab& prefab, Vector3 position, float rotation, GameObject* parent) {
    GameObject* obj = CreateGameObject(prefab.name, parent);
    obj->SetActive(false);
    if (prefab.build) prefab.build(*obj);
    // The pose is set after the builder, overriding any pose it gave the root, and before
    // activation, so Awake already sees it.
    obj->transform.SetPosition(position);
    obj->transform.SetRotation(rotation);
    obj->SetActive(prefab.active);
    return obj;
}

}  // namespace bf
