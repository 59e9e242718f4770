// The asteroid, the laser bolt, the antimatter torpedo, the railgun and the meteor shower.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/weapons/Antimatter.h"
#include "game/weapons/Asteroid.h"
#include "game/weapons/LaserBlast.h"
#include "game/weapons/MeteorShower.h"
#include "game/weapons/MeteorShowerSpawner.h"
#include "game/weapons/Railgun.h"
#include "game/weapons/RailgunProjectile.h"
#include "game/weapons/WeaponCatalogue.h"
#include "game/weapons/WeaponController.h"
#include "test_ProjectilesFixture.h"

using namespace projectiletest;

namespace {

// Works for a template whose root object carries a T; the result is dereferenced unchecked. The
// scene owns the object, so tests that outlive it take a Ref first.
template <class T>
T& spawn(ProjectileScene& s, const wb::Template& t, const glm::vec3& at) {
    return *t.instantiate(*s.scene, at)->getComponent<T>();
}

// The cluster matters only to the meteor tests, so it defaults to 1. The colour is fixed so that
// the bolt test can compare against it.
WeaponList record(float intensity, float speed, std::int32_t cluster = 1) {
    WeaponList r;
    r.WeaponIntensity = intensity;
    r.WeaponSpeed = speed;
    r.WeaponCluster = cluster;
    r.WeaponColour = wb::Color(0.2f, 0.5f, 1.0f);
    return r;
}

}  // namespace

// Checks the binding twice: first each template on its own, then through the controller that loads
// the same catalogue.
TEST(ProjectilesTest, EveryWeaponOfTheFamilyIsBoundByTheNameTheWeaponListGives) {
    // The registry is static, so it is emptied first; a template found below must then come from
    // Register.
    WeaponTemplates::Clear();
    ProjectileTemplates::Register();
    WeaponCatalogue cat;
    std::string error;
    ASSERT_TRUE(WeaponCatalogue::load(cat, error)) << error;
    int bound = 0;
    for (const WeaponRecord& r : cat._weapons) {
        if (r.family != "missile") continue;
        const wb::Template* t = WeaponTemplates::Find(r.templateName);
        ASSERT_NE(t, nullptr) << r.name;
        // Each weapon gets its own scene, which is torn down before the next is built, since
        // building one resets the scene manager.
        ProjectileScene s;
        wb::GameObject* obj = t->instantiate(*s.scene);
        WeaponBase* weapon = obj ? obj->getComponent<WeaponBase>() : nullptr;
        ASSERT_NE(weapon, nullptr) << r.name;
        // Weapons held to fire stay in place and fire repeatedly, while the others are spawned for
        // each shot. The catalogue and the component must agree on which is which.
        EXPECT_EQ(weapon->firedInPlace(), r.holdToFire) << r.name;
        ++bound;
    }
    // Without this count the loop would also pass if no record belonged to the family.
    EXPECT_EQ(bound, 6);
    // The controller binds them: in-place weapons live, spawned ones as prototypes of the template.
    ProjectileScene s;
    WeaponController& wc = s.scene->createObject("Weapons").addComponent<WeaponController>();
    wc.LoadWeapons(cat);
    for (const WeaponList& rec : wc._weapons) {
        // The iterator is dereferenced without a check, which relies on the controller taking its
        // weapon names from this same catalogue.
        const WeaponRecord& r = *std::find_if(cat._weapons.begin(), cat._weapons.end(),
                                              [&](const WeaponRecord& w) { return w.name == rec.name; });
        if (r.family != "missile") continue;
        ASSERT_TRUE(rec._weaponObject) << r.name;
        // A weapon fired in place has a live object and no template; a spawned one has both.
        EXPECT_EQ(static_cast<bool>(rec._weaponTemplate), !r.holdToFire) << r.name;
    }
    // The controller's statics and the template registry outlive the scene, so both are cleared
    // for the tests that follow.
    WeaponController::ResetStatics();
    WeaponTemplates::Clear();
}

