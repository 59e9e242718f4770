// Shields, their generators and the Earth's missile defence, on the real dome and generator the
// planet scene builds (ShieldScenery), in a scene with physics stepped as the main loop steps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFile.h"
#include "game/core/ProgressSink.h"
#include "game/planet/MissilePlatform.h"
#include "game/planet/PlanetController.h"
#include "game/planet/Shield.h"
#include "game/planet/ShieldScenery.h"
#include "game/weapons/NukeSecret.h"
#include "game/weapons/WeaponInterfaces.h"

namespace {

// Keeps the ship count in two places, the lifetime totals and a separate statistic, so a test can
// check that a knocked-out generator raises both by exactly one.
struct CountingProgress : ProgressSink {
    Achievements totals;
    int shipStatistic = 0;
    Achievements& LifetimeTotals() override { return totals; }
    void SaveAchievements() override {}
    void AddPopulationKilled(std::int32_t) override {}
    void AddShipDestroyed() override { ++shipStatistic; }
    void AddMonsterSummoned() override {}
};

// A shell whose population the test sets: one value for every vertex.
struct PopulatedShell : PlanetShell {
    float population = 1.0f;
    void SetChunk(std::shared_ptr<wb::Mesh>, std::shared_ptr<wb::Material>, const PlanetObject&) override {}
    void SetChunkCustomReset() override {}
    void ResetKilledPopCount() override {}
    void SetClouds(bool) override {}
    void ApolcaypseEvent() override {}
    void WipePopulation() override {}
    // The index is arbitrary, because GetPopValue ignores it and answers with the same population
    // for any vertex.
    std::int32_t GetClosestPop(const glm::vec3&) override { return 5; }
    float GetPopValue(std::int32_t) override { return population; }
};

// A body that carries a weapon's figures (the weapon base implements the same interface).
struct FakeWeapon : wb::Component, WeaponDamage {
    // The dome loses the range and the generator loses the hit points, so the two defaults differ
    // to show which figure was taken.
    float range = 3.0f, hp = 7.0f;
    float DamageRange() const override { return range; }
    float HpDamage() const override { return hp; }
};

// Fixture that owns the scene and the progress sink. The shield and source pointers are not
// owners: they stay null until world() runs and then point at components living in the scene.
struct ShieldScene : ::testing::Test {
    wb::LogCapture quiet;  // no graphics device: the dome's shader is not compiled here
    wb::Scene scene{"shield-test"};
    CountingProgress progress;
    Shield* shield = nullptr;
    ShieldPowerSource* source = nullptr;
    std::vector<std::pair<std::int32_t, AchievementType>> events;
    int activations = 0;

    // Time, statics and the progress sink are shared by the whole process, so they are put into a
    // known state before a test builds its objects. Gravity is zero so that nothing drifts during
    // long runs, and the handlers are added last, after the resets.
    void SetUp() override {
        wb::Time::reset();
        wb::Time::setFixedDeltaTime(0.02f);
        Shield::ResetStatics();
        MissilePlatform::ResetStatics();
        PlanetController::ResetStatics();
        ProgressSink::current = &progress;
        scene.system<wb::PhysicsWorld>().setGravity(glm::vec3(0.0f));
        Shield::onValidateAchievementE.add([this](std::int32_t v, AchievementType t) {
            events.push_back({v, t});
        });
        Shield::onShieldActivated.add([this] { ++activations; });
    }
    // The sink pointer refers to a member of this fixture, and the sphere query may hold a lambda
    // that captured a test's locals by reference, so neither may outlive the test. The scene
    // member is destroyed after this, when both are already null.
    void TearDown() override {
        ProgressSink::current = nullptr;
        WeaponLinks::overlapSphere = nullptr;
        Shield::ResetStatics();
        MissilePlatform::ResetStatics();
        PlanetController::ResetStatics();
        wb::Time::reset();
    }

