// The attacker ships on a small planet ball with real physics and particles: the saucer's strike, its
// place check and its warp-out; the planet killer's count of beam hits towards the apocalypse; the
// orbital cannon over a hollow planet, on the planet and against the star; the shield ship's parking.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/ProgressSink.h"
#include "game/planet/PlanetController.h"
#include "game/planet/Shield.h"
#include "game/weapons/OrbitalCannon.h"
#include "game/weapons/PlanetKiller.h"
#include "game/weapons/PlanetKillerBeam.h"
#include "game/weapons/ShieldShip.h"
#include "game/weapons/ShipTemplates.h"
#include "game/weapons/UFO.h"
#include "game/weapons/UFOBeam.h"
#include "test_ProjectilesFixture.h"

using namespace projectiletest;

namespace {

// Counts what the ships report to the lifetime totals and the statistics.
struct CountingSink : ProgressSink {
    // The two records are kept apart so that a ship counted in one but missed in the other shows
    // up. LifetimeTotals hands out a reference, so the code under test raises the fields of totals
    // directly, while statistics goes up by one for each AddShipDestroyed call.
    Achievements totals;
    int statistics = 0;
    Achievements& LifetimeTotals() override { return totals; }
    void SaveAchievements() override {}
    void AddPopulationKilled(std::int32_t) override {}
    void AddShipDestroyed() override { ++statistics; }
    void AddMonsterSummoned() override {}
};

// A planet scene for ships: the selectable mask set, a progress sink installed, the apocalypse off.
struct ShipScene : ProjectileScene {
    CountingSink sink;
    // Radius 0 is what the tests pass when the beams and flights should meet no planet. A shield
    // radius above 0 adds a dome, which has to be larger than the planet to be struck first.
    explicit ShipScene(float planetRadius = 10.0f, float shieldRadius = 0.0f)
        : ProjectileScene(planetRadius, shieldRadius) {
        // One bit per layer: in the tests below a rocky planet sits on 10 and the star on 16, and
        // 17 is the shield's layer.
        game->_selectableMask = (1u << 10) | (1u << 16) | (1u << 17);
        ProgressSink::current = &sink;
        PlanetController::_apocalypse = false;
    }
    // The body runs before sink is destroyed and before the base class is torn down, so nothing
    // that goes down later can reach the sink through the global pointer. The apocalypse flag is
    // static and would otherwise leak into the next test.
    ~ShipScene() {
        ProgressSink::current = nullptr;
        PlanetController::_apocalypse = false;
    }

    // Does by hand what a fired shot goes through: a copy of the template at the start point, then
    // OnSpawn with the tapped point and the weapon's settings. T must sit on the template's root
    // object. The returned reference dangles once the ship is destroyed, so tests that wait for
    // its end hold a wb::Ref as well.
    template <class T>
    T& spawn(const wb::Template& t, const glm::vec3& at, const glm::vec3& hitPos, WeaponList& settings) {
        T& ship = *t.instantiate(*scene, at)->template getComponent<T>();
        ship.OnSpawn(hitPos, settings);
        return ship;
    }
};

// A solid ball on a layer (a parked ship, the star's trigger, a second planet body).
wb::GameObject& ball(wb::Scene& scene, const glm::vec3& at, float r, int layer, bool trigger = false) {
    // The layer decides what the ships take the ball for. As a trigger it reports contact without
    // pushing anything back.
    wb::GameObject& obj = scene.createObject("Ball");
    obj.setLayer(layer);
    obj.transform().setPosition(at);
    auto& c = obj.addComponent<wb::SphereCollider>();
    c.setRadius(r);
    c.setIsTrigger(trigger);
    return obj;
}

}  // namespace

