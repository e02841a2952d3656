// Objects, components and transforms. A GameObject owns its components and its children;
// the runtime owns the root objects. Lifecycle hooks follow activation through the hierarchy:
// Awake once (when first active), OnEnable/OnDisable with activation, Start before the first
// Update, OnDestroy when destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/runtime/handle.h"
#include "platform/runtime/math.h"
#include "platform/runtime/routine.h"

namespace bf {

class GameObject;
class Runtime;

// Position, rotation (degrees about the screen axis) and scale relative to the parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject(&owner) {}

    GameObject* const gameObject;

    Vector3 localPosition;
    float localRotation = 0;  // degrees, counter-clockwise
    Vector3 localScale = Vector3::One();

    Transform* Parent() const;
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    Vector3 LossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    size_t ChildCount() const;
    Transform* GetChild(size_t index) const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject = nullptr;
    Transform& transform() const;

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Routines owned by this component stop when its object is deactivated or it is destroyed.
    Routine StartRoutine(Routine routine);
    void StopRoutine(Routine& routine);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base's empty Update and LateUpdate tell the runtime the component has none, so it is
    // left out of those calls from then on (most components draw or hold data and never update).
    virtual void Update() { m_HasUpdate = false; }
    virtual void LateUpdate() { m_HasLateUpdate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Runtime;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_EnableCalled = false;
    bool m_Started = false;
    bool m_Destroying = false;
    bool m_HasUpdate = true;
    bool m_HasLateUpdate = true;
    int m_UpdateSlot = -1;  // index in the runtime's Update list while enabled
    int m_LateUpdateSlot = -1;
};

class GameObject : public Object {
public:
    explicit GameObject(std::string name);
    ~GameObject() override;

    std::string name;
    int layer = 0;
    Transform transform{*this};

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Kept across full screen loads.
    bool Persistent() const;
    int SceneId() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* c = owned.get();
        Attach(std::move(owned));
        return c;
    }

    // The first live component that is a T. Answers (misses too) are remembered per type until
    // the object's components change, so a lookup made every frame costs a short scan, not a
    // dynamic_cast of every component.
    template <class T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (const auto& [key, found] : m_Lookups)
            if (key == type) return static_cast<T*>(found);
        T* found = nullptr;
        for (auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroying) {
                found = t;
                break;
            }
        m_Lookups.emplace_back(type, static_cast<void*>(found));
        return found;
    }

    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : m_Children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroying) out.push_back(t);
        for (auto& child : m_Children) child->GetComponentsInChildren(out, includeInactive);
    }

    // A descendant by name, or a path of names separated by '/'.
    GameObject* Find(std::string_view path) const;
    // The first descendant (depth first, this object included) with the name.
    GameObject* FindDeep(std::string_view name, bool activeOnly) ;

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return m_Children; }
    GameObject* Parent() const { return m_Parent; }
    GameObject* Root();
    bool IsDestroying() const { return m_Destroying; }

private:
    friend class Transform;
    friend class Component;
    friend class Runtime;
    void Attach(std::unique_ptr<Component> c);
    // The components changed (one added, removed or marked for destruction).
    void ForgetLookups() { m_Lookups.clear(); }
    void Activate(bool becameActive);
    void ActivateComponent(Component& c);

    bool m_ActiveSelf = true;
    bool m_Destroying = false;
    bool m_Persistent = false;
    int m_SceneId = 0;
    GameObject* m_Parent = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
    std::vector<std::unique_ptr<GameObject>> m_Children;
    mutable std::vector<std::pair<const std::type_info*, void*>> m_Lookups;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject->GetComponent<T>();
}

}  // namespace bf
