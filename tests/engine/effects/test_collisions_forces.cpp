// Particles against the physics world (events at the struck surface, bounce, losses, masks) and
// force fields (pull, push, spin, drag, who feels them).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/effects/ParticleCollisionListener.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/effects/EffectsTestScene.h"

using namespace wb;

namespace {

// Remembers every call and the events the system reports for the struck object at that moment.
class Recorder : public Component, public ParticleCollisionListener {
  public:
    void onParticleCollision(GameObject& other) override {
        struck.push_back(&other);
        // The recorder has to share its object with a ParticleSystem, as rainOnBox arranges,
        // because the events are fetched from that sibling.
        auto* ps = gameObject().getComponent<ParticleSystem>();
        ps->getCollisionEvents(other, events);
    }
    std::vector<GameObject*> struck;
    std::vector<ParticleCollisionEvent> events;
};

// Plain pointers to components the scene holds, so a Rain must not outlive the EffectsScene it
// came from.
struct Rain {
    ParticleSystem* ps = nullptr;
    Recorder* recorder = nullptr;
};

// A box whose top face is at y = 0, and particles falling on it from y = 2 at 4 units/s.
Rain rainOnBox(test::EffectsScene& s, GameObject*& box, int boxLayer = 0) {
    s.scene.system<PhysicsWorld>();
    box = &s.scene.createObject("Box");
    box->setLayer(boxLayer);
    // The box is 2 high and centred at -1, which puts its top at -1 + 1 = 0 and its underside at
    // -2.
    box->transform().setPosition({0, -1, 0});
    box->addComponent<BoxCollider>().setSize({4, 2, 4});
    Rain r;
    // Both pointers in r are filled inside the callback and used as soon as this function returns,
    // so build has to run the callback before it returns.
    s.scene.build([&] {
        auto& go = s.scene.createObject("Rain");
        go.transform().setPosition({0, 2, 0});
        r.ps = &go.addComponent<ParticleSystem>();
        r.ps->main.startSpeed = 4.0f;
        // Longer than the longest run on the box (120 frames, 2 s), so a particle that vanishes
        // was removed by a collision and not by age.
        r.ps->main.startLifetime = 5.0f;
        r.ps->main.simulationSpace = SimulationSpace::World;
        r.ps->shape.type = ParticleShapeType::Box;
        r.ps->shape.boxSize = {1, 1, 0};    // flat across the fall
        r.ps->shape.rotation = {90, 0, 0};  // +Z turned to point down
        r.ps->emission.rateOverTime = 0.0f;
        // With the steady rate at zero this burst is the only source, so there are exactly ten
        // particles for the tests to count.
        r.ps->emission.bursts = {{0.0f, 10, 1, 0.01f}};
        r.ps->collision.enabled = true;
        r.recorder = &go.addComponent<Recorder>();
    });
    return r;
}

}  // namespace

TEST(ParticleCollisions, StrikesRaiseEventsAtTheSurface) {
    test::EffectsScene s;
    GameObject* box = nullptr;
    Rain r = rainOnBox(s, box);
    r.ps->collision.bounce = 0.0f;
    // The fall takes 2 / 4 = 0.5 s, or 30 frames at 60 per second, so 60 frames leave as long
    // again for the particles to settle.
    s.frames(60);
    ASSERT_FALSE(r.recorder->struck.empty());
    for (GameObject* g : r.recorder->struck)
        EXPECT_EQ(g, box);
    ASSERT_EQ(r.recorder->events.size(), 10u);  // every particle struck once
    for (const ParticleCollisionEvent& e : r.recorder->events) {
        EXPECT_NEAR(e.intersection.y, 0.0f, 1e-3f);
        // Particles fall straight down from an emitter 1 unit wide, so they must land within half
        // a unit of the centre line.
        EXPECT_LE(std::abs(e.intersection.x), 0.5f + 1e-3f);
        EXPECT_NEAR(e.normal.y, 1.0f, 1e-4f);
        // The event carries the incoming velocity of about -4. With bounce at 0, a velocity taken
        // after the strike would not point down at all.
        EXPECT_LT(e.velocity.y, -3.9f);
        EXPECT_EQ(e.collider.get(), box->getComponent<BoxCollider>());
    }
    // No particle went through; without bounce they rest on the top.
    std::vector<Particle> p;
    r.ps->getParticles(p);
    for (const Particle& q : p)
        EXPECT_GE(q.position.y, -1e-3f);
}

