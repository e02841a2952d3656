/*
 * Keeps the tree of game objects and runs component hooks as parts of it become active or
 * inactive. A parent owns its children, while a transform stores local values and works out world
 * ones by walking up the parents. An object is active only if it and its ancestors all are, so
 * attaching a component, switching an object and changing its parent all lead to the same
 * activation steps. Hooks can change the tree, so those steps check the state again after running
 * one.
 */
#include "platform/runtime/object.h"

#include <algorithm>

#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"

namespace bf {

// ---- Transform --------------------------------------------------------------------------

Transform* Transform::Parent() const {
    return gameObject->m_Parent ? &gameObject->m_Parent->transform : nullptr;
}

// Scales, then turns, then moves the point, and passes it on up to the root. With scale 2,
// rotation 90 and position (10, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (10, 2) in
// the parent's space.
Vector3 Transform::TransformPoint(Vector3 p) const {
    const Vector2 turned = RotateDegrees({p.x * localScale.x, p.y * localScale.y}, localRotation);
    const Vector3 q{turned.x + localPosition.x, turned.y + localPosition.y, p.z * localScale.z + localPosition.z};
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(q) : q;
}

// Undoes TransformPoint in reverse order, the outermost parent first, so (10, 2) in that example
// comes back as (1, 0). An axis scaled to 0 cannot be undone and yields 0 instead of a division by
// zero.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* parent = Parent();
    const Vector3 q = (parent ? parent->InverseTransformPoint(world) : world) - localPosition;
    const Vector2 unturned = RotateDegrees(q.xy(), -localRotation);
    auto div = [](float v, float s) { return s != 0 ? v / s : 0.f; };
    return {div(unturned.x, localScale.x), div(unturned.y, localScale.y), div(q.z, localScale.z)};
}

Vector3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* parent = Parent();
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

float Transform::Rotation() const {
    const Transform* parent = Parent();
    return localRotation + (parent ? parent->Rotation() : 0.f);
}

void Transform::SetRotation(float worldDegrees) {
    const Transform* parent = Parent();
    localRotation = worldDegrees - (parent ? parent->Rotation() : 0.f);
}

Vector3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? Vector3::Scale(parent->LossyScale(), localScale) : localScale;
}

size_t Transform::ChildCount() const { return gameObject->m_Children.size(); }

Transform* Transform::GetChild(size_t index) const {
    return index < gameObject->m_Children.size() ? &gameObject->m_Children[index]->transform : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* newParent = parent ? parent->gameObject : nullptr;
    if (newParent == gameObject->m_Parent) return;
    // Walking up from the new parent must not meet this object, or the tree would become a loop
    // and walks to the root would never end.
    for (GameObject* p = newParent; p; p = p->m_Parent) {
        if (p == gameObject) {
            Log::Error("Cannot parent '{}' under its own descendant", gameObject->name);
            return;
        }
    }
    // World values are read through the old parent, so they must be taken before the object is
    // detached.
    const Vector3 worldPos = Position();
    const float worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    const bool wasActive = gameObject->ActiveInHierarchy();

    Runtime& rt = Runtime::Current();
    auto owned = rt.Detach(*gameObject);
    if (newParent) {
        gameObject->m_Parent = newParent;
        newParent->m_Children.push_back(std::move(owned));
    } else {
        rt.AdoptAsRoot(std::move(owned));
    }
    // Otherwise the local values stay and are read in the new parent's space. Here a world scale
    // of 6 under a parent scale of 2 becomes 3 locally, and an axis the parent scales to 0 keeps
    // the world value.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        auto div = [](float v, float s) { return s != 0 ? v / s : v; };
        localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    const bool isActive = gameObject->ActiveInHierarchy();
    // Runs last, so hooks find the object in its new place, and only if the move changed its
    // effective state.
    if (wasActive != isActive) gameObject->Activate(isActive);
}

int Transform::GetSiblingIndex() const {
    const auto& siblings = gameObject->m_Parent ? gameObject->m_Parent->m_Children : Runtime::Current().Roots();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == gameObject) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    if (!gameObject->m_Parent) return;  // root order is creation order
    auto& siblings = gameObject->m_Parent->m_Children;
    const int from = GetSiblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from < 0 || from == to) return;
    // The target index counts places after the removal: moving A to 2 in A, B, C leaves B, C, and
    // inserting at 2 gives B, C, A.
    auto owned = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(ChildCount() + 1000000)); }

// ---- Component --------------------------------------------------------------------------

Transform& Component::transform() const { return gameObject->transform; }

bool Component::IsActiveAndEnabled() const {
    return m_Enabled && !m_Destroying && gameObject && gameObject->ActiveInHierarchy();
}