    // The machine world's dome and generator, switched on and raised as the planet controller does.
    void world(Shield::ShieldType type = Shield::ShieldType::World) {
        scene.build([&] {
            wb::GameObject& root = scene.createObject("Planet");
            shield = &ShieldScenery::BuildWorldShield(scene, root.transform());
            shield->shieldType = type;
            source = shield->_powerSource.get();
        });
        // The object is made active first, then the shield is raised, and the start calls run
        // last. The caller gets a blocking dome at full integrity, but its dissolve-in still needs
        // several frames.
        shield->gameObject().setActive(true);
        shield->ActivateShield();
        scene.runStarts();
    }

    // Runs whole frames in the main loop's order: due physics steps first, then update, routines,
    // late update and end of frame. With a fixed step of 0.02, a 0.05 frame averages two and a
    // half physics steps, while a 0.02 frame averages one.
    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) {
            wb::Time::beginFrame(dt);
            while (wb::Time::beginFixedStep()) {
                scene.fixedStep();
                wb::Time::endFixedStep();
            }
            scene.update();
            scene.runRoutines();
            scene.lateUpdate();
            scene.endOfFrame();
        }
    }
    // Seconds of frames of dt.
    void seconds(float s, float dt = 0.05f) { frames(static_cast<int>(s / dt + 0.5f), dt); }

    // A world-space point on the +z side of the dome; its negation is the opposite pole, as far
    // from it as the dome allows.
    glm::vec3 domePoint() const { return glm::vec3(0.0f, 0.0f, ShieldScenery::kWorldDomeRadius); }
    // Red is the flash channel, so 0 here means that no vertex is flashing.
    float maxRed() const {
        float m = 0.0f;
        for (const glm::vec4& c : shield->_colours)
            m = std::max(m, c.r);
        return m;
    }
    int count(AchievementType t) const {
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [t](auto& e) { return e.second == t; }));
    }
};

TEST_F(ShieldScene, ImpactsDrainThePoolFlashNearTheHitAndNeverGoBelowZero) {
    world();
    ASSERT_TRUE(shield->blocking());
    ASSERT_FALSE(shield->_colours.empty());
    EXPECT_FLOAT_EQ(shield->_shieldIntegrity, 500.0f);

    // The impact's size is also the integrity it costs: 500 - 2 = 498.
    shield->ShieldImpact(domePoint(), 2.0f);
    EXPECT_FLOAT_EQ(shield->_shieldIntegrity, 498.0f);
    // Flash within twice the size, glow within six times, nothing beyond.
    const glm::vec3 hit = domePoint();
    // Vertices are moved to world space because the hit is given there. For size 2 the flash ends
    // at 2 * 2 = 4 units and the glow at 6 * 2 = 12, so between the two a vertex may have green
    // but no red.
    for (std::size_t i = 0; i < shield->_verts.size(); ++i) {
        const float d = glm::distance(hit, shield->transform().transformPoint(shield->_verts[i]));
        const glm::vec4& c = shield->_colours[i];
        if (d >= 4.0f) {
            EXPECT_EQ(c.r, 0.0f) << d;
        }
        if (d >= 12.0f) {
            EXPECT_EQ(c.g, 0.0f) << d;
        }
        if (d < 1.0f) {
            EXPECT_GT(c.r, 0.7f) << d;
        }
    }
    // Set while there are colours left to fade; it drops again once the flash has died out.
    EXPECT_TRUE(shield->_updateColours);

    // A hit larger than what is left switches the shield off at once, at exactly 0.
    shield->ShieldImpact(domePoint(), 10000.0f);
    // 498 - 10000 is clamped, so the comparison with 0 can be exact.
    EXPECT_EQ(shield->_shieldIntegrity, 0.0f);
    EXPECT_FALSE(shield->_shieldEnabled);
    EXPECT_FALSE(shield->_collider->enabled());
    // The countdown to the shield's return starts at the full delay in the same call, before any
    // frame has run.
    EXPECT_FLOAT_EQ(shield->_recharge, Shield::kRechargeDelay);
    // Hits on a switched-off dome change nothing.
    shield->ShieldImpact(domePoint(), 5.0f);
    EXPECT_EQ(shield->_shieldIntegrity, 0.0f);
}

