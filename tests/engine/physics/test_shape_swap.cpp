// A body made of one hull collider that is re-meshed (a cratered piece) keeps its place in the
// physics world: only its shape is swapped. Everything else takes the full rebuild.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace wb;
using wb::test::PhysicsScene;

namespace {

// The closed surface of the axis-aligned box [lo, hi].
test::TriMesh box(const glm::vec3& lo, const glm::vec3& hi) {
    test::TriMesh m = test::cube(0.5f);
    for (glm::vec3& v : m.vertices)
        v = lo + (v + 0.5f) * (hi - lo);
    return m;
}

struct Piece {
    GameObject* object;
    MeshCollider* mesh;
    Rigidbody* body;
};

// A moving piece: a convex mesh collider of the box [lo, hi] on a dynamic body at p.
Piece piece(PhysicsScene& s, const glm::vec3& p, const test::TriMesh& m, const char* name = "piece") {
    GameObject& g = s.scene.createObject(name);
    g.transform().setPosition(p);
    auto& mesh = g.addComponent<MeshCollider>();
    mesh.setConvex(true);
    EXPECT_TRUE(mesh.setMesh(m.vertices, m.indices));
    return {&g, &mesh, &g.addComponent<Rigidbody>()};
}

int proxyId(const Rigidbody& b) {
    const btBroadphaseProxy* proxy = b.bulletBody().getBroadphaseHandle();
    return proxy ? proxy->getUid() : -1;
}

// Height of the first thing a ray straight down at (x, z) meets, or NaN when it meets nothing.
float topAt(PhysicsScene& s, float x, float z,
            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    RaycastHit hit;
    if (!s.world.raycast({x, 20, z}, {0, -1, 0}, hit, 40.0f, kAllLayers, triggers)) return NAN;
    return hit.point.y;
}

struct Listener : Component {
    std::vector<std::string> enters;
    void onCollisionEnter(const Collision& c) override {
        enters.push_back(c.gameObject ? c.gameObject->name() : std::string("?"));
    }
};

}  // namespace

TEST(PhysicsShapeSwap, ARemeshedPieceKeepsItsBodyAndFlightAndCollidesByItsNewHull) {
    PhysicsScene s;
    Piece p = piece(s, {0, 0, 0}, box(glm::vec3(-0.5f), glm::vec3(0.5f)));
    auto& heard = p.object->addComponent<Listener>();
    p.body->setUseGravity(false);
    p.body->setConstraints(kFreezeRotationX | kFreezeRotationZ);  // a blow high up may not tip it under
    p.body->setVelocity({3, 0, 0});
    p.body->setAngularVelocity({0, 1, 0});
    // A beam above the piece's path: the old hull passes under it, the raised one does not.
    GameObject& beam = s.scene.createObject("beam");
    beam.transform().setPosition({3, 1.5f, 0});
    beam.addComponent<BoxCollider>().setSize({0.5f, 1, 4});
    s.frames(5);
    const int proxy = proxyId(*p.body);
    const glm::vec3 velocity = p.body->velocity();
    const glm::vec3 spin = p.body->angularVelocity();
    const float x = p.body->position().x;
    ASSERT_GT(x, 0.2f);
    ASSERT_NEAR(topAt(s, x, 0), 0.5f, 0.02f);

    const test::TriMesh raised = box({-0.75f, 1.0f, -0.75f}, {0.75f, 2.0f, 0.75f});
    ASSERT_TRUE(p.mesh->setMesh(raised.vertices, raised.indices));
    s.world.flush();
    EXPECT_EQ(proxyId(*p.body), proxy) << "the body was taken out of the world and put back";
    EXPECT_EQ(p.body->velocity(), velocity);
    EXPECT_EQ(p.body->angularVelocity(), spin);
    EXPECT_EQ(p.body->position().x, x);
    EXPECT_NEAR(topAt(s, x, 0), 2.0f, 0.02f);
    RaycastHit side;
    EXPECT_FALSE(s.world.raycast({x, 0, -10}, {0, 0, 1}, side, 20.0f)) << "the old hull still answers";
    ASSERT_TRUE(s.world.raycast({x, 1.5f, -10}, {0, 0, 1}, side, 20.0f));
    EXPECT_EQ(side.collider, p.mesh);
    EXPECT_EQ(side.rigidbody, p.body);

    // Mass properties as a body built with the raised hull from the start has them.
    Piece fresh = piece(s, {0, 0, 30}, raised, "fresh");
    s.world.flush();
    const glm::vec3 want = fresh.body->inertiaTensor(), got = p.body->inertiaTensor();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5f * want[i]);

    s.frames(60);
    EXPECT_NE(std::find(heard.enters.begin(), heard.enters.end(), "beam"), heard.enters.end());
    EXPECT_LT(p.body->position().x, 3.0f) << "the raised hull went through the beam";
}

