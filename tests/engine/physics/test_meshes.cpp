/*
 * Checks mesh colliders through their whole life: setting, replacing, refusing and clearing
 * triangles, and the switch to a convex hull on moving bodies. The later tests compare the
 * collider's answers with independent ones on the same random triangles, using Bullet's own
 * triangle tree for rays and brute-force loops for box and sphere queries. The random generators
 * have fixed seeds, so a failing ray, box or sphere can be found again by its printed index.
 * Counters of hits and misses make sure the comparisons were not empty.
 */
#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <random>
#include <vector>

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

// EXPECT_TRUE records a refused mesh as a failure but lets the helper go on, so the caller still
// gets a valid collider reference.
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
    // The floor lies at z = 20, under the ball and away from the chunk around the origin. The ball
    // starts at its resting height of 0.5 so it can fall asleep without a drop.
    meshObject(s, test::quad(10, 0, 0, 20), "floor");
    Rigidbody& resting = ballAt(s, {0, 0.5f, 20});
    MeshCollider& chunk = meshObject(s, test::spherePatch(22, 10.0f), "chunk");
    s.frames(120);
    ASSERT_TRUE(resting.isSleeping());
    const glm::vec3 restAt = resting.position();
    // Both baselines are taken after the scene has settled, so whatever the first 120 frames
    // allocated is already part of them.
    const BulletLiveCounts before = bulletLiveCounts();
    const std::size_t objectsBefore = Object::liveCount();

    for (int i = 0; i < 1000; ++i) {
        // Cycles through seven radii from 10.000 to 10.006, so a mesh always differs from the one
        // it replaces.
        float r = 10.0f + 0.001f * static_cast<float>(i % 7);
        test::TriMesh m = test::spherePatch(22, r);
        ASSERT_TRUE(chunk.setMesh(std::move(m.vertices), std::move(m.indices)));
        // Stepping on every tenth pass covers two cases: a mesh replaced right after a step used
        // it, and several replaced in a row with no step between them.
        if (i % 10 == 0) s.frames(1);
    }
    // The loop last stepped at i = 990, so nine more meshes have been set since. This frame lets
    // the world take up the last one before the counts are compared.
    s.frames(1);
    EXPECT_EQ(bulletLiveCounts(), before);
    EXPECT_EQ(Object::liveCount(), objectsBefore);
    // A grid of 22 by 22 cells with two triangles each, 968 in all.
    EXPECT_EQ(chunk.triangleCount(), 2 * 22 * 22);
    EXPECT_TRUE(resting.isSleeping());
    // Exact equality is intended: a sleeping body isn't integrated, so not even a rounding error
    // may show.
    EXPECT_EQ(resting.position(), restAt);
    // The last mesh is the one queries see: a ray down the X axis meets the patch at its radius.
    RaycastHit hit;
    ASSERT_TRUE(s.world.raycast({30, 0.01f, 0.01f}, {-1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, &chunk);
    // 999 % 7 is 5, so the last patch has radius 10.005. The ray starts at x = 30 and runs inward,
    // which makes 30 minus the distance the x it hit.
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
    // The ball is asleep at this point. Unless replacing the mesh wakes it, it would hang at y =
    // 0.5 over a floor that is now at y = -2.
    ground.setMesh(lower.vertices, lower.indices);
    s.frames(60);
    // The new floor at y = -2 plus the radius of 0.5. The 2 m drop takes about 0.64 s of the 1.2 s
    // that were run.
    EXPECT_NEAR(rb.position().y, -1.5f, 0.03f);
    // An emptied collider holds nothing up.
    ground.clearMesh();
    s.frames(30);
    // A centre below -2 has passed through the plane where the floor was, so the ball isn't merely
    // settling on it.
    EXPECT_LT(rb.position().y, -2.0f);
}

TEST(PhysicsMeshes, BadIndicesAreRefusedAndLeaveTheColliderEmpty) {
    PhysicsScene s;
    MeshCollider& c = meshObject(s, test::quad(4), "chunk");
    LogCapture log;
    // Three vertices allow indices 0 to 2, so the 3 is one past the end.
    EXPECT_FALSE(c.setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, std::vector<std::uint32_t>{0, 1, 3}));
    EXPECT_TRUE(log.contains(LogLevel::Error, "mesh collider 'chunk': triangle indices out of range"));
    // Both indices are in range here, but two of them don't make a whole triangle.
    EXPECT_FALSE(c.setMesh({{0, 0, 0}, {1, 0, 0}}, std::vector<std::uint32_t>{0, 1}));
    // The collider held a valid quad before the refused calls. That mesh isn't kept as a fallback,
    // which the missed ray confirms.
    EXPECT_EQ(c.triangleCount(), 0);
    EXPECT_FALSE(s.world.raycast({0.1f, 5, 0.1f}, {0, -1, 0}, 100));
    // A refusal isn't final: a good mesh is accepted afterwards, this time with 16-bit indices.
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
    // This collider never calls setConvex, so adding the body is what forces the hull.
    other.addComponent<Rigidbody>();
    s.frames(150);
    EXPECT_TRUE(
        log.contains(LogLevel::Warning, "mesh collider 'other' moves with a body: using its convex hull"));
    EXPECT_NEAR(piece.transform().position().y, 0.5f, 0.03f);
    // Both cubes have half size 0.5, so the forced hull must come to rest at the same height as
    // the requested one.
    EXPECT_NEAR(other.transform().position().y, 0.5f, 0.03f);
    RaycastHit hit;
    ASSERT_TRUE(s.world.raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &hull);
    // The ray meets the top face at y = 1, which belongs to the hull and not to one of the source
    // triangles.
    EXPECT_EQ(hit.triangleIndex, -1) << "a hull has no triangles to report";
    EXPECT_EQ(hit.rigidbody, piece.getComponent<Rigidbody>());
}