TEST_F(ShieldScene, TheFlashFadesInStepsAndStops) {
    world();
    shield->ShieldImpact(domePoint(), 3.0f);
    const float flash = maxRed();
    ASSERT_GT(flash, 0.5f);
    seconds(0.5f);
    EXPECT_LT(maxRed(), flash);
    seconds(3.0f);
    // The fade has to land on exactly 0, not merely come close, because the colour updates stop
    // once it is finished.
    EXPECT_EQ(maxRed(), 0.0f);
    EXPECT_FALSE(shield->_updateColours);
}

TEST_F(ShieldScene, TheDomeColourFollowsTheIntegrity) {
    world();
    // Compares red, green and blue and leaves alpha out.
    auto same = [](wb::Color a, wb::Color b) {
        return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
    };
    EXPECT_TRUE(same(shield->ColourFor(500.0f), shield->_shieldMax));
    EXPECT_TRUE(same(shield->ColourFor(250.0f), shield->_shieldMid));
    // One point out of 500 is not quite the bottom of the scale, so the result is only near the
    // minimum colour and gets a wider tolerance than the exact stops at 500 and 250.
    const wb::Color low = shield->ColourFor(1.0f);
    EXPECT_NEAR(low.r, shield->_shieldMin.r, 0.01f);
    EXPECT_NEAR(low.g, shield->_shieldMin.g, 0.01f);
}

TEST_F(ShieldScene, ASwitchedOffShieldReturnsAfterTheDelayAndHealsItsSource) {
    world();
    // The source is hurt first, so that the full hit points checked later prove healing and not
    // merely an untouched generator.
    source->Damage(30.0f);
    // Taken after world() has raised the dome, so the later comparison counts just the automatic
    // return.
    const int before = activations;
    shield->ShieldImpact(domePoint(), 600.0f);
    ASSERT_FALSE(shield->_shieldEnabled);
    // 9.9 s is 198 frames of 0.05, and the next 0.2 s adds 4 more, so the return is pinned between
    // 9.9 and 10.1 s after the hit.
    seconds(9.9f);
    EXPECT_FALSE(shield->_shieldEnabled) << "not before the delay";
    seconds(0.2f);
    EXPECT_TRUE(shield->blocking());
    EXPECT_FLOAT_EQ(shield->_shieldIntegrity, shield->_shieldIntegrityMax);
    EXPECT_FLOAT_EQ(source->_currentHp, source->_startHp);
    EXPECT_TRUE(shield->_collider->enabled());
    EXPECT_EQ(activations, before + 1);
    // The dome dissolves back in at its activation speed.
    EXPECT_GT(shield->activation(), 0.5f);
    // Activation runs from 1, fully dissolved, to 0, solid, so the whole dissolve takes one over
    // the speed; the extra 0.1 s absorbs the rounding to whole frames.
    seconds(1.0f / shield->_activationSpeed + 0.1f);
    EXPECT_EQ(shield->activation(), 0.0f);
}

