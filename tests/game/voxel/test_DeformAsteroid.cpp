/*
 * Checks that a hit dents an asteroid's mesh around the contact point, that the rebuilt mesh
 * reaches both renderer and collider, and that the rock drifts by itself. RockScene builds a rock
 * away from the origin, turned and scaled, so that confusing local with world space gives wrong
 * numbers. Most tests call onCollisionEnter with a handmade contact and read the rock's vertex
 * copy; the last one throws a real ball through the physics. The starting mesh is shared with the
 * fixture and must stay unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "game/voxel/DeformAsteroid.h"
#include "tests/support/FrameStep.h"

namespace {

constexpr float kRadius = 3.0f;
constexpr float kScale = 1.5f;
const glm::vec3 kAt(10.0f, -2.0f, 4.0f);
const glm::quat kTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));

// Holds its own pointer to the starting mesh, so tests can compare against it after the renderer
// has moved on to the rock's mesh. World gravity is zero, so only the rock's own drift or a given
// velocity moves things.
struct RockScene {
    wb::LogCapture quiet;
    wb::Scene scene{"deform-test"};
    std::shared_ptr<wb::Mesh> start = wb::MeshShapes::icosphere(kRadius, 2);

    RockScene() {
        wb::Time::reset();
        wb::Time::setFixedDeltaTime(0.02f);
        scene.system<wb::PhysicsWorld>().setGravity(glm::vec3(0.0f));
    }
    ~RockScene() { wb::Time::reset(); }

    // A scaled, turned icosphere rock with a renderer and a collider on its own object, as the scene
    // recipe builds it: holder and collider first, the rock last.
    DeformAsteroid& rock(bool withCollider = true) {
        wb::GameObject& o = scene.createObject("Rock");
        o.transform().setPosition(kAt);
        o.transform().setRotation(kTurn);
        o.transform().setLocalScale(glm::vec3(kScale));
        o.addComponent<wb::MeshRenderer>(start, std::make_shared<wb::Material>(nullptr));
        if (withCollider)
            o.addComponent<wb::MeshCollider>().setMesh(start->vertices(), start->allTriangles());
        // Added last because the rock picks up the renderer, collider and starting vertices when
        // it is created; anything added afterwards could be missed.
        return o.addComponent<DeformAsteroid>();
    }

    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) {
            wbtest::stepFrame(scene, dt);
        }
    }
};

// Where a vertex of the rock's own space lies in the world, worked out apart from the transform.
glm::vec3 world(const glm::vec3& local) {
    // Scale first, then turn, then move. The local point (3, 0, 0) becomes (4.5, 0, 0), turns to
    // (0, 0, -4.5) and lands at (10, -2, -0.5).
    return kAt + kTurn * (local * kScale);
}

// Carries a single contact point and no other object or velocity, so a dent made with it depends
// on the place of the hit alone.
wb::Collision hitAt(const glm::vec3& point) {
    wb::Collision c;
    wb::ContactPoint p;
    p.point = point;
    c.contacts.push_back(p);
    return c;
}

}  // namespace

TEST(DeformAsteroidTest, DentFractionFallsFromAFifthAtTheContactToNothingAtTwoUnits) {
    struct Case {
        float d, fraction;
    };
    // The fraction is (2 - d) x 0.1, held at 0 from two units on: d = 0.5 gives 0.15. NaN must
    // also give 0, or one bad distance would spoil a vertex for good.
    for (const Case& c :
         {Case{0.0f, 0.2f}, Case{0.5f, 0.15f}, Case{1.0f, 0.1f}, Case{1.9f, 0.01f}, Case{2.0f, 0.0f},
          Case{3.5f, 0.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
        EXPECT_NEAR(DeformAsteroid::DentFraction(c.d), c.fraction, 1e-6f) << c.d;
}

TEST(DeformAsteroidTest, CreationKeepsTheStartingMeshAndMakesAnEmptyOneOfItsOwn) {
    RockScene s;
    DeformAsteroid& rock = s.rock();
    EXPECT_EQ(rock._verts, s.start->vertices());
    EXPECT_EQ(rock._triangles, s.start->allTriangles());
    EXPECT_EQ(rock._vertcount, s.start->vertexCount());
    ASSERT_NE(rock._mesh, nullptr);
    // The rock must own a separate mesh, since denting a shared one would change every object
    // drawn with it.
    EXPECT_NE(rock._mesh, s.start);
    EXPECT_EQ(rock._mesh->vertexCount(), 0);
    EXPECT_TRUE(rock._meshFilter);
    EXPECT_TRUE(rock._meshCollider);
    // The fixture adds no rigidbody, so this reference stays empty and later code has to cope with
    // that.
    EXPECT_FALSE(rock._rb);
    EXPECT_EQ(rock._meshFilter->mesh(), s.start);  // still drawn with what it started with
}

TEST(DeformAsteroidTest, AHitPullsOnlyTheNearVerticesTowardsTheCentreByTheirFraction) {
    RockScene s;
    DeformAsteroid& rock = s.rock();
    const std::vector<glm::vec3> before = rock._verts;
    // The first icosahedron corner, exactly on the surface; a second contact point must be ignored.
    const glm::vec3 p = world(before[0]);
    wb::Collision hit = hitAt(p);
    // The second point lies on the opposite side of the rock. If it were used as well, vertices
    // there would move and fail the exact comparison below.
    hit.contacts.push_back(hitAt(world(-before[0])).contacts.front());
    rock.onCollisionEnter(hit);

    int moved = 0, kept = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Distance is measured in world units, so at scale 1.5 the reach of 2 covers only about
        // 1.33 units of the rock's own space.
        const float d = glm::distance(world(before[i]), p);
        const glm::vec3& now = rock._verts[i];
        if (d < 2.0f) {
            ++moved;
            const float f = std::clamp((2.0f - d) * 0.1f, 0.0f, 1.0f);
            // Each vertex is scaled towards the local origin, so only its length changes: at the
            // contact point 3 becomes 3 x 0.8 = 2.4.
            EXPECT_NEAR(glm::length(now), kRadius * (1.0f - f), 1e-4f) << i;
            EXPECT_NEAR(glm::dot(glm::normalize(now), glm::normalize(before[i])), 1.0f, 1e-5f) << i;
        } else {
            ++kept;
            EXPECT_EQ(now, before[i]) << i;
        }
    }
    EXPECT_GT(moved, 1);
    EXPECT_GT(kept, moved);
    EXPECT_NEAR(glm::length(rock._verts[0]), 0.8f * kRadius, 1e-4f);  // the most a single hit takes

    // A second hit at the same world point dents the already dented rock further.
    const float again = glm::distance(world(rock._verts[0]), p);
    // The first dent moved the vertex 0.6 locally, or 0.9 in the world, away from the hit point.
    // The second hit therefore takes (2 - 0.9) x 0.1 = 0.11, and 2.4 shrinks to about 2.14.
    rock.onCollisionEnter(hitAt(p));
    EXPECT_NEAR(glm::length(rock._verts[0]), 0.8f * kRadius * (1.0f - (2.0f - again) * 0.1f), 1e-4f);
}

TEST(DeformAsteroidTest, TheRebuiltMeshGoesToTheHolderAndTheCollider) {
    RockScene s;
    DeformAsteroid& rock = s.rock();
    rock.onCollisionEnter(hitAt(world(rock._verts[0])));

    const wb::Mesh& mesh = *rock._mesh;
    EXPECT_EQ(rock._meshFilter->mesh(), rock._mesh);
    EXPECT_NEAR(glm::length(s.start->vertices()[0]), kRadius, 1e-5f);  // the starting mesh is never touched
    EXPECT_EQ(mesh.vertices(), rock._verts);
    // Only positions and normals change; triangles, colours and texture coordinates are carried
    // over, as vertex order and count stay the same.
    EXPECT_EQ(mesh.allTriangles(), s.start->allTriangles());
    EXPECT_EQ(mesh.colors(), s.start->colors());
    EXPECT_EQ(mesh.uvs(), s.start->uvs());
    ASSERT_EQ(mesh.normals().size(), rock._verts.size());
    for (const glm::vec3& n : mesh.normals())
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    EXPECT_NE(mesh.normals()[0], s.start->normals()[0]);  // the dent's floor faces differently now
    // The collider must receive the dented vertices too, or later contacts would be found on the
    // old, undented surface.
    EXPECT_EQ(rock._meshCollider->vertices(), rock._verts);
    EXPECT_EQ(rock._meshCollider->indices(), s.start->allTriangles());
}

TEST(DeformAsteroidTest, ContactsWithNoPointOrRocksWithNothingToDentChangeNothing) {
    RockScene s;
    DeformAsteroid& rock = s.rock();
    const std::vector<glm::vec3> before = rock._verts;
    // With no contact there is no place to dent, so the rock must leave before rebuilding; the
    // renderer still shows the starting mesh.
    rock.onCollisionEnter(wb::Collision{});
    EXPECT_EQ(rock._verts, before);
    EXPECT_EQ(rock._meshFilter->mesh(), s.start);

    wb::GameObject& bare = s.scene.createObject("Bare");
    // A renderer without a mesh gives zero vertices, and a hit must not put an empty mesh in its
    // place.
    bare.addComponent<wb::MeshRenderer>();
    DeformAsteroid& empty = bare.addComponent<DeformAsteroid>();
    empty.onCollisionEnter(hitAt(glm::vec3(0.0f)));
    EXPECT_EQ(empty._vertcount, 0);
    EXPECT_EQ(empty._meshFilter->mesh(), nullptr);
}

TEST(DeformAsteroidTest, RocksTooBigForSixteenBitIndicesStillRebuild) {
    RockScene s;
    auto big = std::make_shared<wb::Mesh>();
    big->setIndexFormat(wb::IndexFormat::UInt32);
    // The bulk of the vertices sit about 5.1 units from the coming hit, out of reach. Index 69999
    // is above 65535, the largest a 16-bit index can hold, so the rebuilt mesh must also use
    // 32-bit indices.
    std::vector<glm::vec3> v(70000, glm::vec3(5.0f, 0.0f, 0.0f));
    v[69999] = glm::vec3(0.0f, 1.0f, 0.0f);
    v[1] = glm::vec3(0.0f, 0.0f, 1.0f);
    big->setVertices(v);
    big->setTriangles({0, 1, 69999});
    wb::GameObject& o = s.scene.createObject("Big");
    // This object stays at the origin, unturned and unscaled, so local and world points agree and
    // the struck vertex goes from 1 to 0.8. It also has no collider, which the rebuild must allow.
    o.addComponent<wb::MeshRenderer>(big, nullptr);
    DeformAsteroid& rock = o.addComponent<DeformAsteroid>();
    rock.onCollisionEnter(hitAt(glm::vec3(0.0f, 1.0f, 0.0f)));
    EXPECT_EQ(rock._mesh->vertexCount(), 70000);
    EXPECT_EQ(rock._mesh->allTriangles(), big->allTriangles());
    EXPECT_NEAR(rock._mesh->vertices()[69999].y, 0.8f, 1e-6f);
}

TEST(DeformAsteroidTest, ItDriftsAlongWorldForwardWhateverWayItFaces) {
    RockScene s;
    DeformAsteroid& rock = s.rock();
    // 50 frames of 0.02 s are one second. The rock is turned a quarter about y, so drifting along
    // its own forward would show in x instead of z.
    s.frames(50);
    const glm::vec3 drift = rock.transform().position() - kAt;
    EXPECT_NEAR(drift.x, 0.0f, 1e-4f);
    EXPECT_NEAR(drift.y, 0.0f, 1e-4f);
    EXPECT_NEAR(drift.z, 1.0f, 1e-3f);  // one unit per second of game time
}

TEST(DeformAsteroidTest, ABallThrownAtItDentsItWhereItStrikes) {
    RockScene s;
    DeformAsteroid& rock = s.rock();
    const std::vector<glm::vec3> before = rock._verts;
    // A ball coming straight down onto the rock's top.
    wb::GameObject& ball = s.scene.createObject("Ball");
    // The ball's centre starts 3 units above the surface and its radius is 0.5, leaving a gap of
    // 2.5. At 20 units a second it arrives after about 0.125 s, well within the 0.4 s stepped
    // below.
    ball.transform().setPosition(kAt + glm::vec3(0.0f, kRadius * kScale + 3.0f, 0.0f));
    ball.addComponent<wb::SphereCollider>().setRadius(0.5f);
    auto& rb = ball.addComponent<wb::Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity(glm::vec3(0.0f, -20.0f, 0.0f));
    s.frames(20);

    // The renderer holds the rock's own mesh only after a dent, so this confirms that physics
    // delivered the collision before the vertices are examined.
    ASSERT_EQ(rock._meshFilter->mesh(), rock._mesh);
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (rock._verts[i] == before[i]) continue;
        ++moved;
        // Local height can be used directly because the rock is turned about the y axis only,
        // which leaves up and down unchanged.
        EXPECT_GT(before[i].y, 0.0f) << i;  // only the top, where the ball struck, gives way
    }
    EXPECT_GT(moved, 0);
    EXPECT_EQ(rock._meshCollider->vertices(), rock._verts);
}