// m_EnableCalled pairs the hooks, so OnDisable follows only an OnEnable. On an inactive object
// only the flag changes, for a later activation to act on.
void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    if (!gameObject || !gameObject->ActiveInHierarchy()) return;
    if (enabled) {
        gameObject->ActivateComponent(*this);
    } else if (m_EnableCalled) {
        m_EnableCalled = false;
        Runtime::Current().UnregisterBehaviour(*this);
        OnDisable();
    }
}

Routine Component::StartRoutine(Routine routine) {
    if (auto& s = routine.State(); s && !s->done) {
        Runtime::Current().Scheduler().SetOwner(*s, GetHandle());
        if (!gameObject || !gameObject->ActiveInHierarchy()) {
            Log::Warning("Routine not started: '{}' is inactive", gameObject ? gameObject->name : "?");
            Runtime::Current().Scheduler().Stop(s);
        }
    }
    return routine;
}

void Component::StopRoutine(Routine& routine) { Runtime::Current().Scheduler().Stop(routine.State()); }

void Component::StopAllRoutines() { Runtime::Current().Scheduler().StopAllOwnedBy(GetHandle()); }

// ---- GameObject -------------------------------------------------------------------------

GameObject::GameObject(std::string name_) : name(std::move(name_)) {}

GameObject::~GameObject() {
    // Children first, then components, so that no component outlives its object.
    m_Children.clear();
    m_Components.clear();
    m_Lookups.clear();
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->m_Parent)
        if (!o->m_ActiveSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    const bool was = ActiveInHierarchy();
    m_ActiveSelf = active;
    const bool now = ActiveInHierarchy();
    if (was != now) Activate(now);
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->m_Parent) o = o->m_Parent;
    return o;
}

bool GameObject::Persistent() const {
    const GameObject* o = this;
    while (o->m_Parent) o = o->m_Parent;
    return o->m_Persistent;
}

int GameObject::SceneId() const {
    const GameObject* o = this;
    while (o->m_Parent) o = o->m_Parent;
    return o->m_SceneId;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.gameObject = this;
    m_Components.push_back(std::move(c));
    ForgetLookups();
    if (ActiveInHierarchy()) ActivateComponent(ref);
}

// Awake runs once, even for a disabled component. It may destroy the component or switch the
// object off, hence the checks after it. m_EnableCalled is set before OnEnable so that a nested
// activation cannot call the hook twice.
void GameObject::ActivateComponent(Component& c) {
    if (!c.m_Awoken) {
        c.m_Awoken = true;
        c.Awake();
    }
    if (c.m_Destroying || m_Destroying || !ActiveInHierarchy()) return;
    if (c.m_Enabled && !c.m_EnableCalled) {
        c.m_EnableCalled = true;
        Runtime& rt = Runtime::Current();
        rt.RegisterBehaviour(c);
        c.OnEnable();
        // A Ref reads as null if the component dies while queued.
        if (!c.m_Started) rt.m_StartQueue.push_back(Ref<Component>(&c));
    }
}

void GameObject::Activate(bool becameActive) {
    // Index loops: a hook may add components or children while we walk.
    Ref<GameObject> self(this);
    for (size_t i = 0; i < m_Components.size(); ++i) {
        Component& c = *m_Components[i];
        if (becameActive) {
            if (!ActiveInHierarchy()) return;  // a hook deactivated us again
            ActivateComponent(c);
        } else if (c.m_EnableCalled) {
            c.m_EnableCalled = false;
            Runtime::Current().UnregisterBehaviour(c);
            c.OnDisable();
        }
        // self reads as null once a hook has destroyed this object; going on would touch freed
        // members.
        if (!self) return;
    }
    if (!becameActive) {
        for (auto& c : m_Components) Runtime::Current().Scheduler().StopAllOwnedBy(c->GetHandle());
    }
    for (size_t i = 0; i < m_Children.size(); ++i) {
        GameObject& child = *m_Children[i];
        // A child that is itself switched off was inactive before and stays so, and its whole
        // branch is skipped.
        if (child.m_ActiveSelf) child.Activate(becameActive);
        if (!self) return;
    }
}

// Follows a path such as Panel/Button below this object. If the first child named Panel has no
// Button, later children of that name are tried.
GameObject* GameObject::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& child : m_Children) {
        if (child->name != head) continue;
        if (slash == std::string_view::npos) return child.get();
        if (auto* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// Searches depth first, this object included. activeOnly skips whole branches that are switched
// off but does not look at ancestors. An object being destroyed is not returned, though its
// children are still searched.
GameObject* GameObject::FindDeep(std::string_view wanted, bool activeOnly) {
    if (activeOnly && !m_ActiveSelf) return nullptr;
    if (name == wanted && !m_Destroying) return this;
    for (auto& child : m_Children)
        if (auto* found = child->FindDeep(wanted, activeOnly)) return found;
    return nullptr;
}

}  // namespace bf
