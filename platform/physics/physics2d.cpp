/*
 * Runs ray and point queries over the colliders registered in the current runtime's PhysicsWorld.
 * All four queries go through RaycastAll, which filters by layer, tests each shape and sorts the
 * hits, so they agree on which collider comes first. The world holds plain pointers, so a collider
 * has to be removed before it dies.
 */
#include "platform/physics/physics2d.h"

#include <algorithm>

namespace bf {

void PhysicsWorld::Add(Collider2D& c) {
    if (std::find(m_Colliders.begin(), m_Colliders.end(), &c) == m_Colliders.end()) m_Colliders.push_back(&c);
}

void PhysicsWorld::Remove(Collider2D& c) { std::erase(m_Colliders, &c); }

namespace {

bool InMask(const Collider2D& c, int mask) { return (Layers::Mask(c.gameObject->layer) & mask) != 0; }

void SortHits(std::vector<RaycastHit2D>& hits) {
    // Point tests give every hit distance 0, so there z and then the enable order decide.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        const float za = a.collider->transform().Position().z, zb = b.collider->transform().Position().z;
        if (za != zb) return za < zb;
        return a.collider->Sequence() < b.collider->Sequence();
    });
}

}  // namespace

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> hits;
    if (!Runtime::HasCurrent()) return hits;
    const float len = direction.Length();
    // A NaN distance also falls back to the point test, while an infinite one stays a real ray.
    const bool pointTest = len < 1e-9f || distance <= 0 || std::isnan(distance);
    // The shapes need a unit direction for t to be a distance: direction (0, 5) becomes (0, 1).
    const Vector2 dir = pointTest ? Vector2{} : direction / len;
    for (Collider2D* c : Runtime::Current().Service<PhysicsWorld>().Colliders()) {
        if (!InMask(*c, layerMask)) continue;
        if (pointTest) {
            if (c->OverlapPoint(origin)) hits.push_back({c, origin, 0});
            continue;
        }
        float t = 0;
        if (c->IntersectRay(origin, dir, distance, t)) hits.push_back({c, origin + dir * t, t});
    }
    SortHits(hits);
    return hits;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto hits = RaycastAll(origin, direction, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider2D*> out;
    // The zero direction and distance select the point test.
    for (auto& h : RaycastAll(point, {}, 0, layerMask)) out.push_back(h.collider);
    return out;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    return Raycast(point, {}, 0, layerMask).collider;
}

}  // namespace bf