TEST(ProjectilesTest, AsteroidSizeSpeedAndDamageFollowTheSettingsAndItBurstsOnce) {
    ProjectileScene s(8.0f);
    Asteroid& rock = spawn<Asteroid>(s, ProjectileTemplates::asteroid(), {0, 0, 60});
    const glm::vec3 templateScale = rock.transform().localScale();
    WeaponList r = record(2.0f, 5.0f);
    rock.OnSpawn({0, 0, 8}, r);
    // The speed setting is multiplied by ten, so 5 gives 50 units a second. The intensity of 2
    // also doubles the template's scale.
    EXPECT_FLOAT_EQ(rock._speed, 50.0f);
    EXPECT_FLOAT_EQ(rock._damageIntensity, 2.0f);
    EXPECT_FLOAT_EQ(rock._damageRange, 3.0f);
    EXPECT_EQ(rock.transform().localScale(), templateScale * 2.0f);
    // Launched from z = 60 towards z = 8, the rock must fly straight down the z axis at its full
    // speed.
    EXPECT_NEAR(glm::length(rock._rb->velocity() - glm::vec3(0, 0, -50)), 0.0f, 1e-3f);

    // Both refs are taken before the flight, because the burst destroys the rock but leaves its
    // trail in the scene.
    wb::Ref<wb::ParticleSystem> trail = rock._particles;
    wb::Ref<Asteroid> ref = rock;
    bool trailLit = false;
    for (int i = 0; i < 100 && ref; ++i) {
        s.frames(1);
        if (ref && trail && trail->isPlaying()) {
            trailLit = true;
            // The trail may light only near the planet. The rock covers 50 x 0.02 = 1 unit a
            // frame, so the margin of 1.5 allows for the step in which it lights.
            EXPECT_LT(glm::length(ref->transform().position()), Asteroid::kTrailDistance + 1.5f);
        }
    }
    EXPECT_TRUE(trailLit);
    EXPECT_FALSE(ref);
    // The fake shell records each area damage it is given, so the size of the list is the number
    // of bursts.
    ASSERT_EQ(s.shell->hits.size(), 1u);  // one burst however many contacts the step reported
    EXPECT_TRUE(s.shell->hits[0].shockwave);
    // The shell receives 0.2 and 4, not the rock's own values of 2 and 3, because the burst scales
    // them before passing them on.
    EXPECT_NEAR(s.shell->hits[0].intensity(), 0.2f, 1e-5f);
    EXPECT_NEAR(s.shell->hits[0].range(), 4.0f, 1e-5f);
    EXPECT_EQ(s.count("AsteroidExplosion"), 1);
    // The trail was left behind to fade, no longer a part of the rock.
    ASSERT_TRUE(trail);
    EXPECT_EQ(trail->transform().parent(), nullptr);
    EXPECT_FALSE(trail->isPlaying());
}

TEST(ProjectilesTest, AsteroidThatMissesLeavesBeyondTheVolumeWithItsUnlitTrail) {
    ProjectileScene s(0.0f);
    Asteroid& rock = spawn<Asteroid>(s, ProjectileTemplates::asteroid(), {0, 30, 60});
    WeaponList r = record(1.0f, 10.0f);
    // Aimed away from the planet at 100 units a second: 40 frames carry it up to 80 units further
    // out, past the limit of the play volume.
    rock.OnSpawn({0, 30, 200}, r);
    wb::Ref<Asteroid> ref = rock;
    s.frames(40);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(s.shell->hits.empty());
    EXPECT_EQ(s.count("AsteroidExplosion"), 0);
    // The trail is detached only by a burst. Here it is still part of the rock and goes with it,
    // and the search asks for inactive systems too.
    EXPECT_TRUE(s.scene->findObjectsOfType<wb::ParticleSystem>(true).empty());
}