namespace {

// A soup of small random triangles in a 10-unit box, some slivers and a few spanning the whole box,
// plus an axis-aligned quad: cells of every fill, triangles in many cells, and flat runs along the axes.
test::TriMesh triangleSoup(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> in(-5.0f, 5.0f), near(-0.8f, 0.8f);
    test::TriMesh m;
    auto add = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
        // Taken before the insert, so it is the index of the first new vertex. Triangles share no
        // vertices: the third one uses 6, 7 and 8.
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {a, b, c});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    };
    for (int i = 0; i < 600; ++i) {
        const glm::vec3 p(in(rng), in(rng), in(rng));
        add(p, p + glm::vec3(near(rng), near(rng), near(rng)),
            p + glm::vec3(near(rng), near(rng), near(rng)));
    }
    // All three corners are drawn from the full box, so these triangles have large bounds and
    // cross many of the small ones.
    for (int i = 0; i < 4; ++i)
        add({in(rng), in(rng), in(rng)}, {in(rng), in(rng), in(rng)}, {in(rng), in(rng), in(rng)});
    // Two halves of a quad at y = 1. Their bounding boxes have zero height, which a box query must
    // still be able to meet.
    add({-5, 1, -5}, {5, 1, -5}, {5, 1, 5});
    add({-5, 1, -5}, {5, 1, 5}, {-5, 1, 5});
    return m;
}

// Keeps every index it is handed, in arrival order and with repeats, so that the test can detect a
// triangle reported twice.
struct CollectTriangles : btTriangleCallback {
    std::vector<int> found;
    void processTriangle(btVector3*, int, int index) override { found.push_back(index); }
};

}  // namespace

TEST(PhysicsMeshes, RaysAndBoxQueriesAnswerAsBulletsTreeOnTheSameTriangles) {
    PhysicsScene s;
    test::TriMesh m = triangleSoup(4);
    MeshCollider& ours = meshObject(s, m, "soup");
    s.world.flush();
    ASSERT_NE(ours.bulletShape(), nullptr);
    // Bullet reads the vertices and indices in place here, so m has to stay alive and unchanged as
    // long as the tree is used. The casts depend on btScalar being float, the type glm::vec3
    // holds.
    btTriangleIndexVertexArray data(static_cast<int>(m.indices.size() / 3),
                                    reinterpret_cast<int*>(m.indices.data()), 3 * sizeof(std::uint32_t),
                                    static_cast<int>(m.vertices.size()),
                                    reinterpret_cast<btScalar*>(m.vertices.data()), sizeof(glm::vec3));
    btBvhTriangleMeshShape tree(&data, true, true);
    btCollisionObject oursObject, treeObject;
    oursObject.setCollisionShape(ours.bulletShape());
    treeObject.setCollisionShape(&tree);

    std::mt19937 rng(17);
    std::uniform_real_distribution<float> in(-7.0f, 7.0f), unit(-1.0f, 1.0f);
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        // Rays from inside and outside the box, long and short, every eighth along an axis.
        const btVector3 from(in(rng), in(rng), in(rng));
        btVector3 d(unit(rng), unit(rng), unit(rng));
        if (i % 8 == 0) {
            d = btVector3(0, 0, 0);
            // The axis advances every eight rays and the sign alternates: i = 0 gives +X, 8 gives
            // -Y, 16 gives +Z and 24 gives -X. Such rays run inside the planes of flat cells and
            // boxes.
            d[i / 8 % 3] = i % 16 == 0 ? 1.0f : -1.0f;
        }
        // A vector this short has no dependable direction, and normalising a zero one would divide
        // by zero.
        if (d.length2() < 1e-6f) continue;
        // Starts lie in a cube of edge 14, whose diagonal is about 24.2, so a ray of 30 can cross
        // the whole soup while one of 2 often ends inside it.
        const btVector3 to = from + d.normalized() * (i % 3 == 0 ? 2.0f : 30.0f);
        const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        btCollisionWorld::ClosestRayResultCallback mine(from, to), theirs(from, to);
        btCollisionWorld::rayTestSingle(a, b, &oursObject, oursObject.getCollisionShape(),
                                        btTransform::getIdentity(), mine);
        btCollisionWorld::rayTestSingle(a, b, &treeObject, &tree, btTransform::getIdentity(), theirs);
        ASSERT_EQ(mine.hasHit(), theirs.hasHit()) << "ray " << i;
        if (!mine.hasHit()) continue;
        ++hits;
        // Fractions are relative to the ray's length: on a 30-unit ray the tolerance is 0.00003
        // units.
        ASSERT_NEAR(mine.m_closestHitFraction, theirs.m_closestHitFraction, 1e-6f) << "ray " << i;
    }
    // If both sides missed every time, all comparisons above would pass without testing anything.
    EXPECT_GT(hits, 600);  // the rays did meet the soup

    // Box queries hand over exactly the triangles whose boxes meet the query, each once.
    std::uniform_real_distribution<float> size(0.01f, 4.0f);
    for (int i = 0; i < 300; ++i) {
        const btVector3 lo(in(rng), in(rng), in(rng));
        const btVector3 hi = lo + btVector3(size(rng), size(rng), size(rng));
        CollectTriangles got;
        static_cast<btConcaveShape*>(ours.bulletShape())->processAllTriangles(&got, lo, hi);
        std::vector<int> want;
        for (int t = 0; t < static_cast<int>(m.indices.size() / 3); ++t) {
            // The box starts inside out, with its minimum at the largest value and its maximum at
            // the smallest, so the first vertex sets both corners.
            btVector3 tlo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), thi = -tlo;
            for (int k = 0; k < 3; ++k) {
                const glm::vec3& v = m.vertices[m.indices[3 * t + k]];
                tlo.setMin(btVector3(v.x, v.y, v.z));
                thi.setMax(btVector3(v.x, v.y, v.z));
            }
            // Touching boxes count as meeting, so a triangle lying exactly on the query's face
            // belongs to the expected set.
            if (TestAabbAgainstAabb2(tlo, thi, lo, hi)) want.push_back(t);
        }
        // The expected list is already ascending because t counts up. Duplicates aren't removed
        // from the answer, so a triangle delivered twice makes the lists differ.
        std::sort(got.found.begin(), got.found.end());
        ASSERT_EQ(got.found, want) << "box " << i;
    }
}