TEST(ShipsTest, SaucerBlastsACraterWithAShockwaveHoversClimbsAndWarpsOut) {
    ShipScene s(10.0f);
    WeaponList settings;
    // The counter is static and carries over from earlier tests, so only the difference is
    // checked.
    const int warpedBefore = UFO::WarpedOut;
    UFO& ufo = s.spawn<UFO>(ShipTemplates::ufo(), {0, 0, 40}, {0, 0, 10}, settings);
    wb::Ref<UFO> ref = ufo;
    EXPECT_FLOAT_EQ(ufo.transform().position().y, 1.0f) << "rises 1 m at spawn";
    int fired = -1;
    // The limit keeps a saucer that never arrives from hanging the test: 600 frames of 0.02 s are
    // 12 s. The loop ends on the very frame of firing, while the saucer is still at its hover
    // point for the position check.
    for (int i = 0; i < 600 && fired < 0; ++i) {
        s.frames(1);
        if (ufo._beamFired) fired = i;
    }
    ASSERT_GE(fired, 0) << "reaches its point and fires";
    EXPECT_NEAR(glm::length(ufo.transform().position() - glm::vec3(0, 0, 13)), 0.0f, 0.15f)
        << "3 m above the tapped point";
    s.frames(30);
    // An ASSERT, because the lines below index hits[0].
    ASSERT_EQ(s.shell->hits.size(), 1u) << "one strike";
    EXPECT_TRUE(s.shell->hits[0].shockwave);
    // Range and intensity are compared with the live beam's own fields, so retuning the template
    // does not break the test.
    const UFOBeam* beam = ufo._beam->gameObject().getComponent<UFOBeam>();
    EXPECT_FLOAT_EQ(s.shell->hits[0].range(), beam->_damageRange);
    EXPECT_FLOAT_EQ(s.shell->hits[0].intensity(), beam->_damageIntensity);
    EXPECT_LT(s.shell->hits[0].pos.z, 10.5f) << "where the beam met the planet";
    // 2 s of hovering, 2 s of climbing, then the warp.
    s.frames(150);
    // 30 + 150 frames after firing make 3.6 s, just inside the 4 s of hovering and climbing. The
    // loop below adds up to 80 frames, 5.2 s in all, by which time the saucer must be gone.
    EXPECT_TRUE(ref) << "still hovering or climbing";
    for (int i = 0; i < 80 && ref; ++i)
        s.frames(1);
    EXPECT_FALSE(ref) << "warped out";
    EXPECT_EQ(UFO::WarpedOut, warpedBefore + 1);
    EXPECT_EQ(s.count("ShipWarpOut"), 1);
    EXPECT_EQ(s.sink.totals.ShipsDestroyed, 0) << "leaving is not being shot down";
}

TEST(ShipsTest, SaucerBeamOnAShieldDamagesOnlyTheShield) {
    ShipScene s(10.0f, 12.0f);
    RecordingShield* shield = s.scene->findObjectOfType<RecordingShield>();
    WeaponList settings;
    // The tapped point lies on the dome at z = 12, not on the planet at z = 10, so the beam has to
    // meet the shield first.
    UFO& ufo = s.spawn<UFO>(ShipTemplates::ufo(), {0, 0, 40}, {0, 0, 12}, settings);
    for (int i = 0; i < 600 && !ufo._beamFired; ++i)
        s.frames(1);
    s.frames(30);
    const UFOBeam* beam = ufo._beam->gameObject().getComponent<UFOBeam>();
    ASSERT_EQ(shield->impacts.size(), 1u);
    EXPECT_FLOAT_EQ(shield->impacts[0], beam->_damageRange);
    EXPECT_TRUE(s.shell->hits.empty()) << "nothing behind the shield is touched";
}

TEST(ShipsTest, SaucerWhereAnotherShipHoversLeavesAtOnceAndGivesItsShotBack) {
    ShipScene s(10.0f);
    WeaponList settings;
    UFO& first = s.spawn<UFO>(ShipTemplates::ufo(), {0, 0, 40}, {0, 0, 10}, settings);
    // The controller, which raises this counter for paused shots, takes no part here. It therefore
    // starts at 0, and the slot the second saucer hands back shows as 0 - 1 = -1.
    ASSERT_EQ(settings.PausedWeapons, 0);
    UFO& second = s.spawn<UFO>(ShipTemplates::ufo(), {0, 0, 40}, {0, 0, 10}, settings);
    EXPECT_EQ(settings.PausedWeapons, -1) << "the pause-limit slot is given back";
    // Destruction is only marked at this point, which is why second can still be read. The frame
    // below carries it out and leaves one saucer.
    EXPECT_TRUE(second.gameObject().destroyPending());
    EXPECT_FALSE(first.gameObject().destroyPending());
    EXPECT_EQ(first._hitPos, glm::vec3(0, 0, 10));
    s.frames(1);
    EXPECT_EQ(static_cast<int>(s.scene->findObjectsOfType<UFO>().size()), 1);
}

