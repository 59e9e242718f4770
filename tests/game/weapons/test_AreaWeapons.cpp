// The area weapons and their effect components: the black hole's growth, bites, shield, debris and balls;
// the drill's bites, blows to power sources, spin, shield flashes and leaving; the force-field blast;
// the eject particles' craters.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "BallTestSupport.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/solar/SolarInterfaces.h"
#include "game/weapons/Ball.h"
#include "game/weapons/BallTemplates.h"
#include "game/weapons/BlackHole.h"
#include "game/weapons/BlackHoleTemplates.h"
#include "game/weapons/Drill.h"
#include "game/weapons/DrillTemplates.h"
#include "game/weapons/EjectParticles.h"
#include "game/weapons/ForcefieldBlast.h"

using namespace balltest;

namespace {

constexpr float kDt = 0.02f;

BlackHole& holeAt(BallScene& s, const glm::vec3& hitPos) {
    wb::GameObject* obj = BlackHoleTemplates::blackHole().instantiate(*s.scene, glm::vec3(0.0f));
    auto* hole = obj->getComponent<BlackHole>();
    WeaponList settings;
    hole->OnSpawn(hitPos, settings);
    return *hole;
}

Drill& drillAt(BallScene& s, const glm::vec3& pos, const glm::vec3& hitPos) {
    wb::GameObject* obj = DrillTemplates::drill().instantiate(*s.scene, pos);
    auto* drill = obj->getComponent<Drill>();
    WeaponList settings;
    drill->OnSpawn(hitPos, settings);
    return *drill;
}

// A contact with obj at point, as the physics reports it.
wb::Collision touching(wb::GameObject& obj, const glm::vec3& point) {
    wb::Collision c;
    c.gameObject = &obj;
    wb::ContactPoint p;
    p.point = point;
    c.contacts.push_back(p);
    return c;
}

// A free solid piece on layer 22 with a body, at pos.
wb::GameObject& debrisAt(BallScene& s, const glm::vec3& pos) {
    wb::GameObject& obj = s.scene->createObject("Debris");
    obj.setLayer(22);
    obj.transform().setPosition(pos);
    auto& rb = obj.addComponent<wb::Rigidbody>();
    rb.setUseGravity(false);
    obj.addComponent<wb::SphereCollider>().setRadius(0.3f);
    return obj;
}

struct PowerLog : wb::Component, PowerSourceTarget {
    std::vector<float> blows;
    void Damage(float amount) override { blows.push_back(amount); }
};

struct CraterLog : BodyTerrain {
    struct Crater {
        glm::vec3 pos;
        float radius, amplitude;
        wb::GameObject* cause;
    };
    std::vector<Crater> craters;
    void RemoveTerrain(const glm::vec3& pos, float r, float a, wb::GameObject* cause) override {
        craters.push_back({pos, r, a, cause});
    }
};

// The black hole's links back to the scene, restored after each test.
struct HoleLinks {
    std::vector<wb::GameObject*> swallowed;
    HoleLinks() {
        BlackHole::swallowDebris = [this](wb::GameObject& piece) {
            swallowed.push_back(&piece);
            piece.destroy();
        };
    }
    ~HoleLinks() {
        BlackHole::swallowDebris = nullptr;
        BlackHole::pushAsteroid = nullptr;
    }
};

}  // namespace