TEST(PhysicsShapeSwap, LoweringAPieceWakesTheBodyAsleepOnItAndItFalls) {
    PhysicsScene s;
    auto floor = test::quad(20);
    s.scene.createObject("floor").addComponent<MeshCollider>().setMesh(floor.vertices, floor.indices);
    Piece p = piece(s, {0, 0.5f, 0}, box({-2, -0.5f, -2}, {2, 0.5f, 2}));
    GameObject& ball = s.scene.createObject("ball");
    ball.transform().setPosition({0, 1.5f, 0});
    ball.addComponent<SphereCollider>();
    Rigidbody& rb = ball.addComponent<Rigidbody>();
    s.frames(150);
    ASSERT_TRUE(p.body->isSleeping());
    ASSERT_TRUE(rb.isSleeping());
    ASSERT_NEAR(rb.position().y, 1.5f, 0.05f);
    const int proxy = proxyId(*p.body);

    const test::TriMesh lowered = box({-2, -0.5f, -2}, {2, 0.0f, 2});
    ASSERT_TRUE(p.mesh->setMesh(lowered.vertices, lowered.indices));
    s.frames(100);
    EXPECT_EQ(proxyId(*p.body), proxy);
    EXPECT_NEAR(rb.position().y, 1.0f, 0.05f) << "the ball stayed in the air";
    EXPECT_NEAR(p.body->position().y, 0.5f, 0.05f);
}

// In a world where the simulation puts nobody to sleep (zero thresholds) the search for sleepers to wake
// is skipped; a body put to sleep by hand on a piece that is lowered in the same frame still falls.
TEST(PhysicsShapeSwap, ABodyPutToSleepByHandWakesWhenNothingElseCanSleep) {
    PhysicsScene s;
    auto floor = test::quad(20);
    s.scene.createObject("floor").addComponent<MeshCollider>().setMesh(floor.vertices, floor.indices);
    Piece p = piece(s, {0, 0.5f, 0}, box({-2, -0.5f, -2}, {2, 0.5f, 2}));
    p.body->setSleepThresholds(0.0f, 0.0f);
    GameObject& ball = s.scene.createObject("ball");
    ball.transform().setPosition({0, 1.5f, 0});
    ball.addComponent<SphereCollider>();
    Rigidbody& rb = ball.addComponent<Rigidbody>();
    rb.setSleepThresholds(0.0f, 0.0f);
    s.frames(150);
    ASSERT_NEAR(rb.position().y, 1.5f, 0.05f);
    ASSERT_FALSE(rb.isSleeping());
    rb.sleep();
    ASSERT_TRUE(rb.isSleeping());

    const test::TriMesh lowered = box({-2, -0.5f, -2}, {2, 0.0f, 2});
    ASSERT_TRUE(p.mesh->setMesh(lowered.vertices, lowered.indices));
    s.frames(100);
    EXPECT_NEAR(rb.position().y, 1.0f, 0.05f) << "the ball stayed in the air";
}

// The pair between the ball and the platform was made for a hull; after the switch it must be made
// for triangles (a stale one reads the triangle mesh as a hull).
TEST(PhysicsShapeSwap, AKinematicPlatformTurnedToItsTrianglesStillCarriesTheBall) {
    PhysicsScene s;
    GameObject& platform = s.scene.createObject("platform");
    auto& mesh = platform.addComponent<MeshCollider>();
    mesh.setConvex(true);
    const test::TriMesh slab = box({-2, -0.5f, -2}, {2, 0, 2});
    ASSERT_TRUE(mesh.setMesh(slab.vertices, slab.indices));
    Rigidbody& carrier = platform.addComponent<Rigidbody>();
    carrier.setIsKinematic(true);
    GameObject& ball = s.scene.createObject("ball");
    ball.transform().setPosition({0, 0.6f, 0});
    ball.addComponent<SphereCollider>();
    Rigidbody& rb = ball.addComponent<Rigidbody>();
    s.frames(40);
    ASSERT_NEAR(rb.position().y, 0.5f, 0.03f);
    const int proxy = proxyId(carrier);
    mesh.setConvex(false);
    s.frames(40);
    EXPECT_EQ(proxyId(carrier), proxy);
    EXPECT_NEAR(rb.position().y, 0.5f, 0.03f);
    EXPECT_EQ(carrier.velocity(), glm::vec3(0.0f));
}

TEST(PhysicsShapeSwap, ABoxWhoseCentreMovesTakesTheBodysCentreOfMassWithIt) {
    PhysicsScene s;
    GameObject& g = s.scene.createObject("crate");
    auto& crate = g.addComponent<BoxCollider>();
    Rigidbody& rb = g.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    s.frames(2);
    const int proxy = proxyId(rb);
    crate.setCenter({0, 1, 0});
    crate.setSize({2, 2, 2});
    s.world.flush();
    EXPECT_EQ(proxyId(rb), proxy);
    EXPECT_NEAR(topAt(s, 0, 0), 2.0f, 0.02f);
    const glm::vec3 com = rb.worldCenterOfMass();
    EXPECT_NEAR(com.y, 1.0f, 1e-5f);
    s.frames(10);
    EXPECT_NEAR(g.transform().position().y, 0.0f, 1e-5f) << "the object moved with its centre of mass";
    EXPECT_NEAR(topAt(s, 0, 0), 2.0f, 0.02f);
}

