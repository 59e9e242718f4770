/*
 * Checks the world's rays, sphere casts and overlap queries against distances, normals and
 * collider sets worked out by hand. The helpers place one collider on a new object and return it,
 * so a test can compare hits by identity. Most tests never step the world: new, switched-off and
 * re-enabled colliders show up in queries at once, whereas a moved object needs syncTransforms or
 * a frame first. Filters by layer and by trigger, buffer limits and colliders attached to a body
 * are covered as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace wb;
using wb::test::PhysicsScene;

namespace {

SphereCollider& sphereAt(PhysicsScene& s, const glm::vec3& p, float radius = 0.5f, int layer = 0) {
    GameObject& g = s.scene.createObject("sphere");
    g.transform().setPosition(p);
    g.setLayer(layer);
    auto& c = g.addComponent<SphereCollider>();
    c.setRadius(radius);
    return c;
}

// The size is given in full edge lengths, while the overlapBox calls in these tests take half
// extents: a size of 1 centred at x = -3 has its faces at -3.5 and -2.5.
BoxCollider& boxAt(PhysicsScene& s, const glm::vec3& p, const glm::vec3& size, bool trigger = false,
                   int layer = 0) {
    GameObject& g = s.scene.createObject("box");
    g.transform().setPosition(p);
    g.setLayer(layer);
    auto& c = g.addComponent<BoxCollider>();
    c.setSize(size);
    c.setIsTrigger(trigger);
    return c;
}

MeshCollider& meshOf(PhysicsScene& s, const test::TriMesh& m, const char* name) {
    auto& c = s.scene.createObject(name).addComponent<MeshCollider>();
    EXPECT_TRUE(c.setMesh(m.vertices, m.indices));
    return c;
}

// Looks for this very collider by address. Converting to const Collider* first lets boxes, spheres
// and meshes be searched in the same list.
template <class T>
bool has(const std::vector<Collider*>& v, const T& c) {
    return std::find(v.begin(), v.end(), static_cast<const Collider*>(&c)) != v.end();
}

}  // namespace

TEST(PhysicsQueries, RayHitsUnitSphereAtTheRightDistanceAndNormal) {
    PhysicsScene s;
    sphereAt(s, {0, 0, 0}, 1.0f);
    struct Case {
        glm::vec3 origin, dir;
        float maxDistance;
        bool hits;
        float distance;
        glm::vec3 normal;
    };
    // At height 0.5 the ray meets the unit sphere at x = -sqrt(0.75), about -0.866, so from x = -5
    // it travels about 4.134.
    const float offsetHit = 5.0f - std::sqrt(1.0f - 0.25f);
    const Case cases[] = {
        {{-5, 0, 0}, {1, 0, 0}, 100, true, 4.0f, {-1, 0, 0}},
        {{0, 7, 0}, {0, -3, 0}, PhysicsWorld::kInfinity, true, 6.0f, {0, 1, 0}},  // direction need not be
                                                                                  // unit
        {{-5, 0.5f, 0}, {1, 0, 0}, 100, true, offsetHit, {-std::sqrt(0.75f), 0.5f, 0}},
        {{-5, 1.2f, 0}, {1, 0, 0}, 100, false, 0, {}},  // passes above
        {{-5, 0, 0}, {1, 0, 0}, 3.9f, false, 0, {}},    // stops short
        {{-5, 0, 0}, {-1, 0, 0}, 100, false, 0, {}},    // points away
        {{-5, 0, 0}, {0, 0, 0}, 100, false, 0, {}},     // no direction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "origin " << c.origin.x << "," << c.origin.y << " max " << c.maxDistance);
        RaycastHit hit;
        ASSERT_EQ(s.world.raycast(c.origin, c.dir, hit, c.maxDistance), c.hits);
        if (!c.hits) continue;
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        // The direction is normalised here because hit distances are in world units: with
        // direction (0,-3,0) from y = 7 the distance is 6, not 2.
        EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.dir) * c.distance)), 0.0f, 2e-3f);
        // A dot product of 1 with a unit vector checks the direction and, together with it, a
        // sensible length of the reported normal.
        EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.0f, 1e-3f);
        EXPECT_EQ(hit.triangleIndex, -1);
        EXPECT_EQ(hit.rigidbody, nullptr);
        EXPECT_EQ(hit.gameObject()->name(), "sphere");
    }
}

TEST(PhysicsQueries, CollidersFollowTheirObjectsScaleAndPlacement) {
    PhysicsScene s;
    SphereCollider& sphere = sphereAt(s, {0, 0, 10}, 0.5f);
    sphere.setCenter({0, 1, 0});
    sphere.transform().setLocalScale({2, 2, 2});  // radius 1, centre lifted to y = 2
    RaycastHit hit;
    // The collider's centre and its object's scale were changed after creation, and the first
    // query already uses both without a step. The surface is at x = -1, 4 units from the start.
    ASSERT_TRUE(s.world.raycast({-5, 2, 10}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 2e-3f);
    // Moving an object moves its collider at the next step, or when transforms are synced.
    sphere.transform().setPosition({0, 0, 20});
    // Still a hit at the old place z = 10: a move made after that first query isn't picked up
    // until the sync below.
    EXPECT_TRUE(s.world.raycast({-5, 2, 10}, {1, 0, 0}, hit));
    s.world.syncTransforms();
    EXPECT_FALSE(s.world.raycast({-5, 2, 10}, {1, 0, 0}, hit));
    ASSERT_TRUE(s.world.raycast({-5, 2, 20}, {1, 0, 0}, hit));
    ColliderBounds b = sphere.bounds();
    EXPECT_NEAR(b.center.y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-4f);
    // Closest point from outside lands on the surface; from inside it is the point itself.
    EXPECT_NEAR(glm::length(sphere.closestPoint({0, 2, 25}) - glm::vec3(0, 2, 21)), 0.0f, 1e-3f);
    // The point is 0.2 from the centre and well within the radius of 1, so it comes back unchanged
    // and can be compared exactly.
    EXPECT_EQ(sphere.closestPoint({0, 2.2f, 20}), glm::vec3(0, 2.2f, 20));
}

TEST(PhysicsQueries, MasksAndTheTriggerSwitchFilterHits) {
    PhysicsScene s;
    SphereCollider& solid = sphereAt(s, {0, 0, 0}, 1.0f, 3);
    BoxCollider& trigger = boxAt(s, {-3, 0, 0}, {1, 1, 1}, true, 4);
    struct Case {
        std::uint32_t mask;
        QueryTriggerInteraction q;
        bool globalHitsTriggers;
        const Collider* expected;
    };
    // The trigger stands in front of the solid sphere on the ray, so whether triggers count
    // decides which is hit. An explicit Collide or Ignore overrides the global switch, and the
    // mask applies as well: layer 4 holds just the trigger, so ignoring triggers there leaves
    // nothing.
    const Case cases[] = {
        {kAllLayers, QueryTriggerInteraction::UseGlobal, true, &trigger},
        {kAllLayers, QueryTriggerInteraction::UseGlobal, false, &solid},
        {kAllLayers, QueryTriggerInteraction::Collide, false, &trigger},
        {kAllLayers, QueryTriggerInteraction::Ignore, true, &solid},
        {1u << 3, QueryTriggerInteraction::Collide, true, &solid},
        {1u << 4, QueryTriggerInteraction::Ignore, true, nullptr},
        {1u << 5, QueryTriggerInteraction::Collide, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " q " << static_cast<int>(c.q));
        // The switch belongs to the world and lasts from case to case, so it is set every time.
        s.world.setQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit;
        bool got = s.world.raycast({-10, 0, 0}, {1, 0, 0}, hit, 100, c.mask, c.q);
        EXPECT_EQ(got ? hit.collider : nullptr, c.expected);
        // The box covers x from -3.5 to 0.5 and so reaches both colliders. The trigger must be
        // listed in exactly the cases where the ray reported it.
        auto overlaps =
            s.world.overlapBox({-1.5f, 0, 0}, {2, 0.5f, 0.5f}, glm::quat(1, 0, 0, 0), c.mask, c.q);
        EXPECT_EQ(has(overlaps, trigger), c.expected == &trigger);
    }
    s.world.setQueriesHitTriggers(true);
    auto all = s.world.raycastAll({-10, 0, 0}, {1, 0, 0}, 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, &trigger);
    EXPECT_EQ(all[1].collider, &solid);
    // From x = -10 the trigger's face at -3.5 is 6.5 away and the sphere's surface at -1 is 9
    // away, so the list runs from near to far.
    EXPECT_NEAR(all[0].distance, 6.5f, 2e-3f);
    EXPECT_NEAR(all[1].distance, 9.0f, 2e-3f);
    RaycastHit buffer[1];
    EXPECT_EQ(s.world.raycastNonAlloc({-10, 0, 0}, {1, 0, 0}, buffer, 1, 100), 1);
    EXPECT_EQ(buffer[0].collider, &trigger) << "the nearest hits fill a short buffer";
}

TEST(PhysicsQueries, OverlapsAreExactAgainstMeshesAndSkipIgnoredTriggers) {
    PhysicsScene s;
    MeshCollider& floorA = meshOf(s, test::quad(4, 0, 0, 0), "floorA");
    MeshCollider& floorB = meshOf(s, test::quad(4, 0, 5, 0), "floorB");
    MeshCollider& high = meshOf(s, test::quad(4, 3, 0, 0), "high");
    // A hollow cube around the query: its box contains the query but no triangle is touched.
    MeshCollider& shell = meshOf(s, test::cube(6, {0, 0.5f, 0}), "shell");
    BoxCollider& trigger = boxAt(s, {0, 0.5f, 0}, {1, 1, 1}, true);
    // A tilted plank that would be caught by its bounding box but not by its triangles.
    GameObject& plankObj = s.scene.createObject("plank");
    plankObj.transform().setPosition({0, 1.2f, 1.2f});
    plankObj.transform().setEulerAngles({45, 0, 0});
    auto& plank = plankObj.addComponent<BoxCollider>();
    plank.setSize({3, 0.05f, 1.5f});

    // The query spans y from -0.3 to 0.7, which contains floorA's plane. The plank's bounding box
    // dips into it, but the plank itself slopes past the upper edge about half a unit away.
    auto found = s.world.overlapBox({0, 0.2f, 0}, {1, 0.5f, 1}, glm::quat(1, 0, 0, 0), kAllLayers,
                                    QueryTriggerInteraction::Ignore);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_TRUE(has(found, floorA));
    EXPECT_FALSE(has(found, floorB));
    EXPECT_FALSE(has(found, high));
    EXPECT_FALSE(has(found, shell));
    EXPECT_FALSE(has(found, trigger));
    EXPECT_FALSE(has(found, plank));

    found = s.world.overlapBox({0, 0.2f, 0}, {1, 0.5f, 1}, glm::quat(1, 0, 0, 0), kAllLayers,
                               QueryTriggerInteraction::Collide);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(has(found, trigger));

    // Turned 45° about Y, a long thin box reaches floorB's corner region only when oriented.
    glm::quat turn = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    // The gap between the floors runs from x = 2 to 3. Unturned, the box fills just 2.4 to 2.6.
    // Turned, its half length of 2 reaches 1.41 to either side, from 1.09 to 3.91, and touches
    // both.
    auto turned =
        s.world.overlapBox({2.5f, 0, 0}, {0.1f, 0.1f, 2}, turn, kAllLayers, QueryTriggerInteraction::Ignore);
    EXPECT_TRUE(has(turned, floorA));
    EXPECT_TRUE(has(turned, floorB));

    auto spheres = s.world.overlapSphere({5, 0.3f, 0}, 0.5f);
    EXPECT_EQ(spheres, std::vector<Collider*>{&floorB});
    // The end points are the centres of the round caps: the lower cap ends at y = 0.05, just above
    // floorA, and the upper one at 3.05, just through the plane at y = 3.
    auto capsules = s.world.overlapCapsule({0, 0.5f, 0}, {0, 2.6f, 0}, 0.45f, kAllLayers,
                                           QueryTriggerInteraction::Ignore);
    EXPECT_TRUE(has(capsules, high));
    EXPECT_FALSE(has(capsules, floorA));

    Collider* buffer[8];
    EXPECT_EQ(s.world.overlapSphereNonAlloc({2.5f, 0, 0}, 1.0f, buffer, 8), 2);
    // With one slot the result is 1 although two floors are touched: the return value counts the
    // entries written.
    EXPECT_EQ(s.world.overlapSphereNonAlloc({2.5f, 0, 0}, 1.0f, buffer, 1), 1);
    EXPECT_EQ(s.world.overlapBoxNonAlloc({0, 3, 0}, {0.5f, 0.5f, 0.5f}, buffer, 8), 1);
    EXPECT_EQ(buffer[0], &high);
}

TEST(PhysicsQueries, MeshRaysReportTrianglesAndSphereCastsStopAtTheSurface) {
    PhysicsScene s;
    MeshCollider& floor = meshOf(s, test::quad(4), "floor");
    RaycastHit hit;
    ASSERT_TRUE(s.world.raycast({1, 5, 0.5f}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_EQ(hit.collider, &floor);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // Triangle 0 is (−x,−z)(+x,+z)(+x,−z): the half with x > z.
    EXPECT_EQ(hit.triangleIndex, 0);
    // Here x is smaller than z, which is the other half of the quad.
    ASSERT_TRUE(s.world.raycast({-1, 5, 0.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.triangleIndex, 1);
    ASSERT_TRUE(s.world.raycast({-1, -5, 0.5f}, {0, 1, 0}, hit)) << "mesh colliders are two-sided";
    // The normal faces the side the ray came from, so from below it points down.
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f);

    ASSERT_TRUE(s.world.sphereCast({0, 5, 0}, 0.5f, {0, -1, 0}, hit));
    // The distance is how far the sphere's centre travels: from y = 5 to 0.5 is 4.5, while the
    // reported point lies on the floor.
    EXPECT_NEAR(hit.distance, 4.5f, 2e-2f);
    EXPECT_NEAR(hit.point.y, 0.0f, 2e-2f);
    EXPECT_EQ(hit.collider, &floor);
    // The quad ends at x = 2 and the sphere reaches down to 2.5, so it passes the edge.
    EXPECT_FALSE(s.world.sphereCast({3, 5, 0}, 0.5f, {0, -1, 0}, hit));
    EXPECT_NEAR(glm::length(floor.closestPoint({1, 2, 1}) - glm::vec3(1, 0, 1)), 0.0f, 1e-3f);
}

TEST(PhysicsQueries, SwitchedOffCollidersAreNotFound) {
    PhysicsScene s;
    SphereCollider& sphere = sphereAt(s, {0, 0, 0}, 1.0f);
    BoxCollider& box = boxAt(s, {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(s.world.raycast({-5, 0, 0}, {1, 0, 0}, hit));
    sphere.gameObject().setActive(false);
    // No frame has run since the object was switched off, so queries must respect the change
    // immediately.
    EXPECT_FALSE(s.world.raycast({-5, 0, 0}, {1, 0, 0}, hit));
    EXPECT_TRUE(s.world.overlapSphere({0, 0, 0}, 2).empty());
    sphere.gameObject().setActive(true);
    EXPECT_TRUE(s.world.raycast({-5, 0, 0}, {1, 0, 0}, hit));

    // Switches the component and leaves its object active, unlike the sphere above. A disabled
    // collider reports empty bounds.
    box.setEnabled(false);
    EXPECT_FALSE(s.world.raycast({-5, 0, 5}, {1, 0, 0}, hit));
    EXPECT_EQ(box.bounds().extents, glm::vec3(0.0f));
    box.setEnabled(true);
    EXPECT_TRUE(s.world.raycast({-5, 0, 5}, {1, 0, 0}, hit));

    // Destroyed at the end of the frame; gone from queries after it.
    box.gameObject().destroy();
    s.frames(1);
    EXPECT_FALSE(s.world.raycast({-5, 0, 5}, {1, 0, 0}, hit));
    // The sphere was switched back on and the box is destroyed, leaving one.
    EXPECT_EQ(s.world.colliderCount(), 1);
}

TEST(PhysicsQueries, ChildCollidersOfABodyAreReportedWithTheBody) {
    PhysicsScene s;
    s.world.setGravity({0, 0, 0});
    GameObject& root = s.scene.createObject("ship");
    // The body is added before there is any collider, so the child's box and the root's capsule
    // must both join it as they arrive.
    auto& rb = root.addComponent<Rigidbody>();
    GameObject& wing = s.scene.createObject("wing", &root.transform());
    wing.transform().setLocalPosition({0, 0, 3});
    wing.setLayer(7);
    auto& wingBox = wing.addComponent<BoxCollider>();
    auto& hull = root.addComponent<CapsuleCollider>();
    hull.setDirection(CapsuleCollider::Direction::X);
    RaycastHit hit;
    ASSERT_TRUE(s.world.raycast({0, 5, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &wingBox);
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_NEAR(hit.distance, 4.5f, 2e-3f);
    // Lying along X, the capsule still has its full radius at x = 0.3, so its top is at y = 0.5
    // and the ray travels 4.5.
    ASSERT_TRUE(s.world.raycast({0.3f, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &hull);
    EXPECT_NEAR(hit.distance, 4.5f, 2e-3f);
    EXPECT_FALSE(s.world.raycast({0, 5, 3}, {0, -1, 0}, hit, 100, ~(1u << 7)))
        << "the child's own layer filters it";
    EXPECT_EQ(wingBox.attachedRigidbody(), &rb);
    EXPECT_EQ(rb.shapeColliders().size(), 2u);

    // The child's placement inside the body follows its object.
    wing.transform().setLocalPosition({0, 0, -3});
    // A step carries the child's new local position into the body's shape, after which the wing is
    // found at z = -3.
    s.frames(1);
    ASSERT_TRUE(s.world.raycast({0, 5, -3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &wingBox);
}
