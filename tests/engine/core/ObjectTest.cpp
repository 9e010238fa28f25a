/*
 * Covers the Object tree inside a World: transforms through parents, reparenting, active state,
 * lookups and deferred destruction. Local values are what an object stores relative to its parent,
 * and the world values checked here follow from the chain above it. Active state works alike, with
 * an object's own flag combined with those of its ancestors.
 */
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Compares by component with a tolerance, as rotations through sine and cosine leave small
// rounding errors.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Object, WorldTransformComposesParentTranslationRotationAndScale) {
    World world;
    Object* parent = world.CreateObject("Parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 0, 90});
    parent->SetLocalScale({2, 2, 2});
    Object* child = world.CreateObject("Child", parent);
    child->SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1,0,0) becomes (2,0,0), turns to (0,2,0) and moves
    // to (10,2,0).
    ExpectNear(child->Position(), {10, 2, 0});
    child->SetPosition({10, 0, 0});
    // The world position set above is the parent's own origin, so the local position computed back
    // from it is zero.
    ExpectNear(child->LocalPosition(), {0, 0, 0});
    ExpectNear(child->LossyScale(), {2, 2, 2});
}

TEST(Object, ReparentKeepsWorldPlacementOnlyWhenAsked) {
    World world;
    Object* a = world.CreateObject("A");
    a->SetLocalPosition({5, 5, 0});
    a->SetLocalEulerAngles({0, 0, 45});
    Object* item = world.CreateObject("Item");
    item->SetLocalPosition({1, 2, 3});

    // With true the world position stays and the local one is recomputed; with false, further
    // down, the local position is kept and read in the new parent's space.
    item->SetParent(a, true);
    ExpectNear(item->Position(), {1, 2, 3});
    item->SetParent(nullptr, false);
    ExpectNear(item->Position(), item->LocalPosition());
    item->SetParent(a, false);
    ExpectNear(item->Position(), a->TransformPoint(item->LocalPosition()));
}

// Accepting the call would close the loop A, B, C, A and leave the tree without a root. A refused
// call has to leave all three links as they were.
TEST(Object, ParentingUnderOwnChildIsRefused) {
    World world;
    Object* a = world.CreateObject("A");
    Object* b = world.CreateObject("B", a);
    Object* c = world.CreateObject("C", b);
    a->SetParent(c);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(c->Parent(), b);
    EXPECT_EQ(b->Parent(), a);
}

TEST(Object, EulerDegreesRoundTripInZxyOrder) {
    const Vec3 cases[] = {{0, 0, 0},    {30, 0, 0},    {0, 45, 0}, {0, 0, 60},
                          {10, 20, 30}, {350, 180, 5}, {89, 10, 0}};
    for (const Vec3& e : cases) {
        Quat q = QuatFromEulerDegrees(e);
        Quat back = QuatFromEulerDegrees(EulerDegreesFromQuat(q));
        // A quaternion and its negative are the same rotation, hence the absolute value. Angles
        // are not compared directly, since different triples can describe one rotation, such as
        // 350 and -10 degrees.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
    // z applies first, then x, then y, about fixed axes.
    Quat q = QuatFromEulerDegrees({90, 90, 0});
    // x turns (0,1,0) to (0,0,1), then y turns that to (1,0,0). With y first the result would be
    // (0,0,1), so this case tells the two orders apart.
    ExpectNear(q * Vec3(0, 1, 0), glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)) *
                                      (glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)) * Vec3(0, 1, 0)));
}

TEST(Object, ActiveInHierarchyFollowsAncestors) {
    World world;
    Object* root = world.CreateObject("Root");
    Object* mid = world.CreateObject("Mid", root);
    Object* leaf = world.CreateObject("Leaf", mid);
    root->SetActive(false);
    EXPECT_TRUE(leaf->ActiveSelf());
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    mid->SetActive(false);
    root->SetActive(true);
    // Root is on again, but Mid was switched off meanwhile and still blocks the leaf.
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    mid->SetActive(true);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    Object* late = world.CreateObject("Late", mid);
    mid->SetActive(false);
    EXPECT_FALSE(late->ActiveInHierarchy());
}

namespace {
struct Marker : Behaviour {};
// Never attached to an object, so looking it up checks that the search filters by type.
struct Other : Behaviour {};
} // namespace

TEST(Object, LookUpByNameTypeAndPath) {
    World world;
    Object* root = world.CreateObject("Root");
    Object* body = world.CreateObject("Body", root);
    Object* wheel = world.CreateObject("Wheel", body);
    wheel->AddComponent<Marker>();
    // The path starts below the object it is called on, so Root is not part of it.
    EXPECT_EQ(root->FindByPath("Body/Wheel"), wheel);
    EXPECT_EQ(root->FindByPath("Body/Nope"), nullptr);
    EXPECT_EQ(world.FindObject("Wheel"), wheel);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), wheel->GetComponent<Marker>());
    EXPECT_EQ(wheel->GetComponentInParent<Other>(), nullptr);
    EXPECT_NE(world.FindObjectOfType<Marker>(), nullptr);
    body->SetActive(false);
    // Wheel's own flag is still on; an inactive ancestor is enough to hide it from world searches
    // unless inactive objects are asked for.
    EXPECT_EQ(world.FindObject("Wheel"), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(world.FindObjectOfType<Marker>(true), nullptr);
}

TEST(Object, DestroyIsDeferredToTheEndOfTheFrame) {
    World world;
    Object* a = world.CreateObject("A");
    world.CreateObject("Child", a);
    World::Destroy(a);
    // The object still counts as a root until the step ends, yet searches by name stop finding it
    // at once. Its child is not a root, so the count is 1 and not 2.
    EXPECT_EQ(world.BootScene()->RootCount(), 1u);
    EXPECT_EQ(world.FindObject("A"), nullptr);
    world.Step(1.0 / 60);
    EXPECT_EQ(world.BootScene()->RootCount(), 0u);
}