TEST(ParticleCollisions, BounceDampenAndLosses) {
    struct Case {
        const char* name;
        float bounce, dampen, lifetimeLoss, minKillSpeed;
        float expectUp;  // upward speed just after the strike (when alive)
        bool survive;
    };
    // Each row starts from the impact speed of 4. Half bounce gives 4 * 0.5 = 2, and a dampen of
    // 0.5 also leaves 2. A lifetimeLoss of 1 takes the whole life, and a bounce of 0.1 leaves 0.4,
    // below the minKillSpeed of 1.
    const Case cases[] = {
        {"full bounce", 1.0f, 0.0f, 0.0f, 0.0f, 4.0f, true},
        {"half bounce", 0.5f, 0.0f, 0.0f, 0.0f, 2.0f, true},
        {"dampened", 1.0f, 0.5f, 0.0f, 0.0f, 2.0f, true},
        {"lifetime lost", 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, false},
        {"too slow", 0.1f, 0.0f, 0.0f, 1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so no particles or recorded events carry over from the
        // previous row.
        test::EffectsScene s;
        GameObject* box = nullptr;
        Rain r = rainOnBox(s, box);
        r.ps->collision.bounce = c.bounce;
        r.ps->collision.dampen = c.dampen;
        r.ps->collision.lifetimeLoss = c.lifetimeLoss;
        r.ps->collision.minKillSpeed = c.minKillSpeed;
        int frames = 0;
        // Stops at the first strike, before a bounced particle can travel far. The limit of 120
        // frames is four times the fall, so a missed collision ends in the assertion below and not
        // in an endless loop.
        while (r.recorder->events.empty() && frames++ < 120)
            s.frames(1);
        ASSERT_FALSE(r.recorder->events.empty());
        std::vector<Particle> p;
        r.ps->getParticles(p);
        s.frames(1);  // everything has struck by the end of this frame
        r.ps->getParticles(p);
        if (!c.survive) {
            EXPECT_TRUE(p.empty());
            continue;
        }
        // Ten and not twenty, although p is filled twice: getParticles replaces what the vector
        // held.
        ASSERT_EQ(p.size(), 10u);
        for (const Particle& q : p)
            EXPECT_NEAR(q.velocity.y, c.expectUp, 1e-3f);
    }
}

TEST(ParticleCollisions, TheLayerMaskChoosesWhatIsStruck) {
    test::EffectsScene s;
    GameObject* box = nullptr;
    Rain r = rainOnBox(s, box, 10);
    // Every bit set except bit 10, the layer the box was given above.
    r.ps->collision.collidesWith = ~(1u << 10);
    // 90 frames are 1.5 s, or 6 units of fall: from y = 2 to about -4, well below the box's
    // underside at -2.
    s.frames(90);
    EXPECT_TRUE(r.recorder->struck.empty());
    std::vector<Particle> p;
    r.ps->getParticles(p);
    ASSERT_FALSE(p.empty());
    EXPECT_LT(p[0].position.y, -2.0f);  // fell straight through

    test::EffectsScene sphere;
    Rain q = rainOnBox(sphere, box);
    q.ps->collision.query = ParticleCollisionQuery::Sphere;
    // Size is a diameter, so the radius is 0.2. It is set before the first frame runs, so the
    // burst is born with it.
    q.ps->main.startSize = 0.4f;
    q.ps->collision.bounce = 0.0f;
    sphere.frames(60);
    ASSERT_FALSE(q.recorder->events.empty());
    q.ps->getParticles(p);
    for (const Particle& e : p)
        EXPECT_NEAR(e.position.y, 0.2f, 2e-3f);  // centres rest a radius above
}

TEST(ForceFields, GravityPullsParticlesTowardsTheField) {
    test::EffectsScene s;
    ParticleSystem* ps = nullptr;
    ParticleForceField* field = nullptr;
    s.scene.build([&] {
        auto& f = s.scene.createObject("Field");
        f.transform().setPosition({0, 0, 0});
        field = &f.addComponent<ParticleForceField>();
        field->endRange = 20.0f;
        field->gravity = 10.0f;
        auto& go = s.scene.createObject("Fx");
        go.transform().setPosition({8, 0, 0});
        ps = &go.addComponent<ParticleSystem>();
        // Particles are born at rest, so any change in distance comes from the field.
        ps->main.startSpeed = 0.0f;
        ps->main.startLifetime = 10.0f;
        ps->main.simulationSpace = SimulationSpace::World;
        ps->shape.type = ParticleShapeType::Sphere;
        ps->shape.radius = 1.0f;
        ps->emission.rateOverTime = 0.0f;
        ps->emission.bursts = {{0.0f, 20, 1, 0.01f}};
    });
    // Mean distance from the origin, where the field stands; world-space positions need no
    // conversion. With no particles alive it would be 0 / 0, a NaN that fails the comparisons
    // below.
    auto meanDistance = [&] {
        std::vector<Particle> p;
        ps->getParticles(p);
        float d = 0.0f;
        for (const Particle& q : p)
            d += glm::length(q.position);
        return d / static_cast<float>(p.size());
    };
    // Lets the burst appear before the starting distance is measured.
    s.frames(2);
    const float start = meanDistance();
    s.frames(30);
    EXPECT_NEAR(meanDistance(), start, 1e-4f);  // not felt until the system is told to
    ps->externalForces.enabled = true;
    s.frames(30);
    EXPECT_LT(meanDistance(), start - 1.0f);

    // Off the influence layers it is ignored, unless the system lists it by name.
    const float there = meanDistance();
    field->gameObject().setLayer(3);
    ps->externalForces.influenceMask = ~(1u << 3);
    std::vector<Particle> p;
    ps->getParticles(p);
    // The earlier pull left the particles moving, and they would drift on without any force.
    // Stopping them makes an unchanged distance mean that the field is ignored. The edits are made
    // on a copy, so setParticles has to write them back.
    for (Particle& q : p)
        q.velocity = glm::vec3(0.0f);
    ps->setParticles(p);
    s.frames(20);
    EXPECT_NEAR(meanDistance(), there, 1e-4f);
    ps->externalForces.influence.push_back(Ref<ParticleForceField>(field));
    s.frames(20);
    EXPECT_LT(meanDistance(), there - 0.5f);
}

TEST(ForceFields, RegionDirectionSpinAndDrag) {
    test::EffectsScene s;
    auto& go = s.scene.createObject("Field");
    go.transform().setPosition({0, 0, 0});
    auto& f = go.addComponent<ParticleForceField>();
    f.shape = ForceFieldShape::Cylinder;
    f.startRange = 1.0f;
    f.endRange = 3.0f;
    f.length = 4.0f;
    // The length is centred on the field, so 4 reaches y = 2 either way: 1.5 is inside and 2.5
    // outside. The radius of 2 lies between the ranges 1 and 3.
    EXPECT_TRUE(f.contains({2, 1.5f, 0}));
    EXPECT_FALSE(f.contains({0.5f, 0, 0}));  // inside the inner radius
    EXPECT_FALSE(f.contains({2, 2.5f, 0}));  // beyond the length
    EXPECT_FALSE(f.contains({4, 0, 0}));
    // At double scale the ranges become 2 to 6, which takes in x = 5. The scale is put back
    // because the checks below assume unit scale.
    go.transform().setLocalScale(glm::vec3(2.0f));
    EXPECT_TRUE(f.contains({5, 0, 0}));  // ranges follow the scale
    go.transform().setLocalScale(glm::vec3(1.0f));

    const glm::vec3 at(2, 0, 0);
    f.direction = {0, 0, 10};
    // An acceleration of 10 over 0.1 s adds 1 unit/s; the last argument scales the effect, so 0.5
    // adds half as much.
    EXPECT_NEAR(f.apply(at, glm::vec3(0.0f), 0.1f, 1.0f).z, 1.0f, 1e-5f);
    EXPECT_NEAR(f.apply(at, glm::vec3(0.0f), 0.1f, 0.5f).z, 0.5f, 1e-5f);
    f.direction = glm::vec3(0.0f);

    f.rotationSpeed = 90.0f;
    f.rotationAttraction = 1000.0f;  // take the spin at once
    const glm::vec3 spun = f.apply(at, glm::vec3(0.0f), 0.1f, 1.0f);
    // 90 degrees/s is about 1.571 rad/s, and at radius 2 that is a speed of about 3.142.
    EXPECT_NEAR(glm::length(spun), glm::radians(90.0f) * 2.0f, 1e-4f);
    EXPECT_NEAR(spun.x, 0.0f, 1e-5f);  // tangential, round the Y axis
    EXPECT_NEAR(spun.y, 0.0f, 1e-5f);
    // rotationAttraction stays at 1000, so a zero speed has to disable the spin by itself, or it
    // would disturb the drag check.
    f.rotationSpeed = 0.0f;

    f.drag = 1.0f;
    EXPECT_NEAR(f.apply(at, {0, 0, 2}, 1.0f, 1.0f).z, 1.0f, 1e-5f);
    f.endRange = 0.0f;  // switched off
    // Drag is still 1, yet the velocity must come back exactly as it went in.
    EXPECT_EQ(f.apply(at, {0, 0, 2}, 1.0f, 1.0f), glm::vec3(0, 0, 2));
}