namespace {

// Closest point of triangle abc to p (the Voronoi-region walk).
glm::vec3 closestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Tries the corners and edges first and falls through to the face. The dot products of the
    // edges with the vectors from a, b and c to p tell which region p lies in.
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // Edge ab. With a = (0,0,0), b = (1,0,0), c = (0,1,0) and p = (0.5,-1,0): d1 = 0.5, d3 = -0.5
    // and vc = -1, so the result is halfway along, (0.5,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // p projects inside the face, and va, vb and vc are the unscaled weights of a, b and c. For
    // the same triangle and p = (0.25,0.25,3) they are 0.5, 0.25 and 0.25, which gives
    // (0.25,0.25,0).
    const float den = 1.0f / (va + vb + vc);
    return a + ab * (vb * den) + ac * (vc * den);
}

}  // namespace

TEST(PhysicsMeshes, SphereOverlapsAnswerYesExactlyWhenATriangleIsWithinTheRadius) {
    PhysicsScene s;
    const test::TriMesh m = triangleSoup(8);
    MeshCollider& soup = meshObject(s, m, "soup");
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> in(-6.0f, 6.0f), radius(0.05f, 1.5f);
    int yes = 0, no = 0;
    for (int i = 0; i < 3000; ++i) {
        // Every fourth centre sits on a vertex or an edge's middle: where a penetration solver struggles.
        glm::vec3 centre(in(rng), in(rng), in(rng));
        // Walks through the triangles in turn, so the special centres below are spread over the
        // soup, large triangles and quad included.
        const std::size_t t = static_cast<std::size_t>(i) % (m.indices.size() / 3);
        if (i % 4 == 0) centre = m.vertices[m.indices[3 * t]];
        if (i % 4 == 1) centre = 0.5f * (m.vertices[m.indices[3 * t]] + m.vertices[m.indices[3 * t + 1]]);
        const float r = radius(rng);
        float nearest = 1e9f;
        // The reference answer measures every triangle with no culling, so it can't share a
        // mistake with the collider's own search.
        for (std::size_t k = 0; k < m.indices.size(); k += 3)
            nearest =
                std::min(nearest, glm::distance(centre, closestOnTriangle(centre, m.vertices[m.indices[k]],
                                                                          m.vertices[m.indices[k + 1]],
                                                                          m.vertices[m.indices[k + 2]])));
        if (std::fabs(nearest - r) < 1e-3f) continue;  // too close to call in single precision
        Collider* found[2];
        const bool touched = s.world.overlapSphereNonAlloc(centre, r, found, 2) > 0;
        // For centres on a vertex or an edge the nearest distance is about zero while the radius
        // is at least 0.05, so those cases must answer yes.
        ASSERT_EQ(touched, nearest < r) << "sphere " << i << " at distance " << nearest << " radius " << r;
        if (touched) {
            EXPECT_EQ(found[0], &soup);
        }
        (touched ? yes : no)++;
    }
    // Both answers must come up often, or a query that gave the same reply every time could pass.
    EXPECT_GT(yes, 500);
    EXPECT_GT(no, 500);
}
