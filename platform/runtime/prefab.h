// Prefabs: named builders that make a fresh object tree. The tree is built inactive and
// activated once whole, so Awake and OnEnable see every field and child the builder set.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/object.h"

namespace bf {

struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;
    bool active = true;  // whether the copy starts active

    explicit operator bool() const { return static_cast<bool>(build); }
};

class Prefabs {
public:
    static void Register(Prefab prefab);
    // The prefab registered under the name, or null (an error line names it).
    static const Prefab* Find(std::string_view name);
    static void Clear();
};

GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Vector3 position, float rotation, GameObject* parent = nullptr);

}  // namespace bf