TEST(ShipsTest, ShotDownSaucerAndCannonCountOnceInBothRecords) {
    ShipScene s(0.0f);
    WeaponList settings;
    UFO& ufo = s.spawn<UFO>(ShipTemplates::ufo(), {0, 0, 40}, {0, 0, 10}, settings);
    wb::Ref<UFO> saucer = ufo;
    // An interceptor-like body flies into it.
    wb::GameObject& shot = ball(*s.scene, ufo.transform().position() + glm::vec3(0, 0, 6), 0.3f, 9);
    // The body starts 6 units behind the saucer on its line of flight. At 30 units per second it
    // covers up to 36 units in the 60 frames (1.2 s), and without gravity it stays on that line.
    auto& rb = shot.addComponent<wb::Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({0, 0, -30});
    for (int i = 0; i < 60 && saucer; ++i)
        s.frames(1);
    EXPECT_FALSE(saucer) << "shot down";
    EXPECT_EQ(s.sink.totals.ShipsDestroyed, 1);
    EXPECT_EQ(s.sink.statistics, 1);

    // The cannon flies into the star's trigger.
    ball(*s.scene, {0, 0, 20}, 3.0f, 16, true);
    // The star's near face is at 20 + 3 = 23, between the cannon's start at 30 and its target at
    // the origin, so the flight must cross the trigger. The 400 frames allow 8 s for it.
    wb::Ref<OrbitalCannon> cannon =
        s.spawn<OrbitalCannon>(ShipTemplates::orbitalCannon(), {0, 0, 30}, {0, 0, 0}, settings);
    for (int i = 0; i < 400 && cannon; ++i)
        s.frames(1);
    EXPECT_FALSE(cannon) << "the star destroys it";
    // Both records run on through the whole test: 1 for the saucer and 1 for the cannon.
    EXPECT_EQ(s.sink.totals.ShipsDestroyed, 2);
    EXPECT_EQ(s.sink.statistics, 2);

    // Two blows in one frame count once.
    OrbitalCannon& twice =
        s.spawn<OrbitalCannon>(ShipTemplates::orbitalCannon(), {0, 0, 60}, {0, 0, 0}, settings);
    // The cannon stays alive until the next frame, so the second call reaches a real object and
    // must be ignored: the count goes from 2 to 3, not 4.
    twice.DestroyObject();
    twice.DestroyObject();
    s.frames(2);
    EXPECT_EQ(s.sink.totals.ShipsDestroyed, 3);
    EXPECT_EQ(s.sink.statistics, 3);
    EXPECT_TRUE(s.scene->findObjectsOfType<OrbitalCannon>().empty());
}