TEST_F(ShieldScene, ASourceKnockedOutWhileTheShieldIsOffEndsItForGood) {
    world();
    shield->ShieldImpact(domePoint(), 600.0f);
    // The recharge takes about 10 s. The source dies at 2 s; at 8.5 s some 1.5 s remain and the
    // shield is not yet marked gone; at 9.5 s about 0.5 s remain, which is inside the last second,
    // so it is.
    seconds(2.0f);
    source->Damage(source->_startHp);
    EXPECT_TRUE(source->_destroyed);
    EXPECT_FALSE(source->gameObject().activeSelf()) << "a world shield's generator is switched off";
    // The count of living sources falls at once, well before the shield itself is marked
    // destroyed.
    EXPECT_EQ(ShieldPowerSource::AliveCount(), 0);
    seconds(6.5f);
    EXPECT_FALSE(shield->_shieldDestroyed) << "not until the recharge is down to its last second";
    EXPECT_EQ(count(AchievementType::ShieldDisabled), 0);
    seconds(1.0f);
    EXPECT_TRUE(shield->_shieldDestroyed);
    EXPECT_EQ(count(AchievementType::ShieldDisabled), 1);
    // Runs far past the moment the recharge would have ended, to show that neither the shield nor
    // a second achievement follows.
    seconds(15.0f);
    EXPECT_FALSE(shield->_shieldEnabled) << "it never comes back";
    EXPECT_EQ(count(AchievementType::ShieldDisabled), 1);
    EXPECT_EQ(progress.totals.ShipsDestroyed, 1);
    EXPECT_EQ(progress.shipStatistic, 1);

    // Setting the machine world again raises it with its generator.
    shield->ActivateShield();
    // Raising the shield by hand undoes the destroyed state, which the recharge alone does not.
    EXPECT_TRUE(shield->blocking());
    EXPECT_TRUE(source->gameObject().activeSelf());
    EXPECT_EQ(ShieldPowerSource::AliveCount(), 1);
}

TEST_F(ShieldScene, ASourceKilledUnderARaisedDomeFadesItOut) {
    world();
    // The dissolve-in must be over before the source dies; otherwise the activation above 0
    // checked below could be left over from it and would not prove a fade-out.
    seconds(4.0f);  // dissolved in
    source->DisablePower();
    source->DisablePower();  // a second knock-out changes nothing
    EXPECT_EQ(progress.totals.ShipsDestroyed, 1);
    EXPECT_EQ(progress.shipStatistic, 1);
    EXPECT_TRUE(shield->_collider->enabled()) << "the collider stays until the shield is marked gone";
    seconds(0.5f);
    EXPECT_GT(shield->activation(), 0.0f) << "fading";
    seconds(12.0f);
    EXPECT_TRUE(shield->_shieldDestroyed);
    EXPECT_EQ(shield->activation(), 1.0f);
    EXPECT_FALSE(shield->_collider->enabled());
}

TEST_F(ShieldScene, ShipAndSegmentedShieldsEndWithTheirSourceAndRaiseNothing) {
    // Both rounds share one scene: world() adds a second dome and generator and points shield and
    // source at the new pair, so the recorded events are cleared first.
    for (Shield::ShieldType type : {Shield::ShieldType::Ship, Shield::ShieldType::Segmented}) {
        events.clear();
        world(type);
        shield->ShieldImpact(domePoint(), 600.0f);
        source->DisablePower();
        // Destruction is only pending here, so the object can still be read. The source pointer
        // must not be used after the frames that follow.
        EXPECT_TRUE(source->gameObject().destroyPending()) << "the source's object is destroyed";
        frames(1);
        seconds(12.0f);
        EXPECT_TRUE(shield->_shieldDestroyed);
        EXPECT_EQ(count(AchievementType::ShieldDisabled), 0);
    }
}

TEST_F(ShieldScene, SegmentedHitsTintEveryCellAndAllowMoreThanTheCap) {
    world(Shield::ShieldType::Segmented);
    for (int i = 0; i < 10; ++i)
        shield->ShieldImpact(-domePoint(), 1.0f);
    // Far from the hits every vertex still carries ten tints of 0.3.
    const auto far = std::max_element(shield->_verts.begin(), shield->_verts.end(),
                                      [](auto& a, auto& b) { return a.z < b.z; });
    // The hits land on the -z side, so the vertex with the largest z is the farthest from them.
    // Ten tints of 0.3 add up to 3.0, which shows that the channel is not cut off at 1.
    EXPECT_NEAR(shield->_colours[static_cast<std::size_t>(far - shield->_verts.begin())].r, 3.0f, 1e-3f);
}

