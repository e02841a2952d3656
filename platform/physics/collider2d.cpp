/*
 * Answers point, ray and bounds queries for box and circle colliders, which join the runtime's
 * PhysicsWorld when enabled and leave it when disabled. The box carries a query into its local
 * space through the inverse of its transform, so rotation and shear need no special cases; the
 * circle is tested in world space. Nothing derived from the transform is cached, so a move counts
 * from the next query on.
 */
#include "platform/physics/collider2d.h"

#include <algorithm>

#include "platform/physics/physics2d.h"

namespace bf {
namespace {

// Entry parameter of the ray p + d t, t in [0, tMax], into the box |x| <= h.x, |y| <= h.y.
bool SlabEntry(Vector2 p, Vector2 d, Vector2 h, float tMax, float& out) {
    // t0..t1 is the stretch of the ray inside the slabs tested so far; once it is empty the ray
    // misses. From p (-3, 0) along d (1, 0) into h (1, 1), x gives 2..4, so the entry is 2. A
    // start inside the box gives 0.
    float t0 = 0, t1 = tMax;
    const float pc[2] = {p.x, p.y}, dc[2] = {d.x, d.y}, hc[2] = {h.x, h.y};
    for (int i = 0; i < 2; ++i) {
        // A ray parallel to this slab never crosses its sides, so the start alone decides, and the
        // division by zero is avoided.
        if (std::fabs(dc[i]) < 1e-12f) {
            if (pc[i] < -hc[i] || pc[i] > hc[i]) return false;
            continue;
        }
        float a = (-hc[i] - pc[i]) / dc[i], b = (hc[i] - pc[i]) / dc[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    out = t0;
    return true;
}

Rect BoundsOf(const Vector2* pts, int n) {
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, pts[i].x);
        x1 = std::max(x1, pts[i].x);
        y0 = std::min(y0, pts[i].y);
        y1 = std::max(y1, pts[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void Collider2D::OnEnable() {
    auto& world = Runtime::Current().Service<PhysicsWorld>();
    // A fresh number on each enable makes a re-enabled collider the newest again.
    m_Sequence = world.NextSequence();
    world.Add(*this);
}

void Collider2D::OnDisable() { Runtime::Current().Service<PhysicsWorld>().Remove(*this); }

Vector2 Collider2D::WorldCenter() const { return transform().TransformPoint(offset).xy(); }

bool BoxCollider2D::OverlapPoint(Vector2 world) const {
    const Affine2D m = Affine2D::FromTransform(transform());
    if (!m.Invertible()) return false;
    const Vector2 p = m.Inverse().Apply(world) - offset;
    return std::fabs(p.x) <= size.x * 0.5f && std::fabs(p.y) <= size.y * 0.5f;
}

bool BoxCollider2D::IntersectRay(Vector2 origin, Vector2 dir, float maxDistance, float& distance) const {
    const Affine2D m = Affine2D::FromTransform(transform());
    if (!m.Invertible()) return false;
    const Affine2D inv = m.Inverse();
    // The mapped direction must stay unnormalised so that t remains a world distance: at scale 2,
    // one world unit is 0.5 local units.
    return SlabEntry(inv.Apply(origin) - offset, inv.ApplyVector(dir), size * 0.5f, maxDistance, distance);
}

Rect BoxCollider2D::WorldBounds() const {
    const Affine2D m = Affine2D::FromTransform(transform());
    const Vector2 h = size * 0.5f;
    const Vector2 pts[4] = {m.Apply(offset + Vector2{-h.x, -h.y}), m.Apply(offset + Vector2{h.x, -h.y}),
                            m.Apply(offset + Vector2{h.x, h.y}), m.Apply(offset + Vector2{-h.x, h.y})};
    return BoundsOf(pts, 4);
}

float CircleCollider2D::WorldRadius() const {
    const Vector3 s = transform().LossyScale();
    return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::OverlapPoint(Vector2 world) const {
    const float r = WorldRadius();
    return Vector2::Distance(world, WorldCenter()) <= r;
}

bool CircleCollider2D::IntersectRay(Vector2 origin, Vector2 dir, float maxDistance, float& distance) const {
    const Vector2 c = WorldCenter();
    const float r = WorldRadius();
    const Vector2 f = origin - c;
    const float cc = f.x * f.x + f.y * f.y - r * r;
    if (cc <= 0) {  // starts inside
        distance = 0;
        return true;
    }
    // With dir of unit length the hits solve t² + 2bt + cc = 0. From 5 left of a unit circle
    // heading right, b is -5, cc 24, disc 1 and t 4. Outside the circle, a positive b means the
    // ray is heading away.
    const float b = f.x * dir.x + f.y * dir.y;
    const float disc = b * b - cc;
    if (b > 0 || disc < 0) return false;
    const float t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    distance = std::max(0.f, t);
    return true;
}

Rect CircleCollider2D::WorldBounds() const {
    const Vector2 c = WorldCenter();
    const float r = WorldRadius();
    return {c.x - r, c.y - r, 2 * r, 2 * r};
}

}  // namespace bf
