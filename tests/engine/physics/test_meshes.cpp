#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletOwned.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace wb;
using wb::test::PhysicsScene;

namespace {

MeshCollider& meshObject(PhysicsScene& s, const test::TriMesh& m, const char* name) {
    auto& c = s.scene.createObject(name).addComponent<MeshCollider>();
    EXPECT_TRUE(c.setMesh(m.vertices, m.indices));
    return c;
}

Rigidbody& ballAt(PhysicsScene& s, const glm::vec3& p) {
    GameObject& g = s.scene.createObject("ball");
    g.transform().setPosition(p);
    g.addComponent<SphereCollider>();
    return g.addComponent<Rigidbody>();
}

}  // namespace

TEST(PhysicsMeshes, ReplacingAChunkMeshAThousandTimesLeaksNothingAndDisturbsNoOtherBody) {
    PhysicsScene s;
    meshObject(s, test::quad(10, 0, 0, 20), "floor");
    Rigidbody& resting = ballAt(s, {0, 0.5f, 20});
    MeshCollider& chunk = meshObject(s, test::spherePatch(22, 10.0f), "chunk");
    s.frames(120);
    ASSERT_TRUE(resting.isSleeping());
    const glm::vec3 restAt = resting.position();
    const BulletLiveCounts before = bulletLiveCounts();
    const std::size_t objectsBefore = Object::liveCount();

    for (int i = 0; i < 1000; ++i) {
        float r = 10.0f + 0.001f * static_cast<float>(i % 7);
        test::TriMesh m = test::spherePatch(22, r);
        ASSERT_TRUE(chunk.setMesh(std::move(m.vertices), std::move(m.indices)));
        if (i % 10 == 0) s.frames(1);
    }
    s.frames(1);
    EXPECT_EQ(bulletLiveCounts(), before);
    EXPECT_EQ(Object::liveCount(), objectsBefore);
    EXPECT_EQ(chunk.triangleCount(), 2 * 22 * 22);
    EXPECT_TRUE(resting.isSleeping());
    EXPECT_EQ(resting.position(), restAt);
    // The last mesh is the one queries see: a ray down the X axis meets the patch at its radius.
    RaycastHit hit;
    ASSERT_TRUE(s.world.raycast({30, 0.01f, 0.01f}, {-1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, &chunk);
    EXPECT_NEAR(30.0f - hit.distance, 10.0f + 0.001f * (999 % 7), 0.01f);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_LT(hit.triangleIndex, chunk.triangleCount());
}

TEST(PhysicsMeshes, CarvingTheGroundWakesWhatRestsOnIt) {
    PhysicsScene s;
    MeshCollider& ground = meshObject(s, test::quad(10), "ground");
    Rigidbody& rb = ballAt(s, {0, 0.5f, 0});
    s.frames(120);
    ASSERT_TRUE(rb.isSleeping());
    auto lower = test::quad(10, -2);
    ground.setMesh(lower.vertices, lower.indices);
    s.frames(60);
    EXPECT_NEAR(rb.position().y, -1.5f, 0.03f);
    // An emptied collider holds nothing up.
    ground.clearMesh();
    s.frames(30);
    EXPECT_LT(rb.position().y, -2.0f);
}

TEST(PhysicsMeshes, BadIndicesAreRefusedAndLeaveTheColliderEmpty) {
    PhysicsScene s;
    MeshCollider& c = meshObject(s, test::quad(4), "chunk");
    LogCapture log;
    EXPECT_FALSE(c.setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, std::vector<std::uint32_t>{0, 1, 3}));
    EXPECT_TRUE(log.contains(LogLevel::Error, "mesh collider 'chunk': triangle indices out of range"));
    EXPECT_FALSE(c.setMesh({{0, 0, 0}, {1, 0, 0}}, std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(c.triangleCount(), 0);
    EXPECT_FALSE(s.world.raycast({0.1f, 5, 0.1f}, {0, -1, 0}, 100));
    EXPECT_TRUE(c.setMesh(test::quad(4).vertices, std::vector<std::uint16_t>{0, 2, 1, 0, 3, 2}));
    EXPECT_TRUE(s.world.raycast({0.1f, 5, 0.1f}, {0, -1, 0}, 100));
}

TEST(PhysicsMeshes, MovingPiecesUseTheirHull) {
    PhysicsScene s;
    meshObject(s, test::quad(20), "floor");
    // A convex piece (a cube surface of half size 0.5) falls and rests on its face.
    GameObject& piece = s.scene.createObject("piece");
    piece.transform().setPosition({0, 3, 0});
    auto& hull = piece.addComponent<MeshCollider>();
    test::TriMesh cube = test::cube(0.5f);
    hull.setMesh(cube.vertices, cube.indices);
    hull.setConvex(true);
    piece.addComponent<Rigidbody>();
    // A non-convex mesh on a moving body is turned into its hull, with a warning.
    LogCapture log;
    GameObject& other = s.scene.createObject("other");
    other.transform().setPosition({3, 3, 0});
    auto& concave = other.addComponent<MeshCollider>();
    concave.setMesh(cube.vertices, cube.indices);
    other.addComponent<Rigidbody>();
    s.frames(150);
    EXPECT_TRUE(
        log.contains(LogLevel::Warning, "mesh collider 'other' moves with a body: using its convex hull"));
    EXPECT_NEAR(piece.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(other.transform().position().y, 0.5f, 0.03f);
    RaycastHit hit;
    ASSERT_TRUE(s.world.raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &hull);
    EXPECT_EQ(hit.triangleIndex, -1) << "a hull has no triangles to report";
    EXPECT_EQ(hit.rigidbody, piece.getComponent<Rigidbody>());
}
