// 2D colliders. An enabled collider on an active object is seen by ray casts and by the pointer,
// on its object's layer. Shapes follow the object's transform (position, rotation, scale).
#pragma once

#include "platform/physics/affine2d.h"
#include "platform/runtime/runtime.h"

namespace bf {

class Collider2D : public Component {
public:
    Vector2 offset;

    virtual bool OverlapPoint(Vector2 world) const = 0;
    // Entry distance of the segment origin + dir * [0, maxDistance] (dir normalised), or false.
    virtual bool IntersectRay(Vector2 origin, Vector2 dir, float maxDistance, float& distance) const = 0;
    // Axis-aligned world bounds.
    virtual Rect WorldBounds() const = 0;
    Vector2 WorldCenter() const;
    // Registration order among the enabled colliders; later ones are newer.
    unsigned long Sequence() const { return m_Sequence; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    unsigned long m_Sequence = 0;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1, 1};

    bool OverlapPoint(Vector2 world) const override;
    bool IntersectRay(Vector2 origin, Vector2 dir, float maxDistance, float& distance) const override;
    Rect WorldBounds() const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

    // The circle stays round: its world radius uses the larger of the two scale axes.
    float WorldRadius() const;
    bool OverlapPoint(Vector2 world) const override;
    bool IntersectRay(Vector2 origin, Vector2 dir, float maxDistance, float& distance) const override;
    Rect WorldBounds() const override;
};

}  // namespace bf