// Whatever happens between the re-mesh and the next flush, the world ends up as a full rebuild
// would leave it: the ray meets the new shape where it is, or nothing when it is gone.
TEST(PhysicsShapeSwap, ChangesBeforeTheSwapFallBackToAFullRebuild) {
    const test::TriMesh raised = box({-0.5f, 1.0f, -0.5f}, {0.5f, 2.0f, 0.5f});
    struct Case {
        const char* name;
        std::function<void(PhysicsScene&, Piece&)> before;   // at set-up, before the first step
        std::function<void(PhysicsScene&, Piece&)> remesh;   // the shape change
        std::function<void(PhysicsScene&, Piece&)> between;  // after it, before the flush
        float top;                                           // NaN: the ray meets nothing
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
    };
    auto setRaised = [&](PhysicsScene&, Piece& p) { p.mesh->setMesh(raised.vertices, raised.indices); };
    auto addChildBox = [](PhysicsScene& s, Piece& p) {
        GameObject& g = s.scene.createObject("side");
        g.transform().setParent(&p.object->transform(), false);
        g.transform().setLocalPosition({3, 0, 0});
        g.addComponent<BoxCollider>().setSize(glm::vec3(0.2f));
    };
    auto none = [](PhysicsScene&, Piece&) {};
    const Case cases[] = {
        {"already a compound", addChildBox, setRaised, none, 2.0f},
        {"a collider joins", none, setRaised, addChildBox, 2.0f},
        {"the new mesh is empty", none, [](PhysicsScene&, Piece& p) { p.mesh->clearMesh(); }, none, NAN},
        {"turned trigger", none, setRaised, [](PhysicsScene&, Piece& p) { p.mesh->setIsTrigger(true); }, NAN,
         QueryTriggerInteraction::Ignore},
        {"turned trigger, seen by queries", none, setRaised,
         [](PhysicsScene&, Piece& p) { p.mesh->setIsTrigger(true); }, 2.0f, QueryTriggerInteraction::Collide},
        {"body disabled", none, setRaised, [](PhysicsScene&, Piece& p) { p.body->setEnabled(false); }, 2.0f},
        {"body destroyed", none, setRaised,
         [](PhysicsScene& s, Piece& p) {
             s.scene.destroy(*p.body);
             s.scene.endOfFrame();
             p.body = nullptr;
         },
         2.0f},
        {"made kinematic", none, setRaised, [](PhysicsScene&, Piece& p) { p.body->setIsKinematic(true); },
         2.0f},
        {"collider disabled", none, setRaised, [](PhysicsScene&, Piece& p) { p.mesh->setEnabled(false); },
         NAN},
        {"collider destroyed", none, setRaised,
         [](PhysicsScene& s, Piece& p) {
             s.scene.destroy(*p.mesh);
             s.scene.endOfFrame();
             p.mesh = nullptr;
         },
         NAN},
        {"object scaled", none, setRaised,
         [](PhysicsScene&, Piece& p) { p.object->transform().setLocalScale(glm::vec3(2.0f)); }, 4.0f},
        {"re-meshed twice", none, setRaised,
         [](PhysicsScene&, Piece& p) {
             auto higher = box({-0.5f, 2.0f, -0.5f}, {0.5f, 3.0f, 0.5f});
             p.mesh->setMesh(higher.vertices, higher.indices);
         },
         3.0f},
        {"mesh destroyed with its object", none, setRaised,
         [](PhysicsScene& s, Piece& p) {
             s.scene.destroy(*p.object);
             s.scene.endOfFrame();
             p = {nullptr, nullptr, nullptr};
         },
         NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        Piece p = piece(s, {0, 0, 0}, box(glm::vec3(-0.5f), glm::vec3(0.5f)));
        if (p.body) p.body->setUseGravity(false);
        c.before(s, p);
        s.frames(2);
        ASSERT_NEAR(topAt(s, 0, 0, c.triggers), 0.5f, 0.02f);
        c.remesh(s, p);
        c.between(s, p);
        s.world.flush();
        const float top = topAt(s, 0, 0, c.triggers);
        if (std::isnan(c.top))
            EXPECT_TRUE(std::isnan(top)) << "hit at " << top;
        else
            EXPECT_NEAR(top, c.top, 0.03f);
        if (p.body && p.mesh && c.top == 2.0f && !p.mesh->isTrigger() && p.body->isActiveAndEnabled()) {
            const auto& shapes = p.body->shapeColliders();
            EXPECT_NE(std::find(shapes.begin(), shapes.end(), p.mesh), shapes.end());
        }
        // Steps over the result: a stale shape anywhere in Bullet shows here (under the sanitizers).
        s.frames(5);
        const float later = topAt(s, 0, 0, c.triggers);
        if (std::isnan(c.top))
            EXPECT_TRUE(std::isnan(later));
        else
            EXPECT_NEAR(later, c.top, 0.03f);
    }
}
