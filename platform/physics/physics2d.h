// Ray casts and point queries against the enabled 2D colliders of the current runtime.
#pragma once

#include <limits>
#include <vector>

#include "platform/physics/collider2d.h"
#include "platform/physics/layers.h"

namespace bf {

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

// The enabled colliders of one runtime.
class PhysicsWorld : public RuntimeService {
public:
    void Add(Collider2D& c);
    void Remove(Collider2D& c);
    const std::vector<Collider2D*>& Colliders() const { return m_Colliders; }
    unsigned long NextSequence() { return ++m_Sequence; }

private:
    std::vector<Collider2D*> m_Colliders;
    unsigned long m_Sequence = 0;
};

struct Physics2D {
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider of the mask along the ray; a zero direction or distance tests the
    // origin point alone. Ties go to the lower z, then to the collider enabled first.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                int layerMask = Layers::kDefaultMask);
    // Every hit, nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                                int layerMask = Layers::kDefaultMask);
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = Layers::kDefaultMask);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = Layers::kDefaultMask);
};

}  // namespace bf