TEST(BlackHoleTest, FormsAboveTheTapGrowsEatsAWideningBowlForFiveSecondsAndCollapses) {
    BallScene s;
    BlackHole& hole = holeAt(s, {0, 16, 0});
    EXPECT_EQ(hole.transform().position(), glm::vec3(0, 18, 0)) << "two units out from the tap";
    EXPECT_EQ(hole._direction, glm::vec3(0, 1, 0));
    const int before = BlackHole::Alive();
    const wb::Ref<wb::GameObject> obj(hole.gameObject());  // reads empty once the hole is gone
    const float fullRange = hole._damageRange;
    std::optional<float> nearlyFull, firstBite, removedAt;
    float lastRadius = 0.0f;
    for (int i = 1; i <= 700 && !removedAt; ++i) {
        s.frames(1);
        const float t = static_cast<float>(i) * kDt;
        if (!obj || obj->destroyPending()) {
            removedAt = t;
            break;
        }
        if (!nearlyFull && hole._scaleCurrent > hole._scale - 0.5f) nearlyFull = t;
        if (!firstBite && !s.terrain->hits.empty()) firstBite = s.terrain->hits.front().size;
        lastRadius = std::max(lastRadius, hole._rangeCurrent);
        EXPECT_NEAR(hole.transform().localScale().x, hole._scaleCurrent, 1e-6f);
    }
    ASSERT_TRUE(nearlyFull && firstBite && removedAt);
    EXPECT_NEAR(*nearlyFull, 1.5f, 0.1f) << "about 1.5 s to within 0.5 of full size";
    EXPECT_LT(*firstBite, 0.5f) << "the first bite comes as the timer has only just started";
    EXPECT_FLOAT_EQ(lastRadius, fullRange) << "the radius reaches the full range after 5 s";
    // Growing ~1.5 s, eating 5 s, shrinking back below 0.01 in ~3.5 s.
    EXPECT_NEAR(*removedAt, 10.0f, 0.6f);
    EXPECT_EQ(BlackHole::Alive(), before - 1);

    // The bites: the terrain without impact marks at the bite radius, the shell at twice it, every 0.15 s.
    const std::size_t bites = s.terrain->hits.size();
    // (At 50 frames a second a 0.15 s wait runs out on the eighth frame.)
    EXPECT_NEAR(static_cast<double>(bites), 5.0 / 0.16, 2.0);
    for (std::size_t i = 1; i < bites; ++i)
        EXPECT_GE(s.terrain->hits[i].size, s.terrain->hits[i - 1].size);
    ASSERT_EQ(s.shell->hits.size(), bites);
    EXPECT_FLOAT_EQ(s.shell->hits.back().size, 2.0f * s.terrain->hits.back().size);
    EXPECT_EQ(s.terrain->hits.back().pos, glm::vec3(0, 18, 0));
}

TEST(BlackHoleTest, OnAShieldedPlanetItOnlyFlashesTheShieldAtThePreviousBitesRadius) {
    BallScene s;
    // A dome of radius 23 over the terrain ball of radius 20; the hole forms 1 unit out from the dome.
    RecordingShield& shield = s.shield({0, 0, 0}, 23.0f);
    BlackHole& hole = holeAt(s, {0, 22, 0});
    s.frames(450);
    EXPECT_TRUE(s.terrain->hits.empty()) << "nothing behind the shield is carved";
    // Only the first few bites, too small to reach the dome, come down as far as the shell.
    for (const Hit& h : s.shell->hits)
        EXPECT_LT(h.size, 2.0f);
    ASSERT_GT(shield.hits.size(), 10u);
    for (const Hit& h : shield.hits) {
        EXPECT_EQ(h.pos, glm::vec3(0, 24, 0));
        EXPECT_LT(h.size, 1.0f) << "the radius of the last bite that did not reach the dome";
        EXPECT_FLOAT_EQ(h.size, shield.hits.front().size);
    }
    EXPECT_FLOAT_EQ(hole._rangeCurrent, shield.hits.back().size);
}

TEST(BlackHoleTest, DebrisTooCloseIsSwallowedAndPiecesFartherInAreDrawnIn) {
    BallScene s;
    HoleLinks links;
    s.game->_bodyMask |= 1u << 22;
    BlackHole& hole = holeAt(s, {0, 40, 0});  // well clear of the terrain: only debris here
    const glm::vec3 centre = hole.transform().position();
    wb::GameObject& close = debrisAt(s, centre + glm::vec3(1.5f, 0, 0));
    const wb::Ref<wb::GameObject> far(debrisAt(s, centre + glm::vec3(0, 0, 5.0f)));
    wb::GameObject& outside = debrisAt(s, centre + glm::vec3(0, 0, -30.0f));
    const int before = BlackHole::Swallowed;
    // Full size after ~1.5 s; the radius reaches the close piece 0.6 s later and the far one at 2.4 s.
    bool pulled = false;
    for (int i = 0; i < 300 && !pulled; ++i) {
        s.frames(1);
        if (!far || far->destroyPending()) break;
        const glm::vec3 v = far->getComponent<wb::Rigidbody>()->velocity();
        pulled = glm::dot(v, centre - far->transform().position()) > 0.5f;
    }
    ASSERT_EQ(links.swallowed.size(), 1u);
    EXPECT_EQ(links.swallowed.front(), &close);
    EXPECT_EQ(BlackHole::Swallowed, before + 1);
    EXPECT_TRUE(pulled) << "a piece inside the radius is dragged towards the hole";
    EXPECT_GT(hole._rangeCurrent, 4.0f);
    EXPECT_LT(glm::length(outside.getComponent<wb::Rigidbody>()->velocity()), 1e-4f);
    // Dragged in, it comes within 2 units and is swallowed too.
    s.frames(200);
    EXPECT_EQ(links.swallowed.size(), 2u);
}