TEST_F(ShieldScene, ContactsCostAWeaponItsRangeAndAnythingElseOne) {
    world();
    wb::GameObject& rock = scene.createObject("Rock");
    // The collision is built by hand and passed straight to the handlers, so no physics step is
    // needed. The same contact point serves the rock, the missile and the generator; only the
    // object changes.
    wb::Collision c;
    c.gameObject = &rock;
    c.contacts.push_back(wb::ContactPoint{domePoint()});
    shield->onCollisionEnter(c);
    EXPECT_FLOAT_EQ(shield->_shieldIntegrity, 499.0f);
    EXPECT_EQ(maxRed(), 0.0f) << "no flash";

    wb::GameObject& missile = scene.createObject("Missile");
    missile.addComponent<FakeWeapon>().range = 4.0f;
    c.gameObject = &missile;
    shield->onCollisionEnter(c);
    // 499 after the rock, less the missile's range of 4, gives 495.
    EXPECT_FLOAT_EQ(shield->_shieldIntegrity, 495.0f);
    EXPECT_GT(maxRed(), 0.5f);

    // The generator takes a weapon's hit-point damage; the star burns 100.
    source->onCollisionEnter(c);
    EXPECT_FLOAT_EQ(source->_currentHp, source->_startHp - 7.0f);
    wb::GameObject& star = scene.createObject("Star");
    star.setLayer(16);
    auto& starBody = star.addComponent<wb::SphereCollider>();
    // The 7 points already lost and the star's burn together are enough to destroy the generator.
    source->onTriggerEnter(starBody);
    EXPECT_TRUE(source->_destroyed);
}

TEST_F(ShieldScene, BlastsNextToTheGeneratorFindIt) {
    world();
    shield->DeactivateShield();
    frames(1);
    // The sphere query the weapons use (the planet scene installs the same one).
    wb::PhysicsWorld& physics = scene.system<wb::PhysicsWorld>();
    const glm::vec3 site = source->transform().position();
    // The centre lies 0.2 from the site towards the origin and 1.5 along x, so at most 1.7 away
    // and within the radius of 2. The layer mask keeps the dome and other bodies out of the
    // result.
    auto found = physics.overlapSphere(site - glm::normalize(site) * 0.2f + glm::vec3(1.5f, 0, 0), 2.0f,
                                       1u << ShieldScenery::kPowerSourceLayer);
    ASSERT_EQ(found.size(), 1u);
    // The lookup goes through the interface, which is how a blast can reach the generator without
    // knowing its concrete type.
    EXPECT_EQ(found[0]->gameObject().getComponent<PowerSourceTarget>(), source);
}

// ---- Missile defence ----

struct DefenceScene : ShieldScene {
    PopulatedShell* shell = nullptr;
    std::vector<MissilePlatform*> platforms;
    wb::GameObject* holder = nullptr;
    std::vector<std::pair<std::int32_t, AchievementType>> defence;

