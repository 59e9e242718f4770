/*
 * Drives rigid bodies with forces, explosions, kinematic moves, sleep and fast motion, and checks
 * which body owns a collider. Tests build a PhysicsScene, often without gravity so that one effect
 * stands alone, then add bodies and step 0.02 s a frame. Explosion impulses and raycasts are
 * checked without a frame in between, while forces, moves and destruction need one to take effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace wb;
using wb::test::PhysicsScene;

namespace {

// Makes a sphere body at p, placed before its components are added so that it starts there instead
// of being moved. The scene owns the object, so the returned reference must not be used after s is
// gone.
Rigidbody& body(PhysicsScene& s, const glm::vec3& p, float mass = 1.0f, const char* name = "body") {
    GameObject& g = s.scene.createObject(name);
    g.transform().setPosition(p);
    g.addComponent<SphereCollider>();
    auto& rb = g.addComponent<Rigidbody>();
    rb.setMass(mass);
    return rb;
}

}  // namespace

TEST(PhysicsBodies, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expected;  // dv after one 0.02 s step for a vector of 4 on a 2 kg body
    };
    // In numbers, the four rows expect 0.04, 0.08, 2 and 4. Force and Impulse divide by the mass
    // of 2; Force and Acceleration are also scaled by the step.
    const Case cases[] = {
        {ForceMode::Force, 4.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 4.0f * 0.02f},
        {ForceMode::Impulse, 4.0f / 2.0f},
        {ForceMode::VelocityChange, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PhysicsScene s;
        s.world.setGravity({0, 0, 0});
        Rigidbody& rb = body(s, {0, 0, 0}, 2.0f);
        rb.setAngularDrag(0);
        rb.addForce({4, 0, 0}, c.mode);
        s.frames(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
        // No force is added for this second step. With no gravity the velocity must stay as it
        // was, whereas a force that was kept would double it.
        s.frames(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << "forces last one step only";

        Rigidbody& spinner = body(s, {5, 0, 0}, 2.0f);
        spinner.setAngularDrag(0);
        // Only the sign of the spin is checked, so the test needs no figure for the sphere's
        // inertia. The Impulse row uses VelocityChange here instead.
        spinner.addTorque({0, 0.5f, 0}, c.mode == ForceMode::Impulse ? ForceMode::VelocityChange : c.mode);
        s.frames(1);
        EXPECT_GT(spinner.angularVelocity().y, 0.0f);
    }
}

TEST(PhysicsBodies, DragGravityAndConstraintsShapeTheMotion) {
    PhysicsScene s;
    s.world.setGravity({0, 0, 0});
    Rigidbody& rb = body(s, {0, 0, 0});
    rb.setDrag(1.0f);
    rb.setVelocity({10, 0, 0});
    s.frames(1);
    // Drag divides the velocity by 1 + drag × step, so 10 / 1.02 is about 9.804. The position then
    // advances with this new velocity, not the old one: 0.02 × 9.804 is about 0.196.
    EXPECT_NEAR(rb.velocity().x, 10.0f / 1.02f, 1e-4f);
    EXPECT_NEAR(rb.gameObject().transform().position().x, 0.02f * 10.0f / 1.02f, 1e-4f);

    // Gravity comes on only now, after the drag figures are read. The new bodies stand 10 apart so
    // that they do not touch.
    s.world.setGravity({0, -10, 0});
    Rigidbody& floating = body(s, {10, 0, 0});
    floating.setUseGravity(false);
    Rigidbody& frozen = body(s, {20, 0, 0});
    frozen.setConstraints(kFreezePositionY | kFreezeRotation);
    // The y speed of 3 and the torque below push against the frozen axes, while the x speed is
    // free and must survive.
    frozen.setVelocity({1, 3, 0});
    frozen.addTorque({5, 5, 5}, ForceMode::VelocityChange);
    Rigidbody& falling = body(s, {30, 0, 0});
    s.frames(10);
    EXPECT_EQ(floating.velocity(), glm::vec3(0.0f));
    EXPECT_EQ(frozen.position().y, 0.0f);
    EXPECT_NEAR(frozen.velocity().x, 1.0f, 1e-5f);
    EXPECT_EQ(frozen.angularVelocity(), glm::vec3(0.0f));
    // Ten steps of 0.02 s are 0.2 s, which at -10 gives a speed of -2.
    EXPECT_NEAR(falling.velocity().y, -10.0f * 0.2f, 1e-3f);
}

TEST(PhysicsBodies, ExplosionsPushAwayWithLinearFalloffToTheRadius) {
    PhysicsScene s;
    s.world.setGravity({0, 0, 0});
    // Spheres of radius 0.5: their nearest points are 1.5, 3.5 and 7.5 from the centre.
    Rigidbody& near = body(s, {2, 0, 0});
    Rigidbody& far = body(s, {0, 0, -4});
    Rigidbody& beyond = body(s, {8, 0, 0});
    for (Rigidbody* rb : {&near, &far, &beyond})
        rb->addExplosionForce(10.0f, {0, 0, 0}, 5.0f, 0.0f, ForceMode::Impulse);
    // The falloff uses the nearest point of the sphere and not its centre: 10 × 0.7 = 7 for the
    // near body and 10 × 0.3 = 3 for the far one. With a mass of 1 the impulse equals the change
    // in velocity, and it is visible without a step.
    EXPECT_NEAR(near.velocity().x, 10.0f * (1 - 1.5f / 5), 1e-3f);
    EXPECT_NEAR(far.velocity().z, -10.0f * (1 - 3.5f / 5), 1e-3f);
    EXPECT_NEAR(std::fabs(near.velocity().y) + std::fabs(near.velocity().z), 0.0f, 1e-5f);
    EXPECT_EQ(beyond.velocity(), glm::vec3(0.0f));

    // The upwards modifier lowers the apparent centre: a body level with the blast is lifted.
    Rigidbody& lifted = body(s, {3, 0, 10});
    lifted.addExplosionForce(10.0f, {0, 0, 10}, 5.0f, 3.0f, ForceMode::VelocityChange);
    EXPECT_NEAR(lifted.velocity().x, lifted.velocity().y, 1e-3f) << "from (0,-3) to (3,0): 45°";
    // The modifier changes only the direction. The strength still comes from the real centre,
    // whose distance to the sphere is 3 - 0.5 = 2.5, giving 10 × 0.5 = 5.
    EXPECT_NEAR(glm::length(lifted.velocity()), 10.0f * (1 - 2.5f / 5), 1e-3f);

    // Force mode spreads it over the step and divides by the mass.
    Rigidbody& heavy = body(s, {2, 0, 20}, 4.0f);
    // With no mode given the blast acts as a force, so it shows only after a step: 100 × 0.7 / 4 ×
    // 0.02 = 0.35.
    heavy.addExplosionForce(100.0f, {0, 0, 20}, 5.0f);
    s.frames(1);
    EXPECT_NEAR(heavy.velocity().x, 100.0f * 0.7f / 4.0f * 0.02f, 1e-3f);
}

TEST(PhysicsBodies, KinematicBodiesFollowMovesAndPushDynamicOnes) {
    PhysicsScene s;
    s.world.setGravity({0, 0, 0});
    GameObject& pusher = s.scene.createObject("pusher");
    pusher.addComponent<BoxCollider>().setSize({1, 2, 2});
    auto& kin = pusher.addComponent<Rigidbody>();
    kin.setIsKinematic(true);
    // The sphere reaches back to x = 1 and the box's front face starts at 0.5, so they first meet
    // after about ten moves of 0.05.
    Rigidbody& pushed = body(s, {1.5f, 0, 0});
    for (int i = 1; i <= 30; ++i) {
        kin.movePosition({0.05f * static_cast<float>(i), 0, 0});
        s.frames(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.5f, 1e-5f);
    // The box ends with its front face at x = 2, so a sphere centre beyond that shows it was
    // pushed and not passed through.
    EXPECT_GT(pushed.position().x, 2.0f) << "pushed ahead of the moving box";
    EXPECT_GT(pushed.velocity().x, 0.5f);
    kin.addForce({100, 0, 0});
    s.frames(1);
    EXPECT_NEAR(pusher.transform().position().x, 1.5f, 1e-5f) << "forces do not move kinematic bodies";

    // Moving a dynamic body's object teleports it.
    pushed.gameObject().transform().setPosition({0, 10, 0});
    s.frames(1);
    EXPECT_NEAR(pushed.position().y, 10.0f, 1e-4f);
}

TEST(PhysicsBodies, SleepAndWakeAndContinuousDetection) {
    PhysicsScene s;
    Rigidbody& rb = body(s, {0, 0, 0});
    rb.sleep();
    EXPECT_FALSE(rb.isSleeping()) << "not in the world before its first flush";
    // flush() brings the waiting body into the world without stepping it, so sleep() now takes
    // hold while y is still exactly 0.
    s.world.flush();
    rb.sleep();
    EXPECT_TRUE(rb.isSleeping());
    s.frames(5);
    EXPECT_EQ(rb.position().y, 0.0f) << "asleep, gravity waits";
    rb.wakeUp();
    s.frames(5);
    EXPECT_LT(rb.position().y, 0.0f);

    // A fast small piece against a thin wall: discrete steps jump through, continuous ones stop.
    for (CollisionDetectionMode mode :
         {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous}) {
        PhysicsScene w;
        w.world.setGravity({0, 0, 0});
        GameObject& wall = w.scene.createObject("wall");
        wall.transform().setPosition({5, 0, 0});
        wall.addComponent<BoxCollider>().setSize({0.1f, 10, 10});
        GameObject& bullet = w.scene.createObject("bullet");
        bullet.addComponent<SphereCollider>().setRadius(0.1f);
        auto& b = bullet.addComponent<Rigidbody>();
        b.setCollisionDetectionMode(mode);
        // At 200 units a second a step covers 4 units, so discrete positions go 4, 8 and on. The
        // wall spans only 4.95 to 5.05 and the radius is 0.1, so no step ends in contact with it.
        b.setVelocity({200, 0, 0});
        w.frames(10);
        if (mode == CollisionDetectionMode::Discrete)
            EXPECT_GT(b.position().x, 6.0f);
        else
            EXPECT_LT(b.position().x, 5.0f);
    }
}

TEST(PhysicsBodies, TheSameScenarioGivesTheSameResult) {
    // Builds the whole scenario from nothing and returns a hash of the final poses. Both calls run
    // in this process, so no expected value has to be stored.
    auto run = [] {
        PhysicsScene s;
        auto m = test::spherePatch(12, 10.0f, -0.25f, -0.25f);
        GameObject& ground = s.scene.createObject("ground");
        ground.transform().setPosition({-10, 0, 0});
        ground.transform().setEulerAngles({0, 0, -90});
        ground.addComponent<MeshCollider>().setMesh(m.vertices, m.indices);
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 12; ++i) {
            Rigidbody& rb = body(s, {0.7f * static_cast<float>(i % 4) - 1, 2.0f + static_cast<float>(i),
                                     0.5f * static_cast<float>(i % 3)});
            // Each body gets a spin that depends on its index, from 0 up to 1.1, so the bodies do
            // not all move alike.
            rb.addTorque({0.1f * static_cast<float>(i), 0, 0}, ForceMode::VelocityChange);
            bodies.push_back(&rb);
        }
        s.frames(200);
        std::uint64_t h = 1469598103934665603ull;
        for (Rigidbody* rb : bodies) {
            glm::vec3 p = rb->position();
            glm::quat q = rb->rotation();
            float v[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
            unsigned char bytes[sizeof v];
            // Hashing the raw bytes asks for bit-for-bit equal poses, stricter than comparing
            // within a tolerance. Bodies are visited in creation order, which the hash depends on.
            std::memcpy(bytes, v, sizeof v);
            for (unsigned char c : bytes)
                h = (h ^ c) * 1099511628211ull;
        }
        return h;
    };
    EXPECT_EQ(run(), run());
}

TEST(PhysicsBodies, ABodyAddedOverPlacedCollidersTakesThemInAndTheNearestBodyWins) {
    PhysicsScene s;
    s.world.setGravity({0, 0, 0});
    GameObject& cart = s.scene.createObject("cart");
    GameObject& crate = s.scene.createObject("crate", &cart.transform());
    // The crate sits 3 along z from its parent, so a ray cast down at z = 3 meets its box alone.
    crate.transform().setLocalPosition({0, 0, 3});
    auto& box = crate.addComponent<BoxCollider>();
    GameObject& wall = s.scene.createObject("wall");
    wall.transform().setPosition({10, 0, 0});
    auto& wallBox = wall.addComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(s.world.raycast({0, 5, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_EQ(hit.rigidbody, nullptr) << "placed as static geometry first";

    // A body on the parent takes the child's collider in; the unrelated wall stays static.
    auto& cartBody = cart.addComponent<Rigidbody>();
    // No frame has run since the body was added, so the query itself must see the new owner.
    ASSERT_TRUE(s.world.raycast({0, 5, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, &cartBody);
    ASSERT_EQ(cartBody.shapeColliders().size(), 1u) << "the crate's box is part of the cart's body";
    EXPECT_EQ(cartBody.shapeColliders()[0], &box);
    ASSERT_TRUE(s.world.raycast({10, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &wallBox);
    EXPECT_EQ(hit.rigidbody, nullptr);

    // A body on the child itself is nearer and wins; once it goes, the parent's body has it again.
    auto& crateBody = crate.addComponent<Rigidbody>();
    ASSERT_TRUE(s.world.raycast({0, 5, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, &crateBody);
    // A collider belongs to one body at a time, so the cart's list must lose the box when the
    // crate's body takes it.
    EXPECT_TRUE(cartBody.shapeColliders().empty());
    ASSERT_EQ(crateBody.shapeColliders().size(), 1u);
    s.scene.destroy(crateBody);
    // Destruction is carried out at the end of a frame, so the box returns to the cart only after
    // this step.
    s.frames(1);
    ASSERT_TRUE(s.world.raycast({0, 5, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, &cartBody);
    EXPECT_EQ(cartBody.shapeColliders().size(), 1u);
}
