/*
 * Builds small physics scenes, steps them frame by frame and checks which contact and trigger
 * hooks reach which objects. A Listener on one or both parties writes the hooks to a text log, so
 * comparing a whole log proves both the order of events and the absence of extra ones. The helpers
 * supply a mesh floor and dynamic balls. Several tests change the world between steps, or from
 * inside a hook, then step again to see the contacts end or move to another body. The scene
 * manager test works on process-wide state and resets it at both ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace wb;
using wb::test::PhysicsScene;

namespace {

// Records every contact and trigger hook it hears, with the other party's name.
struct Listener : Component {
    std::vector<std::string> log;
    // Whole Collision values are kept, so a test can examine normals, velocity and impulse long
    // after the hook has returned.
    std::vector<Collision> enters;
    // Counted instead of logged: a body at rest hears this repeatedly, and the number would make
    // exact log comparisons impossible.
    int stays = 0;
    bool destroySelfOnEnter = false;
    bool disableOtherOnEnter = false;
    void onCollisionEnter(const Collision& c) override {
        log.push_back("enter " + (c.gameObject ? c.gameObject->name() : std::string("?")));
        enters.push_back(c);
        // The entry is logged before this call, so the log line exists even when the listener
        // removes its own object.
        if (destroySelfOnEnter) gameObject().destroy();
        if (disableOtherOnEnter && c.gameObject) {
            c.gameObject->setActive(false);
            // One shot. In the hook test the body drops onto the floor after its first contact,
            // and without this reset it would switch the floor off too and keep falling.
            disableOtherOnEnter = false;
        }
    }
    void onCollisionStay(const Collision&) override { ++stays; }
    void onCollisionExit(const Collision& c) override {
        log.push_back("exit " + (c.gameObject ? c.gameObject->name() : std::string("?")));
    }
    void onTriggerEnter(Collider& other) override {
        log.push_back("trigger enter " + other.gameObject().name());
    }
    void onTriggerExit(Collider& other) override {
        log.push_back("trigger exit " + other.gameObject().name());
    }
};

// Gives a static floor in the plane y = 0, as no Rigidbody is added. The size is the full edge
// length, so the default 20 spans -10 to 10 on x and z.
MeshCollider& meshFloor(PhysicsScene& s, float size = 20) {
    auto m = test::quad(size);
    auto& c = s.scene.createObject("floor").addComponent<MeshCollider>();
    c.setMesh(m.vertices, m.indices);
    return c;
}

// The sphere keeps its default radius of 0.5, so a ball resting on the floor has its centre at y =
// 0.5. The position is set before the collider and body are added, so they start there and not at
// the origin.
GameObject& ball(PhysicsScene& s, const glm::vec3& p, const char* name = "ball") {
    GameObject& g = s.scene.createObject(name);
    g.transform().setPosition(p);
    g.addComponent<SphereCollider>();
    g.addComponent<Rigidbody>();
    return g;
}

// Compares whole lines, so "exit ball" doesn't count a "trigger exit ball" entry.
long count(const std::vector<std::string>& log, const std::string& line) {
    return std::count(log.begin(), log.end(), line);
}

}  // namespace

TEST(PhysicsContacts, AFallingBodyLandsOnAMeshFloorWithExactlyOneEnter) {
    PhysicsScene s;
    MeshCollider& floor = meshFloor(s);
    auto& floorHears = floor.gameObject().addComponent<Listener>();
    GameObject& b = ball(s, {0, 2, 0});
    auto& hears = b.addComponent<Listener>();
    // A frame is 0.02 s, so this is 3 s. The 1.5 m drop takes about 0.55 s, and the remainder is
    // for settling and falling asleep.
    s.frames(150);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
    // Equality with a one-line log also rules out an exit: neither a small bounce nor falling
    // asleep may end the contact.
    EXPECT_EQ(hears.log, std::vector<std::string>{"enter floor"});
    EXPECT_EQ(floorHears.log, std::vector<std::string>{"enter ball"});
    EXPECT_GT(hears.stays, 0);
    ASSERT_EQ(hears.enters.size(), 1u);
    const Collision& c = hears.enters[0];
    EXPECT_EQ(c.collider, &floor);
    EXPECT_EQ(c.rigidbody, nullptr);
    // Must stop the test on failure, because getContact(0) below needs at least one contact point.
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_NEAR(c.getContact(0).normal.y, 1.0f, 1e-3f) << "normals point from the other collider to this one";
    EXPECT_NEAR(c.getContact(0).point.y, 0.0f, 0.1f) << "within the first step's overlap";
    // The sign shows the convention: the other party's velocity minus this one's, here 0 - (-5.4),
    // so an approach from above is positive.
    EXPECT_GT(c.relativeVelocity.y, 4.0f) << "falling 1.5 m gives about 5.4 m/s towards the floor";
    EXPECT_GT(c.impulse.y, 0.0f);
    ASSERT_EQ(floorHears.enters.size(), 1u);
    // The same contact seen from the floor: the normal is reversed, and the rigidbody is now the
    // ball's where the ball saw null.
    EXPECT_NEAR(floorHears.enters[0].getContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(floorHears.enters[0].rigidbody, b.getComponent<Rigidbody>());
    EXPECT_TRUE(b.getComponent<Rigidbody>()->isSleeping()) << "at rest it falls asleep";

    // Lifted away, it leaves the floor once.
    b.getComponent<Rigidbody>()->setPosition({0, 5, 0});
    // Two frames are enough for the contact to end, and the ball drops only about a centimetre
    // from y = 5, so it can't land again and log a second enter.
    s.frames(2);
    EXPECT_EQ(count(hears.log, "exit floor"), 1);
}

TEST(PhysicsContacts, ContactsOfAChildColliderReachTheBodysObject) {
    PhysicsScene s;
    meshFloor(s);
    GameObject& root = s.scene.createObject("crate");
    root.transform().setPosition({0, 3, 0});
    root.addComponent<Rigidbody>();
    // A second shape of the body, first in its list, that never touches the floor.
    root.addComponent<SphereCollider>().setCenter({0, 1, 0});
    // Root and leg each get a listener, since a contact on the leg's box has to reach both the
    // collider's own object and the object that holds the body.
    auto& rootHears = root.addComponent<Listener>();
    GameObject& leg = s.scene.createObject("leg", &root.transform());
    leg.transform().setLocalPosition({0, -1, 0});
    leg.addComponent<BoxCollider>();
    auto& legHears = leg.addComponent<Listener>();
    s.frames(100);
    // The leg hangs 1 below the root and its box is half a unit deep below its centre, so the root
    // rests at 0.5 + 1 = 1.5. The sphere is then centred at y = 2.5, well clear of the floor.
    EXPECT_NEAR(root.transform().position().y, 1.5f, 0.03f);
    EXPECT_EQ(rootHears.log, std::vector<std::string>{"enter floor"});
    EXPECT_EQ(legHears.log, std::vector<std::string>{"enter floor"});
    ASSERT_EQ(rootHears.enters.size(), 1u);
    // The collision has to name the leg's box. Taking the body's first shape would give the
    // sphere, which touched nothing.
    EXPECT_EQ(rootHears.enters[0].thisCollider, leg.getComponent<BoxCollider>());
    EXPECT_EQ(root.getComponent<Rigidbody>()->shapeColliders().size(), 2u);
}

TEST(PhysicsContacts, TriggersReportEnterAndExitAndAnExitWhenSwitchedOff) {
    PhysicsScene s;
    s.world.setGravity({0, 0, 0});
    GameObject& zone = s.scene.createObject("zone");
    auto& box = zone.addComponent<BoxCollider>();
    box.setSize({2, 2, 2});
    box.setIsTrigger(true);
    auto& zoneHears = zone.addComponent<Listener>();
    GameObject& b = ball(s, {-3, 0, 0});
    auto& ballHears = b.addComponent<Listener>();
    b.getComponent<Rigidbody>()->setVelocity({5, 0, 0});
    // The ball travels from x = -3 to 3. With radius 0.5 against a zone of half size 1 it overlaps
    // between x = -1.5 and 1.5, so both enter and exit fall inside these frames.
    s.frames(60);  // crosses the zone: 6 units in 1.2 s
    EXPECT_GT(b.transform().position().x, 2.0f) << "a trigger pushes nothing";
    EXPECT_EQ(zoneHears.log, (std::vector<std::string>{"trigger enter ball", "trigger exit ball"}));
    EXPECT_EQ(ballHears.log, (std::vector<std::string>{"trigger enter zone", "trigger exit zone"}));

    // Sitting inside, then the zone is switched off: the ball hears the exit at once.
    b.getComponent<Rigidbody>()->setVelocity({0, 0, 0});
    // The velocity is cleared first, so the ball stays in the zone after the jump and the only
    // thing that can end the overlap is switching the zone off.
    b.getComponent<Rigidbody>()->setPosition({0, 0, 0});
    s.frames(2);
    ASSERT_EQ(count(ballHears.log, "trigger enter zone"), 2);
    zone.setActive(false);
    // Checked before another frame runs, which proves the exit is delivered during setActive
    // itself. The count is 2 because the earlier crossing logged one.
    EXPECT_EQ(count(ballHears.log, "trigger exit zone"), 2);
    EXPECT_EQ(count(zoneHears.log, "trigger exit ball"), 1) << "the switched-off side hears nothing";
    // Further steps must not report the same exit again, and the pair must be gone from the world
    // as well.
    s.frames(2);
    EXPECT_EQ(count(ballHears.log, "trigger exit zone"), 2);
    EXPECT_EQ(s.world.contactPairCount(), 0);
}

TEST(PhysicsContacts, DestroyingOrDisablingInAContactHookIsSafe) {
    PhysicsScene s;
    MeshCollider& floor = meshFloor(s);
    auto& floorHears = floor.gameObject().addComponent<Listener>();
    // Several bodies land in the same step; each destroys itself in its own enter hook.
    std::vector<Ref<GameObject>> balls;
    // The balls stand 2 apart with radius 0.5, so they never touch one another. All start at y =
    // 0.6 and drop the same 0.1, which brings their enter hooks into one step.
    for (int i = 0; i < 4; ++i) {
        GameObject& b = ball(s, {static_cast<float>(i) * 2.0f, 0.6f, 0}, "doomed");
        b.addComponent<Listener>().destroySelfOnEnter = true;
        balls.emplace_back(b);
    }
    // Another one switches the body it touches off from inside the hook.
    GameObject& a = ball(s, {0, 0.55f, 5}, "a");
    // Starts 1.05 above a, leaving a gap of 0.05. Ball a lands after falling 0.05 while b falls
    // 0.1 to touch it, so b's first contact is with a and not with the floor.
    GameObject& b = ball(s, {0, 1.6f, 5}, "b");
    b.addComponent<Listener>().disableOtherOnEnter = true;
    s.frames(20);
    for (auto& r : balls)
        EXPECT_FALSE(r) << "destroyed at the end of the frame";
    // The floor's listener outlives the balls, so it can show that every enter was paired with an
    // exit although the other side was destroyed.
    EXPECT_EQ(count(floorHears.log, "enter doomed"), 4);
    EXPECT_EQ(count(floorHears.log, "exit doomed"), 4) << "each removal ends its contact";
    EXPECT_FALSE(a.activeSelf());
    s.frames(50);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.03f) << "b falls on once a is gone";
    // The four doomed balls are destroyed and a is inactive, so b's body is the one left in the
    // world.
    EXPECT_EQ(s.world.bodyCount(), 1);
}

TEST(PhysicsContacts, TheLayerMatrixDecidesWhatCollides) {
    PhysicsScene s;
    MeshCollider& floor = meshFloor(s);
    floor.gameObject().setLayer(10);
    GameObject& debris = ball(s, {0, 1, 0}, "debris");
    debris.setLayer(22);
    GameObject& rock = ball(s, {3, 1, 0}, "rock");
    rock.setLayer(18);
    // The pair is set as (22, 10) and read back as (10, 22) below: the matrix is symmetric. In the
    // mask of layer 22 just bit 10 is cleared.
    s.world.setLayerCollision(22, 10, false);
    EXPECT_FALSE(s.world.layersCollide(10, 22));
    EXPECT_TRUE(s.world.layersCollide(10, 18));
    EXPECT_EQ(s.world.layerCollisionMask(22), ~(1u << 10));
    // One second of free fall takes the debris about 4.9 m down from y = 1, far below the floor,
    // while the rock needs a drop of only 0.5 to rest.
    s.frames(50);
    EXPECT_LT(debris.transform().position().y, -1.0f);
    EXPECT_NEAR(rock.transform().position().y, 0.5f, 0.03f);
    // Switching the pair back on stops the next body.
    s.world.setLayerCollision(22, 10, true);
    debris.getComponent<Rigidbody>()->setPosition({0, 1, 0});
    // After a second of falling the body moves at nearly 10 m/s. Clearing that makes the second
    // drop start from rest like the first.
    debris.getComponent<Rigidbody>()->setVelocity({0, 0, 0});
    s.frames(50);
    EXPECT_NEAR(debris.transform().position().y, 0.5f, 0.03f);
}

TEST(PhysicsContacts, BodiesMoveWithTheirObjectIntoThePersistentScene) {
    SceneManager::reset();
    Time::reset();
    SceneManager::registerScene("level", [](Scene& sc) {
        GameObject& g = sc.createObject("keeper");
        g.addComponent<SphereCollider>();
        // Without gravity the keeper stays at the origin, where the rays along y = 0 expect it.
        g.addComponent<Rigidbody>().setUseGravity(false);
    });
    ASSERT_TRUE(SceneManager::loadSceneNow("level"));
    Scene& level = *SceneManager::activeScene();
    SceneManager::tick(0.02f);
    GameObject* keeper = level.find("keeper");
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(level.system<PhysicsWorld>().bodyCount(), 1);
    EXPECT_TRUE(Physics::raycast({-5, 0, 0}, {1, 0, 0}));
    // Moves the object to the persistent scene, which has a physics world of its own. No tick
    // follows before the checks, so body and collider must change worlds during this call.
    SceneManager::dontDestroyOnLoad(*keeper);
    EXPECT_FALSE(Physics::raycast({-5, 0, 0}, {1, 0, 0})) << "the front searches the active scene only";
    Scene& keep = SceneManager::persistentScene();
    EXPECT_EQ(level.system<PhysicsWorld>().bodyCount(), 0);
    EXPECT_EQ(level.system<PhysicsWorld>().colliderCount(), 0);
    PhysicsWorld& there = keep.system<PhysicsWorld>();
    EXPECT_EQ(there.bodyCount(), 1);
    RaycastHit hit;
    EXPECT_TRUE(there.raycast({-5, 0, 0}, {1, 0, 0}, hit));
    // The manager's state is shared by the whole process, so the registered scene and the kept
    // object must not reach the next test.
    SceneManager::reset();
}

TEST(PhysicsContacts, ASensorOnABodyHearsOthersButNotItsOwnBody) {
    PhysicsScene s;
    s.world.setGravity({0, 0, 0});
    GameObject& ship = s.scene.createObject("ship");
    ship.addComponent<SphereCollider>();
    auto& rb = ship.addComponent<Rigidbody>();
    GameObject& sensorObj = s.scene.createObject("sensor", &ship.transform());
    auto& sensor = sensorObj.addComponent<SphereCollider>();
    sensor.setRadius(3);
    sensor.setIsTrigger(true);
    auto& hears = sensorObj.addComponent<Listener>();
    GameObject& rock = s.scene.createObject("rock");
    rock.transform().setPosition({10, 0, 0});
    rock.addComponent<BoxCollider>();
    s.frames(2);
    // The sensor's radius of 3 ends well short of the rock's face at x = 9.5, but it does enclose
    // the ship's own sphere, so an empty log shows that the own body is left out.
    EXPECT_TRUE(hears.log.empty());
    EXPECT_EQ(sensor.attachedRigidbody(), &rb);
    EXPECT_EQ(rb.shapeColliders().size(), 1u) << "the sensor is no part of the body's shape";
    // The sensor rides with the body and finds the static rock.
    rb.setVelocity({20, 0, 0});
    // At 20 units/s, 18 frames give x = 7.2. The sensor then reaches 10.2, past the rock's face at
    // 9.5, while the ship's front is at 7.7.
    s.frames(18);  // the ship's centre reaches x = 7.2: the sensor overlaps the rock, the ship does not
    EXPECT_EQ(hears.log, std::vector<std::string>{"trigger enter rock"});
}

TEST(PhysicsContacts, ReparentingHandsAColliderToTheNewBody) {
    PhysicsScene s;
    s.world.setGravity({0, 0, 0});
    GameObject& carrier = s.scene.createObject("carrier");
    carrier.addComponent<SphereCollider>();
    auto& rb = carrier.addComponent<Rigidbody>();
    GameObject& crate = s.scene.createObject("crate");
    crate.transform().setPosition({0, 0, 2});
    auto& box = crate.addComponent<BoxCollider>();
    s.frames(1);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    crate.transform().setParent(&carrier.transform());
    // The new attachment is read after a frame has run with the new parent.
    s.frames(1);
    EXPECT_EQ(box.attachedRigidbody(), &rb);
    EXPECT_EQ(rb.shapeColliders().size(), 2u);
    rb.setVelocity({0, 5, 0});
    s.frames(10);
    RaycastHit hit;
    // Ten frames at 5 units/s lift the body by 1, so the ray at y = 1 passes through the crate's
    // middle. A crate left behind would end at y = 0.5 and be missed, and the carrier's sphere
    // lies 2 away on z.
    ASSERT_TRUE(s.world.raycast({-5, 1, 2}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, &box) << "the crate travels with its new body";
    EXPECT_EQ(hit.rigidbody, &rb);
}