    // The missile templates, and the static shell through which the platforms learn the
    // population, are in place before the holder is switched on and the start calls run. A
    // platform that woke earlier would find neither.
    void build() {
        scene.build([&] {
            wb::GameObject& root = scene.createObject("Planet");
            shell = &scene.createObject("Shell").addComponent<PopulatedShell>();
            holder = &ShieldScenery::BuildMissilePlatforms(scene, root.transform(), &platforms);
            for (MissilePlatform* p : platforms)
                p->_missile = NukeSecret::Template();
        });
        PlanetController::_planetShell = shell;
        holder->setActive(true);
        scene.runStarts();
        MissilePlatform::onValidateAchievementE.add([this](std::int32_t v, AchievementType t) {
            defence.push_back({v, t});
        });
    }
    // Throws when the city has no platform, so the test fails there instead of going on with a
    // null pointer.
    MissilePlatform& platform(MissileDefenceCity city) {
        for (MissilePlatform* p : platforms)
            if (p->missileDefenceCity == city) return *p;
        throw std::runtime_error("no platform");
    }
    // A small saucer hovering at pos: a kinematic body on the saucer layer.
    wb::GameObject& saucer(const glm::vec3& pos) {
        wb::GameObject& s = scene.createObject("TestSaucer");
        s.setLayer(21);
        auto& rb = s.addComponent<wb::Rigidbody>();
        // Without gravity and with a kinematic body the saucer stays where it is put, so a
        // shrinking distance can only come from the interceptor's flight.
        rb.setUseGravity(false);
        rb.setIsKinematic(true);
        s.addComponent<wb::SphereCollider>().setRadius(0.8f);
        s.transform().setPosition(pos);
        return s;
    }
    // Looks through the scene's root objects and skips those awaiting destruction, so a missile
    // that has detonated counts as gone even before its object is removed. The pointers are good
    // only until frames run again.
    std::vector<NukeSecret*> interceptors() {
        std::vector<NukeSecret*> out;
        for (wb::GameObject* g : scene.rootObjects())
            if (auto* n = g->getComponent<NukeSecret>(); n && !g->destroyPending()) out.push_back(n);
        return out;
    }
    // 15.8 is the planet's surface radius at the platforms, so a height of 8 puts a saucer 23.8
    // from the centre.
    glm::vec3 above(MissileDefenceCity city, float height) {
        return MissilePlatform::CityPosition(city, 15.8f + height);
    }
};

TEST_F(DefenceScene, EachSaucerInAZoneGetsItsOwnInterceptorWhileTheCityLives) {
    build();
    saucer(above(MissileDefenceCity::Washington, 8.0f));
    saucer(above(MissileDefenceCity::Washington, 10.0f) + glm::vec3(1.0f, 0.0f, 0.0f));
    frames(2, 0.02f);
    // Two launches over two frames with two saucers: a saucer that stays in the zone does not draw
    // a new missile in each frame.
    EXPECT_EQ(MissilePlatform::Launched, 2);
    EXPECT_EQ(interceptors().size(), 2u);
    ASSERT_EQ(defence.size(), 2u);
    EXPECT_EQ(defence[0], std::make_pair(1, AchievementType::DefenceWashington));

    saucer(above(MissileDefenceCity::Moscow, 8.0f));
    frames(2, 0.02f);
    // The launch count is shared by both platforms, so Moscow's launch brings it to 3. The
    // Washington saucers, still hovering, add nothing.
    EXPECT_EQ(MissilePlatform::Launched, 3);
    EXPECT_EQ(defence.back(), std::make_pair(1, AchievementType::DefenceMoscow));
}

TEST_F(DefenceScene, APlatformBesideADeadCityStaysSilentUntilTheReset) {
    build();
    shell->population = 0.0f;
    saucer(above(MissileDefenceCity::Moscow, 8.0f));
    frames(2, 0.02f);
    EXPECT_EQ(MissilePlatform::Launched, 0);
    EXPECT_TRUE(defence.empty());
    // Finding the city dead switches the platform off, and that state is kept rather than worked
    // out afresh for the next saucer.
    EXPECT_FALSE(platform(MissileDefenceCity::Moscow)._active);

    // People painted back in do not wake it; a planet reset does.
    shell->population = 1.0f;
    // A newly arrived saucer, so the silence comes from the platform being off and not from an
    // intruder it has already dealt with.
    saucer(above(MissileDefenceCity::Moscow, 9.0f));
    frames(2, 0.02f);
    EXPECT_EQ(MissilePlatform::Launched, 0);
    PlanetController::onPlanetReset();
    EXPECT_TRUE(platform(MissileDefenceCity::Moscow)._active);
    saucer(above(MissileDefenceCity::Moscow, 10.0f));
    frames(2, 0.02f);
    // Three saucers hover here by now, yet one launch is expected: the reset does not send a
    // missile at each of those already present.
    EXPECT_EQ(MissilePlatform::Launched, 1);
}