TEST(BlackHoleTest, BallsInReachAreSetOff) {
    BallScene s;
    BlackHole& hole = holeAt(s, {0, 40, 0});
    wb::GameObject* obj =
        BallTemplates::ball().instantiate(*s.scene, hole.transform().position() + glm::vec3(4, 0, 0));
    Ball& ball = *obj->getComponent<Ball>();
    ball._rb->setIsKinematic(true);  // holds still (the fixture's planet pull would drag it off)
    s.frames(100);
    EXPECT_FALSE(ball._destroyed) << "not yet in reach";
    for (int i = 0; i < 300 && !ball._destroyed; ++i)
        s.frames(1);
    EXPECT_TRUE(ball._destroyed);
    EXPECT_GT(hole._rangeCurrent, 3.0f) << "set off once the bite reaches its body";
}

TEST(DrillTest, EachContactBitesIntoTheRockAndSlowsItAPowerSourceTakesABlowInstead) {
    BallScene s;
    Drill& drill = drillAt(s, {0, 30, 0}, {0, 0, 0});
    EXPECT_NEAR(glm::dot(drill.transform().forward(), glm::vec3(0, -1, 0)), 1.0f, 1e-5f) << "faces the tap";
    s.frames(1);
    const float range = drill._origDamageRange;
    ASSERT_GT(range, 1.0f);
    drill.onCollisionEnter(touching(s.terrain->gameObject(), {0, 20, 0}));
    ASSERT_EQ(s.terrain->hits.size(), 1u);
    EXPECT_EQ(s.terrain->hits[0].pos, glm::vec3(0, 20, 0));
    EXPECT_NEAR(s.terrain->hits[0].size, 0.5f * range, 0.25f + 1e-5f) << "half the range, give or take 0.25";
    EXPECT_FLOAT_EQ(s.shell->hits.back().size, drill._damageRange + 0.2f);
    EXPECT_FLOAT_EQ(drill._velocityMultiplier, 1.0f) << "it slows to a crawl and speeds up again";
    EXPECT_GT(drill._drillCooldown, 0.0f);
    EXPECT_EQ(drill.Bites(), 1);

    wb::GameObject& generator = s.scene->createObject("Generator");
    generator.setLayer(19);
    PowerLog& power = generator.addComponent<PowerLog>();
    drill._velocityMultiplier = 2.0f;
    drill.onCollisionEnter(touching(generator, {0, 21, 0}));
    EXPECT_EQ(power.blows, std::vector<float>{100.0f});
    EXPECT_EQ(s.terrain->hits.size(), 1u) << "no bite into a power source";
    EXPECT_FLOAT_EQ(drill._velocityMultiplier, 2.0f);
    EXPECT_EQ(drill.Bites(), 1);
}

TEST(DrillTest, ItSpinsUpWithRockAheadAndWindsDownOnlyWhileFlyingFree) {
    BallScene s;
    // Solid rock under the drill, within the reach of its look-ahead ray.
    wb::GameObject& rock = s.scene->createObject("Rock");
    rock.setLayer(10);
    rock.transform().setPosition({0, 26, 0});
    rock.addComponent<wb::SphereCollider>().setRadius(1.0f);
    Drill& drill = drillAt(s, {0, 30, 0}, {0, 0, 0});
    drill._velocityMultiplier = 0.0f;  // parked: the test moves nothing
    s.frames(10);
    EXPECT_NEAR(drill._drillFactor, 0.2f, 0.03f) << "it spins up fully in one second of rock ahead";

    // The rock gone and the drill nearly still (stuck in its hole): it keeps its spin.
    rock.destroy();
    s.frames(1);
    const float spun = drill._drillFactor;
    s.frames(10);
    EXPECT_FLOAT_EQ(drill._drillFactor, spun);
    // Flying free: it winds down a tenth as fast as it spun up.
    drill._velocityMultiplier = 3.0f;
    s.frames(10);
    EXPECT_NEAR(drill._drillFactor, spun - 10 * kDt / 10.0f, 0.01f);
    EXPECT_GT(drill._drillFactor, 0.0f);
}