TEST(ProjectilesTest, LaserBoltBurstsWithAreaDamageOnContactButWithoutWhenItStalls) {
    {
        ProjectileScene s(8.0f);
        LaserBlast& bolt = spawn<LaserBlast>(s, ProjectileTemplates::laserBlast(), {0, 0, 30});
        WeaponList r = record(1.0f, 5.0f);
        bolt.OnSpawn({0, 0, 8}, r);
        // The bolt takes its colour from the weapon record, so the particles must carry that
        // colour right after OnSpawn.
        EXPECT_EQ(bolt._particles[0]->main.startColor.min, r.WeaponColour);
        wb::Ref<LaserBlast> ref = bolt;
        // 60 frames are 1.2 s, while the 22 units to the surface take about 0.44 s at 50 units a
        // second.
        for (int i = 0; i < 60 && ref; ++i)
            s.frames(1);
        EXPECT_FALSE(ref);
        ASSERT_EQ(s.shell->hits.size(), 1u);
        EXPECT_TRUE(s.shell->hits[0].shockwave);
        EXPECT_NEAR(s.shell->hits[0].intensity(), 1.5f, 1e-5f);
        EXPECT_NEAR(s.shell->hits[0].range(), 2.0f, 1e-5f);
        EXPECT_EQ(s.count("BoltExplosion"), 1);
    }
    {
        ProjectileScene s(0.0f);
        LaserBlast& bolt = spawn<LaserBlast>(s, ProjectileTemplates::laserBlast(), {0, 0, 30});
        // The way a fighter launches a bolt: no weapon record, a colour handed in directly, and a
        // smaller bolt with fixed damage values.
        bolt.FighterSpawn({0, 0, 1}, wb::Color(1, 0, 0));
        EXPECT_EQ(bolt.transform().localScale(), glm::vec3(0.5f));
        EXPECT_FLOAT_EQ(bolt._hpDamage, 0.5f);
        EXPECT_FLOAT_EQ(bolt._damageIntensity, 1.0f);
        wb::Ref<LaserBlast> ref = bolt;
        s.frames(2);
        // The bolt must still be alive here, since the next lines reach through the ref.
        ASSERT_TRUE(ref);
        ref->_rb->setVelocity(glm::vec3(0.0f));
        ref->update();  // as if something had held it still for a frame
        s.frames(1);
        EXPECT_FALSE(ref);
        // Both area damage and ball detonation go through the sphere query, so an empty list rules
        // out the two at once. The explosion effect still appears.
        EXPECT_TRUE(s.queries.empty());  // no area damage, no ball detonation
        EXPECT_EQ(s.count("BoltExplosion"), 1);
    }
}

TEST(ProjectilesTest, LaserBoltIgnoresShieldsAndOneThatMissesIsRemoved) {
    ProjectileScene s(0.0f);
    wb::GameObject& wall = s.scene->createObject("ShieldWall");
    wall.setLayer(17);
    LaserBlast& bolt = spawn<LaserBlast>(s, ProjectileTemplates::laserBlast(), {0, 0, 30});
    // The wall has no collider, so the contact is handed to the bolt directly. Layer 17 is the
    // shield layer, and the bolt must not count this as a strike.
    bolt.ApplyDamage(wall);
    EXPECT_FALSE(bolt._destroyed);
    WeaponList r = record(1.0f, 5.0f);
    bolt.OnSpawn({0, 0, 300}, r);
    wb::Ref<LaserBlast> ref = bolt;
    // At 200 units of travel the bolt would be at z = 230, short of its aim point at 300, so it is
    // removed for leaving and not for arriving.
    s.frames(200);  // 4 s at 50 units/s
    EXPECT_FALSE(ref);
    EXPECT_EQ(s.count("BoltExplosion"), 0);
    EXPECT_TRUE(s.queries.empty());
}