TEST_F(DefenceScene, AnInterceptorHomesOnItsSaucerAndBlowsUpOnIt) {
    build();
    wb::GameObject& target = saucer(above(MissileDefenceCity::Washington, 8.0f));
    frames(2, 0.02f);
    ASSERT_EQ(interceptors().size(), 1u);
    // This reference dies with the missile, so it may be read during the short approach but not
    // after the 60 frames below.
    NukeSecret& missile = *interceptors()[0];
    const float start = glm::distance(missile.transform().position(), target.transform().position());
    frames(10, 0.02f);
    EXPECT_LT(glm::distance(missile.transform().position(), target.transform().position()), start);
    frames(60, 0.02f);
    EXPECT_TRUE(interceptors().empty()) << "it struck the saucer and is gone";
}

TEST_F(DefenceScene, AnInterceptorWhoseSaucerIsGoneDetonatesWhereItIs) {
    build();
    wb::GameObject& target = saucer(above(MissileDefenceCity::Washington, 12.0f));
    frames(2, 0.02f);
    ASSERT_EQ(interceptors().size(), 1u);
    std::vector<glm::vec3> blasts;
    // Replaces the weapons' sphere query with one that records where a blast is centred and
    // reports no victims.
    WeaponLinks::overlapSphere = [&](const glm::vec3& c, float, std::uint32_t) {
        blasts.push_back(c);
        return std::vector<OverlapHit>{};
    };
    // Read before the target goes, since the missile is gone two frames later. The tolerance of 1
    // allows for the little it still flies.
    const glm::vec3 where = interceptors()[0]->transform().position();
    target.destroy();
    frames(2, 0.02f);
    EXPECT_TRUE(interceptors().empty());
    ASSERT_FALSE(blasts.empty());
    EXPECT_LT(glm::distance(blasts.front(), where), 1.0f);
}

TEST_F(DefenceScene, AnInterceptorThatMeetsAShieldOnlyFlashes) {
    build();
    // The target stays alive throughout: losing it would make the missile detonate with a blast,
    // which is the very thing that must not happen here.
    wb::GameObject& target = saucer(above(MissileDefenceCity::Washington, 12.0f));
    frames(2, 0.02f);
    ASSERT_EQ(interceptors().size(), 1u);
    int blasts = 0;
    WeaponLinks::overlapSphere = [&](const glm::vec3&, float, std::uint32_t) {
        ++blasts;
        return std::vector<OverlapHit>{};
    };
    wb::GameObject& dome = scene.createObject("Dome");
    // The object has no Shield component, so its layer is what marks it as a shield. The collision
    // also carries no contact points, and the handler has to cope with that.
    dome.setLayer(ShieldScenery::kShieldLayer);
    wb::Collision c;
    c.gameObject = &dome;
    interceptors()[0]->onCollisionEnter(c);
    frames(1, 0.02f);
    EXPECT_TRUE(interceptors().empty());
    EXPECT_EQ(blasts, 0) << "no area damage on a shield";
    (void)target;
}

TEST(MissileDefence, BothPlatformsStandOverPeopleOnTheShippedEarth) {
    auto earth = wb::MeshFile::load("meshes/planets/EarthShell");
    ASSERT_TRUE(earth);
    for (MissileDefenceCity city : {MissileDefenceCity::Washington, MissileDefenceCity::Moscow}) {
        const glm::vec3 site = MissilePlatform::CityPosition(city, 15.8f);
        // A linear search for the vertex nearest the platform's site. Its index is then used for
        // the colours too, which relies on the mesh having one colour per vertex.
        std::size_t best = 0;
        for (std::size_t i = 1; i < earth->vertices().size(); ++i)
            if (glm::distance(earth->vertices()[i], site) < glm::distance(earth->vertices()[best], site))
                best = i;
        EXPECT_LT(glm::distance(earth->vertices()[best], site), 0.6f) << "on the surface";
        // Green in the shell's vertex colours stands for population, so a value above 0 means the
        // platform has a living city to defend.
        EXPECT_GT(earth->colors()[best].g, 0.0f) << "a city with people beside the platform";
    }
}

}  // namespace