TEST(ShipsTest, PlanetKillerSetsOffTheApocalypseAfterMoreThanEightBodyHits) {
    struct Case {
        const char* what;
        int layer;
        bool apocalypseBefore;
        // Whether the beam's hits are tallied. With the apocalypse already under way the tally
        // stays at 0, though the beam still burns the planet.
        bool counts;
    };
    const Case cases[] = {
        {"a rocky planet", 10, false, true},
        {"a gas giant", 26, false, true},
        {"a gas giant already coming apart", 26, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShipScene s(10.0f);
        s.planet->setLayer(c.layer);
        // Has to come after the scene is built, since its constructor clears the flag.
        PlanetController::_apocalypse = c.apocalypseBefore;
        WeaponList settings;
        // Set before the spawn, because the ship colours its particles from the settings as it is
        // spawned.
        settings.WeaponColour = wb::Color(0.2f, 1.0f, 0.4f);
        PlanetKiller& killer =
            s.spawn<PlanetKiller>(ShipTemplates::planetKiller(), {0, 0, 40}, {0, 0, 10}, settings);
        EXPECT_NEAR(glm::length(killer._hitPos - glm::vec3(0, 0, 16)), 0.0f, 1e-3f) << "parks 6 m short";
        PlanetKillerBeam* beam = killer._particles->gameObject().getComponent<PlanetKillerBeam>();
        EXPECT_EQ(killer._colourParticles.front()->main.startColor.max, settings.WeaponColour);
        bool sawCharge = false;
        int hitsAtApocalypse = -1;
        for (int i = 0; i < 1500 && killer._state != PlanetKiller::PlanetKillerState::Turn; ++i) {
            s.frames(1);
            sawCharge = sawCharge || killer._chargerSpeed > 0.0f;
            // Notes the tally on the first frame the flag is seen up. The last case starts with
            // the flag up, so it is left out and keeps -1.
            if (hitsAtApocalypse < 0 && PlanetController::_apocalypse && !c.apocalypseBefore)
                hitsAtApocalypse = beam->_impacts;
        }
        EXPECT_TRUE(sawCharge);
        EXPECT_EQ(killer._state, PlanetKiller::PlanetKillerState::Turn) << "charged, spun down, turning away";
        if (c.counts) {
            EXPECT_GT(beam->_impacts, PlanetKillerBeam::kApocalypseHits);
            // The flag is looked at once per frame, so the match also needs the ninth hit to be
            // the last one of its frame.
            EXPECT_EQ(hitsAtApocalypse, PlanetKillerBeam::kApocalypseHits + 1) << "the ninth hit";
        } else {
            EXPECT_EQ(beam->_impacts, 0);
        }
        EXPECT_GT(s.shell->hits.size(), 8u) << "every tick burns";
        // Then it turns its back on the planet and warps out.
        const int departed = PlanetKiller::Departed;
        wb::Ref<PlanetKiller> ref = killer;
        for (int i = 0; i < 800 && ref; ++i)
            s.frames(1);
        EXPECT_FALSE(ref);
        EXPECT_EQ(PlanetKiller::Departed, departed + 1);
    }
}

TEST(ShipsTest, OrbitalCannonOverAHollowPlanetLeavesOneSecondAfterItFirstFires) {
    ShipScene s(0.0f);  // nothing for the beam to find
    WeaponList settings;
    OrbitalCannon& cannon =
        s.spawn<OrbitalCannon>(ShipTemplates::orbitalCannon(), {0, 0, 30}, {0, 0, 10}, settings);
    wb::Ref<OrbitalCannon> ref = cannon;
    int firing = -1, departing = -1;
    for (int i = 0; i < 2000 && departing < 0; ++i) {
        s.frames(1);
        // Kept apart from the check for Depart so that the first frame of each state is noted on
        // its own.
        if (firing < 0 && cannon._cannonState == OrbitalCannon::CannonState::CheckFire) firing = i;
        if (cannon._cannonState == OrbitalCannon::CannonState::Depart) departing = i;
    }
    ASSERT_GE(firing, 0);
    ASSERT_GE(departing, 0);
    // One second is 50 frames, and the tolerance of 0.05 s lets the gap be 48 to 52.
    EXPECT_NEAR((departing - firing) * 0.02f, 1.0f, 0.05f);
    for (int i = 0; i < 3000 && ref; ++i)
        s.frames(1);
    EXPECT_FALSE(ref) << "gone beyond 100 m";
    EXPECT_EQ(s.sink.totals.ShipsDestroyed, 0);
    EXPECT_EQ(s.count("Orbital Cannon Rot"), 0) << "its pivot went with it";
}

TEST(ShipsTest, OrbitalCannonCirclesThePlanetBurningItAndKeepsItsDistance) {
    ShipScene s(10.0f);
    WeaponList settings;
    settings.WeaponColour = wb::Color(0.3f, 0.8f, 1.0f);
    settings.WeaponIntensity = 2.0f;
    OrbitalCannon& cannon =
        s.spawn<OrbitalCannon>(ShipTemplates::orbitalCannon(), {0, 0, 30}, {0, 0, 10}, settings);
    EXPECT_FLOAT_EQ(cannon._damageIntensity, 3.0f) << "the template's 1.5 times the intensity";
    EXPECT_EQ(cannon._lineRenderer.front()->startColor, settings.WeaponColour);
    // 1200 frames are 24 s, enough for the approach, the run-up to full orbit speed and more than
    // 40 units on orbited().
    s.frames(1200);
    EXPECT_EQ(cannon._cannonState, OrbitalCannon::CannonState::CheckFire) << "still finding the planet";
    EXPECT_GT(cannon.orbited(), 40.0f);
    EXPECT_FLOAT_EQ(cannon._orbitSpeed, cannon.maxOrbitSpeed);
    // The planet's centre is the origin and its surface is at 10, so the bounds of 14 and 17 mean
    // 4 to 7 m of height around the wanted 5.
    const float height = glm::length(cannon.transform().position());
    EXPECT_GT(height, 14.0f) << "no nearer than 5 m to the surface";
    EXPECT_LT(height, 17.0f);
    ASSERT_FALSE(s.shell->hits.empty());
    EXPECT_FALSE(s.shell->hits.back().shockwave);
    EXPECT_FLOAT_EQ(s.shell->hits.back().range(), cannon._damageRange * 2.5f);
    EXPECT_NEAR(glm::length(s.shell->hits.back().pos), 10.0f, 0.05f) << "on the surface";
}

TEST(ShipsTest, ShieldShipParksEarlyAtThePlanetButNotAtAnotherParkedShip) {
    struct Case {
        const char* what;
        bool otherShipAhead;
    };
    for (const Case& c : {Case{"open sky", false}, Case{"a parked shield ship in the way", true}}) {
        SCOPED_TRACE(c.what);
        // The planet reaches 2 m above the tapped point, so the ship meets it 5 m ahead before its point.
        ShipScene s(12.0f);
        // This ball spans z = 19.7 to 22.3, across the ship's path from 40. Were it taken for the
        // planet, the 5 m look-ahead would stop the ship near 27 instead of 17.
        if (c.otherShipAhead) ball(*s.scene, {0, 0, 21}, 1.3f, 19);
        WeaponList settings;
        // Instantiated directly instead of through spawn(), because the dome must be looked at
        // before OnSpawn runs.
        wb::GameObject& obj = *ShipTemplates::shieldShip().instantiate(*s.scene, {0, 0, 40});
        Shield& dome = *obj.getComponentInChildren<Shield>();
        EXPECT_FALSE(dome.blocking()) << "down while the ship flies";
        ShieldShip& ship = *obj.getComponent<ShieldShip>();
        ship.OnSpawn({0, 0, 10}, settings);
        float parkedAt = 0.0f;
        for (int i = 0; i < 1500 && ship._shieldShipState != ShieldShip::ShieldShipState::Activate; ++i) {
            s.frames(1);
            // The change of layer marks the moment of parking. Zero can stand for "not parked yet"
            // because the ship comes from z = 40 and stops well above 0.
            if (parkedAt == 0.0f && obj.layer() == ship._powerSource) parkedAt = obj.transform().position().z;
        }
        EXPECT_EQ(ship._shieldShipState, ShieldShip::ShieldShipState::Activate);
        EXPECT_EQ(obj.layer(), ship._powerSource) << "parked, it is a power source";
        // The surface is at 12 and the ship stops 5 m ahead of it: 12 + 5 = 17.
        EXPECT_NEAR(parkedAt, 17.0f, 0.1f) << "5 m above the surface, short of its point at 16";
        EXPECT_GT(glm::dot(obj.transform().forward(), glm::vec3(0, 0, 1)), 0.99f) << "its back to the planet";
        EXPECT_TRUE(dome.blocking()) << "raised once parked";
        EXPECT_EQ(dome._powerSource.get(), obj.getComponent<ShieldPowerSource>()) << "the ship feeds it";
    }
}