// Follows the torpedo through two stages: the impact, after which it stays stuck to the shield,
// and the delayed blast some eight seconds later.
TEST(ProjectilesTest, AntimatterOnAShieldedPlanetLeavesTheImpactToTheShieldThenBlastsItOnce) {
    ProjectileScene s(8.0f, 12.0f);
    RecordingShield* shield = s.scene->findObjectOfType<RecordingShield>();
    // The fixture's sphere query returns only what is listed here for the body mask, so the shield
    // must be entered by hand for the torpedo to find it.
    s.found = {{&shield->gameObject(), false}};
    Antimatter& torpedo = spawn<Antimatter>(s, ProjectileTemplates::antimatter(), {0, 0, 25});
    WeaponList r = record(1.0f, 5.0f);
    torpedo.OnSpawn({0, 0, 8}, r);
    wb::Ref<Antimatter> ref = torpedo;
    // The flag turns true at the impact, long before the object goes. That is why the torpedo can
    // still be read through the plain reference after the loop.
    for (int i = 0; i < 400 && !torpedo._destroyed; ++i)
        s.frames(1);
    ASSERT_TRUE(torpedo._destroyed);
    EXPECT_TRUE(s.shell->hits.empty());  // the shield absorbed the impact
    // The balls are set off at the impact itself, while the shield gets nothing until the delayed
    // blast.
    EXPECT_EQ(s.detonations(), 1);
    EXPECT_TRUE(shield->impacts.empty());
    // With its collider off the stuck torpedo can touch nothing more, and with its renderer off
    // only the particles mark the place during the wait.
    EXPECT_FALSE(torpedo.gameObject().getComponent<wb::Collider>()->enabled());
    EXPECT_FALSE(torpedo.gameObject().getComponent<wb::MeshRenderer>()->enabled());
    EXPECT_TRUE(torpedo._antimatterParticles->isPlaying());
    // The stored ref is compared as a component pointer, because RecordingShield has two base
    // classes.
    EXPECT_EQ(torpedo._shield.get(), static_cast<wb::Component*>(shield));
    const glm::vec3 stuck = torpedo.transform().position();

    // Frames of five fixed steps each: the blast must still go off once.
    wb::Shader::setGlobalVector("_ShockRing", glm::vec4(0.0f));
    s.frames(80, 0.1f);  // 8.0 s
    ASSERT_TRUE(ref);
    EXPECT_TRUE(shield->impacts.empty());
    EXPECT_EQ(ref->transform().position(), stuck);
    // The blast is due between 8.0 and 8.5 s after the impact, so five more frames of 0.1 s are
    // enough to see it and the removal.
    s.frames(5, 0.1f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(wb::Shader::getGlobalVector("_ShockRing"), glm::vec4(0.0f)) << "the shield took the blast";
    // DamageArea's checkShield hands the whole blast (range 7) to the shield, then the big impact.
    EXPECT_EQ(shield->impacts, (std::vector<float>{7.0f, Antimatter::kShieldBlastSize}));
    EXPECT_TRUE(s.shell->hits.empty());
    EXPECT_EQ(s.count("AntimatterExplosion"), 1);
}

// On an open planet the delayed blast sets off the shock ring the planet's shaders draw: at the blast,
// from the game time it went off (never 0, which the shaders read as no ring), and not before.
TEST(ProjectilesTest, AntimatterBlastOnAnOpenPlanetStartsTheShockRingWhereItWentOff) {
    // No shield is built and the query finds nothing, so the blast reaches the planet itself.
    ProjectileScene s(8.0f);
    Antimatter& torpedo = spawn<Antimatter>(s, ProjectileTemplates::antimatter(), {0, 0, 25});
    WeaponList r = record(1.0f, 5.0f);
    torpedo.OnSpawn({0, 0, 8}, r);
    for (int i = 0; i < 400 && !torpedo._destroyed; ++i)
        s.frames(1);
    ASSERT_TRUE(torpedo._destroyed);
    const glm::vec3 stuck = torpedo.transform().position();
    wb::Shader::setGlobalVector("_ShockRing", glm::vec4(0.0f));
    s.frames(80, 0.1f);
    // The vector was zeroed after the impact, so a value set during the wait would show up here.
    EXPECT_EQ(wb::Shader::getGlobalVector("_ShockRing"), glm::vec4(0.0f)) << "no ring before the blast";
    s.frames(5, 0.1f);
    const glm::vec4 ring = wb::Shader::getGlobalVector("_ShockRing");
    EXPECT_EQ(glm::vec3(ring), stuck);
    // The fourth component is the game time of the blast. The wait alone lasted 8 s, so it must be
    // greater than that.
    EXPECT_GT(ring.w, 8.0f);
    // Shader globals are not part of the scene, so the ring is cleared by hand for the tests that
    // follow.
    wb::Shader::setGlobalVector("_ShockRing", glm::vec4(0.0f));
}

TEST(ProjectilesTest, RailgunFiresAtMostOneShellPerIntervalAndPerFrame) {
    struct Case {
        float frameSeconds;
        int frames, shots;
    };
    // 60 and 120 fps: 30 a second; 10 fps: one a frame, however long the frame.
    const Case cases[] = {{1.0f / 60.0f, 60, 30}, {1.0f / 120.0f, 120, 30}, {0.1f, 10, 10}};
    // Each case covers one second of game time. The interval of 1/30 s spans two frames at 60 fps
    // and four at 120 fps, while at 10 fps the limit of one shot per frame holds the count to 10.
    for (const Case& c : cases) {
        ProjectileScene s(0.0f);
        Railgun& gun = spawn<Railgun>(s, ProjectileTemplates::railgun(), {0, 0, 40});
        WeaponList r = record(1.0f, 5.0f);
        int shots = 0;
        for (int i = 0; i < c.frames; ++i) {
            s.frames(1, c.frameSeconds);
            shots += gun.Fire({0, 0, 0}, r) ? 1 : 0;
        }
        // One shot either way is allowed, since rounding of the frame times can push a shot into
        // the next frame.
        EXPECT_NEAR(shots, c.shots, 1) << c.frameSeconds;
    }
}

TEST(ProjectilesTest, RailgunShellDamagesAtTheContactPointAndGoesBackToItsPool) {
    ProjectileScene s(8.0f);
    Railgun& gun = spawn<Railgun>(s, ProjectileTemplates::railgun(), {0, 0, 40});
    // Lets the gun's start hooks run before the first shot.
    s.frames(1);
    WeaponList r = record(1.0f, 5.0f);
    ASSERT_TRUE(gun.Fire({0, 0, 8}, r));
    RailgunProjectile* shell = s.scene->findObjectsOfType<RailgunProjectile>().at(0);
    // The shell is pooled, so the loop waits for it to go inactive; the pointer and its damage
    // fields stay usable afterwards.
    for (int i = 0; i < 100 && shell->gameObject().activeInHierarchy(); ++i)
        s.frames(1);
    EXPECT_FALSE(shell->gameObject().activeInHierarchy());
    ASSERT_EQ(s.shell->hits.size(), 1u);
    EXPECT_FALSE(s.shell->hits[0].shockwave);
    // The shell record must show half the projectile's intensity and one and a half times its
    // range.
    EXPECT_FLOAT_EQ(s.shell->hits[0].intensity(), shell->_damageIntensity * 0.5f);
    EXPECT_NEAR(s.shell->hits[0].range(), shell->_damageRange * 1.5f, 1e-5f);
    EXPECT_NEAR(glm::length(s.shell->hits[0].pos), 8.0f, 0.2f);  // on the planet's surface
    ASSERT_TRUE(gun._particles);
    // The impact effect belongs to the gun and is moved to each contact point, so it must sit
    // where the damage was dealt.
    EXPECT_LT(glm::length(gun._particles->transform().position() - s.shell->hits[0].pos), 1e-4f);
    EXPECT_TRUE(gun._particles->isPlaying());

    // One that misses everything comes back too instead of flying on for ever.
    s.frames(2);
    // The two frames before this give 0.04 s, longer than the firing interval of about 0.033 s, so
    // the gun is ready again. At y = 30 the shot passes well clear of the planet ball of radius 8.
    ASSERT_TRUE(gun.Fire({0, 30, 0}, r));
    std::vector<RailgunProjectile*> flying = s.scene->findObjectsOfType<RailgunProjectile>();
    // The first shell is inactive in its pool and is not found, so the one result is the shell in
    // flight.
    ASSERT_EQ(flying.size(), 1u);
    for (int i = 0; i < 200 && flying[0]->gameObject().activeInHierarchy(); ++i)
        s.frames(1);
    EXPECT_FALSE(flying[0]->gameObject().activeInHierarchy());
    EXPECT_GT(glm::length(flying[0]->transform().position()), RailgunProjectile::kLeaveDistance);
    EXPECT_EQ(s.shell->hits.size(), 1u);
}

TEST(ProjectilesTest, MeteorVolleysHoldTheirClusterAndRateAndFallTowardsThePlanet) {
    ProjectileScene s(0.0f);
    // The mass is static and drives the pull on the meteors. It is set after the scene is built
    // and put back to 0 at the end, so that no other test inherits the pull.
    PlanetController::_planetMass = 100000.0f;
    MeteorShowerSpawner& spawner =
        spawn<MeteorShowerSpawner>(s, ProjectileTemplates::meteorShowerSpawner(), {0, 0, 40});
    s.frames(1);
    WeaponList r = record(2.0f, 5.0f, 7);
    EXPECT_TRUE(spawner.Fire({0, 0, 0}, r));
    // The second call comes in the same frame, before the rate allows another volley, so it must
    // launch nothing. The count of seven below confirms it.
    EXPECT_FALSE(spawner.Fire({0, 0, 0}, r));
    std::vector<MeteorShower*> meteors = s.scene->findObjectsOfType<MeteorShower>();
    ASSERT_EQ(meteors.size(), 7u);
    for (MeteorShower* m : meteors) {
        EXPECT_FLOAT_EQ(m->_damageIntensity, 2.0f);
        EXPECT_FLOAT_EQ(m->_damageRange, 2.0f);
        // One axis is enough to read the random size, which must lie between 0.2 and 0.6.
        const float scale = m->transform().localScale().x;
        EXPECT_GE(scale, 0.2f - 1e-5f);
        EXPECT_LE(scale, 0.6f + 1e-5f);
        EXPECT_LE(glm::length(m->transform().position() - glm::vec3(0, 0, 40)), 4.0f + 1e-4f);
    }
    // The pull: the speed towards the centre grows.
    MeteorShower& m = *meteors[0];
    const glm::vec3 p0 = m.transform().position();
    // The velocity is projected on the direction to the centre, so sideways motion does not count.
    // The direction is taken afresh for the second reading, because the meteor has moved.
    const float inward0 = glm::dot(m._rb->velocity(), -glm::normalize(p0));
    s.frames(5);
    const glm::vec3 p1 = m.transform().position();
    // Five frames are 0.1 s, so gaining more than 0.5 needs an average pull above 5 units per
    // second squared.
    EXPECT_GT(glm::dot(m._rb->velocity(), -glm::normalize(p1)), inward0 + 0.5f);
    PlanetController::_planetMass = 0.0f;
}

// Launches one meteor over and over, as its pool would, and checks that each speed is drawn from
// the fixed base and not from the last result.
TEST(ProjectilesTest, PooledMeteorDrawsEveryLaunchSpeedAroundTheDesignersSpeed) {
    ProjectileScene s(0.0f);
    wb::Random::seed(3);
    MeteorShower& m = spawn<MeteorShower>(s, ProjectileTemplates::meteorShower(), {0, 0, 40});
    const float base = m.baseSpeed();
    float lowest = base, highest = base;
    for (int i = 0; i < 300; ++i) {
        m.OnSpawn({0, 0, 0}, 1.0f, nullptr);
        lowest = std::min(lowest, m._speed);
        highest = std::max(highest, m._speed);
    }
    // Drawn from the previous draw, a few hundred launches would have crawled towards zero.
    EXPECT_GE(lowest, base / 3.0f - 1e-4f);
    // With a base of 9 the speeds must lie between 3 and 15. The widest possible spread is then
    // 12, and the check below asks for more than 9.
    EXPECT_LE(highest, base * 5.0f / 3.0f + 1e-4f);
    EXPECT_GT(highest - lowest, base);  // and it does vary
}

TEST(ProjectilesTest, MeteorStrikeDamagesAndReturnsAndOneFlungOutwardReturnsToo) {
    ProjectileScene s(8.0f);
    MeteorShowerSpawner& spawner =
        spawn<MeteorShowerSpawner>(s, ProjectileTemplates::meteorShowerSpawner(), {0, 0, 30});
    s.frames(1);
    WeaponList r = record(1.0f, 5.0f, 1);
    ASSERT_TRUE(spawner.Fire({0, 0, 8}, r));
    MeteorShower* m = s.scene->findObjectsOfType<MeteorShower>().at(0);
    // The loop ends at the strike and not at the return to the pool, because the meteor stays
    // active while its tail fades.
    for (int i = 0; i < 300 && !m->_destroyed; ++i)
        s.frames(1);
    ASSERT_TRUE(m->_destroyed);
    ASSERT_EQ(s.shell->hits.size(), 1u);
    EXPECT_FALSE(s.shell->hits[0].shockwave);
    EXPECT_NEAR(s.shell->hits[0].intensity(), 0.5f, 1e-5f);
    EXPECT_NEAR(s.shell->hits[0].range(), 3.0f, 1e-5f);
    EXPECT_TRUE(spawner._particles->isPlaying());
    // The struck rock hides at once and goes back to its pool once its tail has faded.
    EXPECT_FALSE(m->gameObject().getComponent<wb::MeshRenderer>()->enabled());
    EXPECT_FALSE(m->gameObject().getComponent<wb::Collider>()->enabled());
    // The fade time is turned into frames of 0.02 s: a fade of 1 s gives about 50, and the two
    // extra frames cover the cut-off fraction and the frame that returns it.
    const int fadeFrames = static_cast<int>(m->_tailFade / 0.02f) + 2;
    for (int i = 0; i < fadeFrames && m->gameObject().activeInHierarchy(); ++i)
        s.frames(1);
    EXPECT_FALSE(m->gameObject().activeInHierarchy());
    EXPECT_EQ(s.shell->hits.size(), 1u) << "a fading meteor strikes nothing more";

    // Leaves the spawner time to become ready again, since it refuses volleys that come too soon.
    s.frames(6);
    ASSERT_TRUE(spawner.Fire({0, 0, 500}, r));
    std::vector<MeteorShower*> flying = s.scene->findObjectsOfType<MeteorShower>();
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0], m) << "the pool hands the same meteor out again";
    // The strike switched the renderer and the collider off, so a reused meteor must switch them
    // on again or it would fly unseen and strike nothing.
    EXPECT_TRUE(flying[0]->gameObject().getComponent<wb::MeshRenderer>()->enabled()) << "shown again";
    EXPECT_TRUE(flying[0]->gameObject().getComponent<wb::Collider>()->enabled());
    // Aimed outward from z = 30 to z = 500, it meets no planet, so only the distance or time limit
    // can bring it back. No second hit may be recorded.
    for (int i = 0; i < 1000 && flying[0]->gameObject().activeInHierarchy(); ++i)
        s.frames(1);
    EXPECT_FALSE(flying[0]->gameObject().activeInHierarchy());
    EXPECT_EQ(s.shell->hits.size(), 1u);
}
