/*
 * Places box and circle colliders in a fresh Runtime and asks Physics2D about points and rays. No
 * step is run between a change and a query, so queries must see the current transform, active
 * state and enabled state at once. Layer masks limit which colliders are considered.
 */
#include <gtest/gtest.h>

#include "platform/physics/physics2d.h"

namespace bf {
namespace {

class PhysicsTest : public ::testing::Test {
protected:
    Runtime runtime;

    GameObject* Box(const char* name, Vector3 pos, int layer, Vector2 size = {1, 1}) {
        GameObject* o = CreateGameObject(name);
        o->layer = layer;
        o->transform.localPosition = pos;
        o->AddComponent<BoxCollider2D>()->size = size;
        return o;
    }
};

TEST_F(PhysicsTest, PointCastFindsOnlyTheMaskedLayer) {
    GameObject* cell = Box("cell", {0, 0}, Layers::Board);
    Box("piece", {0, 0}, Layers::Piece);
    // A zero direction and distance turn the ray into a point test. The unit box reaches 0.5 from
    // its centre, so x = 0.2 is inside and x = 0.6 is not.
    const auto hit = Physics2D::Raycast({0.2f, 0.3f}, {0, 0}, 0, Layers::Mask(Layers::Board));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject, cell);
    EXPECT_FALSE(Physics2D::Raycast({0.6f, 0}, {0, 0}, 0, Layers::Mask(Layers::Board)));
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}, Layers::kAll).size(), 2u);
    EXPECT_EQ(Layers::GetMask({"Board", "Piece"}), Layers::Mask(Layers::Board) | Layers::Mask(Layers::Piece));
}

TEST_F(PhysicsTest, ShapesFollowTheTransform) {
    struct Case {
        Vector2 point;
        bool inside;
    };
    // A 2 x 1 box stretched 2 along its x and turned 90 degrees: |x| <= 0.5, |y| <= 2 around (5, 5).
    GameObject* o = Box("turned", {5, 5}, 0, {2, 1});
    o->transform.localRotation = 90;
    o->transform.localScale = {2, 1, 1};
    for (const Case& c : {Case{{5.4f, 5}, true}, Case{{5, 6.9f}, true}, Case{{5.6f, 5}, false}, Case{{5, 7.1f}, false}})
        EXPECT_EQ(Physics2D::OverlapPoint(c.point, Layers::kAll) != nullptr, c.inside) << c.point.x << "," << c.point.y;

    GameObject* ball = CreateGameObject("ball");
    ball->transform.localPosition = {-5, 0, 0};
    ball->transform.localScale = {1, 3, 1};
    // A circle stays a circle under uneven scale and takes the largest factor: 0.5 * 3 = 1.5, so
    // its left edge is at x = -6.5, between the two points tested.
    ball->AddComponent<CircleCollider2D>()->radius = 0.5f;  // world radius 1.5
    EXPECT_TRUE(Physics2D::OverlapPoint({-6.4f, 0}, Layers::kAll));
    EXPECT_FALSE(Physics2D::OverlapPoint({-6.6f, 0}, Layers::kAll));
}

TEST_F(PhysicsTest, RayReturnsNearestWithinDistance) {
    // The far box is created first, so an answer in creation order would fail.
    Box("far", {10, 0}, 0);
    Box("near", {4, 0}, 0);
    GameObject* ball = CreateGameObject("ball");
    ball->transform.localPosition = {0, 3, 0};
    ball->AddComponent<CircleCollider2D>()->radius = 1;

    auto hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject->name, "near");
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 3.5f, 1e-4f);
    // The near box begins at 4 - 0.5 = 3.5, just beyond this reach.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 3.4f));
    auto all = Physics2D::RaycastAll({0, 0}, {2, 0}, 100);
    ASSERT_EQ(all.size(), 2u);
    // RaycastAll sorts its hits by distance, nearest first.
    EXPECT_EQ(all[1].collider->gameObject->name, "far");

    hit = Physics2D::Raycast({0, 0}, {0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject, ball);
    // The circle's centre is at y = 3 with radius 1, so the ray enters it at y = 2.
    EXPECT_NEAR(hit.distance, 2, 1e-4f);
}

TEST_F(PhysicsTest, DisabledAndInactiveCollidersAreNotHit) {
    GameObject* a = Box("a", {0, 0}, 0);
    // Two ways to be left out: the component is disabled here, the whole object is inactive below.
    // Since a stays disabled, later hits can come from b alone.
    a->GetComponent<BoxCollider2D>()->SetEnabled(false);
    GameObject* b = Box("b", {0, 0}, 0);
    b->SetActive(false);
    EXPECT_FALSE(Physics2D::OverlapPoint({0, 0}));
    b->SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0})->gameObject, b);
    DestroyImmediate(b);
    EXPECT_FALSE(Physics2D::OverlapPoint({0, 0}));
}

}  // namespace
}  // namespace bf