TEST(DrillTest, PressedOnAShieldItFlashesItEveryTenthOfASecond) {
    BallScene s;
    RecordingShield& shield = s.shield({0, 0, 0}, 23.0f);
    Drill& drill = drillAt(s, {0, 30, 0}, {0, 0, 0});
    s.frames(1);
    for (int i = 0; i < 12; ++i)
        drill.onCollisionStay(touching(shield.gameObject(), {0, 23, 0}));
    ASSERT_EQ(shield.hits.size(), 2u);
    for (const Hit& h : shield.hits)
        EXPECT_FLOAT_EQ(h.size, 0.5f);
    EXPECT_GT(drill._drillCooldown, 0.0f) << "grinding keeps the bit hot";
}

TEST(DrillTest, ItLeavesOnceItIsAHundredUnitsOut) {
    BallScene s;
    Drill& drill = drillAt(s, {0, 99.5f, 0}, {0, 200, 0});  // aimed away from the planet
    const wb::Ref<wb::GameObject> obj(drill.gameObject());
    const int before = Drill::Alive();
    s.frames(10);
    EXPECT_FALSE(obj) << "removed";
    EXPECT_EQ(Drill::Alive(), before - 1);
}

TEST(ForcefieldBlastTest, ItPushesForATenthOfASecondEachTimeItIsShown) {
    BallScene s;
    wb::GameObject& obj = s.scene->createObject("Blast");
    auto& field = obj.addComponent<wb::ParticleForceField>();
    field.endRange = 5.0f;
    auto& blast = obj.addComponent<ForcefieldBlast>();
    s.frames(1);
    EXPECT_EQ(blast.forceField.get(), &field);
    for (int showing = 0; showing < 2; ++showing) {
        EXPECT_FLOAT_EQ(field.endRange, 5.0f) << showing;
        s.frames(4);
        EXPECT_FLOAT_EQ(field.endRange, 5.0f) << "still pushing at 0.08 s";
        s.frames(3);
        EXPECT_FLOAT_EQ(field.endRange, 0.0f) << "done after 0.1 s";
        obj.setActive(false);
        EXPECT_FLOAT_EQ(field.endRange, 5.0f) << "the range comes back for the next showing";
        EXPECT_FLOAT_EQ(blast.aliveTime, 0.1f);
        obj.setActive(true);
    }
}

TEST(EjectParticlesTest, EachParticleThatStrikesABodyBitesACraterThere) {
    BallScene s;
    wb::GameObject& body = s.scene->createObject("Body");
    body.setLayer(10);
    body.transform().setPosition({0, 0, 40});
    body.addComponent<wb::SphereCollider>().setRadius(1.0f);
    CraterLog& log = body.addComponent<CraterLog>();
    // A bare solid ball in the way of a second stream: nothing to carve there.
    wb::GameObject& bare = s.scene->createObject("Bare");
    bare.setLayer(10);
    bare.transform().setPosition({10, 0, 40});
    bare.addComponent<wb::SphereCollider>().setRadius(1.0f);

    EjectParticles* eject[2] = {};
    for (int k = 0; k < 2; ++k) {
        wb::GameObject& g = s.scene->createObject("Stream");
        g.transform().setPosition({10.0f * static_cast<float>(k), 0, 20});
        auto& ps = g.addComponent<wb::ParticleSystem>();
        ps.shape.enabled = false;
        ps.main.startSpeed = wb::MinMax<float>(40.0f);
        ps.main.startLifetime = wb::MinMax<float>(2.0f);
        ps.main.simulationSpace = wb::SimulationSpace::World;
        ps.emission.rateOverTime = wb::MinMax<float>(50.0f);
        ps.collision.enabled = true;
        ps.collision.collidesWith = 1u << 10;
        ps.collision.lifetimeLoss = 1.0f;
        eject[k] = &g.addComponent<EjectParticles>();
    }
    s.frames(60);
    ASSERT_EQ(eject[0]->part.get(), eject[0]->gameObject().getComponent<wb::ParticleSystem>());
    ASSERT_FALSE(log.craters.empty());
    for (const CraterLog::Crater& c : log.craters) {
        EXPECT_FLOAT_EQ(c.radius, 6.0f);
        EXPECT_FLOAT_EQ(c.amplitude, 10.0f);
        EXPECT_EQ(c.cause, &eject[0]->gameObject());
        EXPECT_NEAR(c.pos.z, 39.0f, 0.3f) << "where the particles meet the body";
    }
}
