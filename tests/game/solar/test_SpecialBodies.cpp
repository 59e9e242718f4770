// The solar sandbox's special bodies: a star sized and coloured by its mass, black holes draining stars
// into streams, a star's shockwave, the beam's look, a rock meeting a trigger, the sensor's edge arrow,
// and the belts and rings that react to what passes through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "SolarTestSupport.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Graphics.h"
#include "game/solar/AsteroidBelt.h"
#include "game/solar/BlackHoleOrbital.h"
#include "game/solar/BodySensor.h"
#include "game/solar/ParticleBelt.h"
#include "game/solar/PlanetRing.h"
#include "game/solar/SolarSystem.h"
#include "game/solar/StarExplode.h"
#include "game/solar/StarGlow.h"
#include "game/solar/StarOrbital.h"
#include "game/solar/TemperatureBeam.h"
#include "game/solar/VoxelBody.h"
#include "game/weapons/EjectParticles.h"
#include "game/weapons/ForcefieldBlast.h"

using solartest::BodySetup;
using solartest::CraterLog;
using solartest::SolarWorld;

namespace {

// The mass at which a star keeps the scale it was made with. The tests express their limits as
// fractions or multiples of it: twice for the upper clamp, a sixth for death.
constexpr float kReference = 100000000.0f;

// A star of the given mass and scale with its streams' parent, as the system template makes one.
StarOrbital& star(SolarWorld& w, float mass, float scale = 4.0f, glm::vec3 at = glm::vec3(0.0f)) {
    // Filled in by the callback, which captures it by reference and must have run by the time
    // w.body() returns, since it is dereferenced below.
    StarOrbital* made = nullptr;
    w.body({.type = Body::BodyType::Star,
            .mass = mass,
            .position = at,
            .radius = 5.0f,
            .scale = scale,
            .extra = [&](wb::GameObject& g, Body&) {
                wb::GameObject& streams = w.scene.createObject("Streams", &g.transform());
                made = &g.addComponent<StarOrbital>();
                // Red at 0 and blue at 2, so a star moving up the gradient can be recognised by
                // its blue channel alone.
                made->_starGradient.setKeys({{0.0f, wb::Color(1, 0, 0, 1)}, {2.0f, wb::Color(0, 0, 1, 1)}});
                made->ejectParticlesParent = &streams.transform();
            }});
    return *made;
}

// A black hole with its force field and the stream template of the real system.
BlackHoleOrbital& blackHole(SolarWorld& w, glm::vec3 at, float mass = 3e7f) {
    BlackHoleOrbital* made = nullptr;
    w.body({.type = Body::BodyType::Blackhole,
            .mass = mass,
            .position = at,
            .extra = [&](wb::GameObject& g, Body&) {
                // The force field goes on before the black hole component, so it is already on the
                // object when that component is added.
                g.addComponent<wb::ParticleForceField>();
                made = &g.addComponent<BlackHoleOrbital>();
                made->ejectParticleObject = SolarSystem::StarStream();
            }});
    return *made;
}

// Looks the collider up on the component's own object and dereferences it unchecked, so the object
// must have a sphere collider.
wb::Collider& colliderOf(wb::Component& c) {
    return *c.gameObject().getComponent<wb::SphereCollider>();
}

}  // namespace

TEST(StarOrbitalTest, SizeAndColourFollowTheMassFromHalfToTwiceAndASixthKills) {
    SolarWorld w;
    StarOrbital& s = star(w, kReference, 4.0f);
    Body& body = *s._body;
    EXPECT_FLOAT_EQ(body.transform().localScale().x, 4.0f);  // the reference mass keeps its scale
    const wb::Color start = s.starColour;
    // Heated far beyond the clamp: twice the reference, twice the scale (eased toward), bluer.
    wb::Time::beginFrame(0.1f);
    // Read back instead of assuming 0.1, so the amounts below stay right whatever frame time the
    // clock settles on.
    const float dt = wb::Time::deltaTime();
    // ChangeMass takes a rate per second, so dividing by dt applies the whole amount in one call.
    // Here 1e8 + 5e8 would be 6e8, which is clamped to 2e8.
    s.ChangeMass(5.0f * kReference / dt);
    EXPECT_FLOAT_EQ(body.Rigidbody()->mass(), 2.0f * kReference);
    // Twice the mass doubles the scale, 4 × 2 = 8. The target is checked because the visible scale
    // only moves toward it over time.
    EXPECT_FLOAT_EQ(body._targetScale.x, 8.0f);
    EXPECT_GT(s.starColour.b, start.b);
    EXPECT_EQ(body.mass, kReference);  // the gravitational mass stays
    // Starved: just above a sixth lives, below it the star's body is destroyed.
    s.ChangeMass(-(2.0f * kReference - kReference / 6.0f - 1000.0f) / dt);
    EXPECT_FALSE(body._destroyed);
    s.ChangeMass(-2000.0f / dt);
    EXPECT_TRUE(body._destroyed);
    EXPECT_EQ(w.count(AchievementType::StarDestroyed), 1);
}

TEST(BlackHoleOrbitalTest, AStarIsCaughtOnceAndDrainedOnlyWithinReach) {
    SolarWorld w;
    StarOrbital& s = star(w, kReference);
    BlackHoleOrbital& hole = blackHole(w, glm::vec3(100, 0, 0));
    // The trigger handler and lateUpdate are called by hand in this test, so no physics step runs
    // and nothing else changes the mass in between.
    hole.onTriggerEnter(colliderOf(s));
    hole.onTriggerEnter(colliderOf(s));  // caught twice: still one stream
    ASSERT_EQ(hole.ejectParticles.size(), 1u);
    wb::ParticleSystem* stream = hole.ejectParticles[0].get();
    ASSERT_NE(stream, nullptr);
    // The stream hangs on the star, not on the hole that caught it.
    EXPECT_TRUE(stream->transform().isChildOf(*s.ejectParticlesParent));
    // Within 150 units the stream plays and the star loses a million a second, taking its colour.
    wb::Time::beginFrame(0.1f);
    // 1,000,000 a second over a 0.1 s frame is 100,000.
    const float drained = 1000000.0f * wb::Time::deltaTime();
    hole.lateUpdate();
    EXPECT_TRUE(stream->isPlaying());
    EXPECT_FLOAT_EQ(s._rb->mass(), kReference - drained);
    EXPECT_EQ(stream->main.startColor.min.r, s.starColour.r);
    // 150 units away or more: the stream stops and the star keeps its mass.
    hole.transform().setPosition(glm::vec3(150, 0, 0));
    hole.lateUpdate();
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_FLOAT_EQ(s._rb->mass(), kReference - drained);
}

TEST(BlackHoleOrbitalTest, OnlyStarsAreCaughtAndAnAbsorbedHoleDrainsNoMore) {
    SolarWorld w;
    Body& planet = w.body({.position = {30, 0, 0}});
    StarOrbital& s = star(w, kReference);
    BlackHoleOrbital& hole = blackHole(w, glm::vec3(60, 0, 0));
    hole.onTriggerEnter(*planet.gameObject().getComponent<wb::SphereCollider>());
    EXPECT_TRUE(hole.ejectParticles.empty());
    hole.onTriggerEnter(colliderOf(s));
    ASSERT_EQ(hole.ejectParticles.size(), 1u);
    wb::ParticleForceField field;
    // Stands for another hole taking this one over: its streams stop, the given field is appended
    // to their influences, and the hole is marked as merged.
    hole.ReleaseEjectParticles(&field);
    EXPECT_TRUE(hole.merged);
    wb::ParticleSystem* stream = hole.ejectParticles[0].get();
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_EQ(stream->externalForces.influence.back().get(), &field);
    // A full second within reach would cost the star up to a million if the hole were still
    // draining, far too much for the mass check below to miss.
    wb::Time::beginFrame(1.0f);
    hole.lateUpdate();
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_FLOAT_EQ(s._rb->mass(), kReference);
    hole.onTriggerEnter(colliderOf(s));  // nor does it catch anything new
    EXPECT_EQ(hole.ejectParticles.size(), 1u);
}

TEST(BlackHoleOrbitalTest, AStreamOutlivesItsStarAndIsDroppedWhenTheStarIsGone) {
    SolarWorld w;
    // Only 100 above the limit, while one 0.01 s step at a million a second takes 10,000, so the
    // star dies in the first step.
    StarOrbital& s = star(w, kReference / 6.0f + 100.0f);
    BlackHoleOrbital& hole = blackHole(w, glm::vec3(40, 0, 0));
    hole.onTriggerEnter(colliderOf(s));
    // References that read false once their object is gone. Raw pointers could not tell whether
    // the stream outlived the star.
    wb::Ref<wb::ParticleSystem> stream = hole.ejectParticles[0];
    const wb::Ref<Body> body = s._body;
    w.steps(1);  // drains below a sixth: the star dies and lets its stream go
    EXPECT_FALSE(body);
    // The extra steps give the hole time to notice that its star is gone and to drop both the star
    // and the stream from its lists.
    w.steps(2);
    ASSERT_TRUE(stream);
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_TRUE(hole.ejectParticles.empty());
    EXPECT_TRUE(hole.starOrbital.empty());
}

TEST(StarExplodeTest, TheShockwaveGrowsAHundredASecondToEightHundredThenRests) {
    SolarWorld w;
    StarExplode* e = nullptr;
    w.scene.build([&] {
        wb::GameObject& g = w.scene.createObject("Blast");
        // The layer, trigger sphere and force field are set up by hand here, so growth can be
        // checked from a known radius of 5. The next test uses the real template.
        g.setLayer(16);
        auto& s = g.addComponent<wb::SphereCollider>();
        s.setRadius(5.0f);
        s.setIsTrigger(true);
        auto& f = g.addComponent<wb::ParticleForceField>();
        f.gravity = -50.0f;
        e = &g.addComponent<StarExplode>();
    });
    auto* sphere = e->gameObject().getComponent<wb::SphereCollider>();
    auto* field = e->gameObject().getComponent<wb::ParticleForceField>();
    w.steps(100);  // one second
    // 5 + 100 × 1 s = 105. The field's range has to keep pace with the sphere so that particles
    // and bodies are reached together.
    EXPECT_NEAR(sphere->radius(), 105.0f, 0.01f);
    EXPECT_NEAR(field->endRange, 105.0f, 0.01f);
    EXPECT_TRUE(sphere->enabled());
    w.steps(700);
    // Eight seconds would give 805, so the radius is held at 800. At that point the sphere is
    // switched off and the field's pull is zeroed, leaving a spent wave with no effect.
    EXPECT_FLOAT_EQ(sphere->radius(), 800.0f);
    EXPECT_FALSE(sphere->enabled());
    EXPECT_EQ(field->gravity, 0.0f);
}

TEST(StarExplodeTest, AStarsTemplateBlastsOnTheStarLayerAndEveryBodyItReachesIsDestroyed) {
    SolarWorld w;
    const wb::Ref<Body> planet = &w.body({.position = {60, 0, 0}});
    // As far from the blast as the planet but on the other side, so the front reaches both at the
    // same time and only their type tells them apart.
    const wb::Ref<Body> hole = &w.body({.type = Body::BodyType::Blackhole, .position = {-60, 0, 0}});
    wb::GameObject* blast = w.scene.instantiate(SolarSystem::StarExplosion(), glm::vec3(0.0f));
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->layer(), 16);
    w.steps(80);           // 0.8 s: the front has passed 60 units
    EXPECT_FALSE(planet);  // destroyed, and gone at the end of its frame
    ASSERT_TRUE(hole);
    EXPECT_FALSE(hole->_destroyed);  // black holes ride the wave out
}

TEST(TemperatureBeamTest, TemperatureZeroIsTheFreezeBeam) {
    SolarWorld w;
    TemperatureBeam* beam = nullptr;
    w.scene.build([&] {
        wb::GameObject& g = w.scene.createObject("Beam");
        g.addComponent<wb::LineRenderer>();
        wb::GameObject& glow = w.scene.createObject("Glow", &g.transform());
        glow.addComponent<wb::LineRenderer>();
        beam = &g.addComponent<TemperatureBeam>();
    });
    // The values lie on both sides of the switch: 0 is still cold and 1 is already hot. The beam
    // is not stopped between shots, so each call has to set the colour afresh.
    for (int temp : {-2, 0, 1, 2}) {
        beam->FireBeam(glm::vec3(1, 2, 3), temp);
        const wb::Color c = beam->lineRendererGlow->startColor;
        EXPECT_EQ(c.b, (temp >= 1 ? beam->heatBeam : beam->freezeBeam).b) << temp;
        EXPECT_EQ(beam->lineRendererGlow->getPosition(1), glm::vec3(1, 2, 3));
    }
}

TEST(AsteroidBeltTest, ARockKeepsFlyingThroughATriggerWithoutABodyOrABlackHolesButBurstsInABodys) {
    SolarWorld w;
    AsteroidBelt* rock = nullptr;
    w.scene.build([&] {
        wb::GameObject& g = w.scene.createObject("Rock");
        g.addComponent<wb::Rigidbody>().setUseGravity(false);
        g.addComponent<wb::SphereCollider>().setRadius(0.5f);
        rock = &g.addComponent<AsteroidBelt>();
    });
    rock->OnSpawn();
    wb::GameObject* plain = nullptr;
    w.scene.build([&] {
        // A trigger volume with no Body on it, the case in which the rock finds nothing to hit.
        plain = &w.scene.createObject("Volume");
        plain->addComponent<wb::BoxCollider>().setIsTrigger(true);
    });
    Body& hole = w.body({.type = Body::BodyType::Blackhole, .position = {50, 0, 0}});
    Body& planet = w.body({.position = {-50, 0, 0}});
    rock->onTriggerEnter(*plain->getComponent<wb::BoxCollider>());
    rock->onTriggerEnter(*hole.gameObject().getComponent<wb::SphereCollider>());
    // Checked without a step, since a pending destruction shows at once while the object itself
    // lasts until the end of the frame.
    EXPECT_FALSE(rock->gameObject().destroyPending());
    EXPECT_EQ(AsteroidBelt::Alive(), 1);
    rock->onTriggerEnter(*planet.gameObject().getComponent<wb::SphereCollider>());
    // The burst rock is removed during this step, so the rock pointer must not be used afterwards.
    // Only the static count is read.
    w.steps(1);
    EXPECT_EQ(AsteroidBelt::Alive(), 0);
}

TEST(BodySensorTest, TheArrowSitsWhereTheLineToTheBodyMeetsTheInsetEdge) {
    const glm::vec3 centre(400, 300, 0);  // an 800 × 600 screen: the inset edge is at ±360, ±270
    struct Case {
        glm::vec3 p;
        glm::vec2 at;
        float angle;
    };
    // The offset from the centre is scaled until it meets the first inset edge. (1200, 700) is
    // (800, 400) away, and 360 / 800 = 0.45 gives (360, 180). (500, 800) is (100, 500) away, and
    // 270 / 500 = 0.54 gives (54, 270). Angles count from straight up, with negative values
    // turning right. Behind the camera the offset is negated and the angle turns by 180°.
    const Case cases[] = {
        {{400, 1000, 5}, {0, 270}, 0.0f},        // straight up: the top edge
        {{400, -500, 5}, {0, -270}, -180.0f},    // straight down
        {{2000, 300, 5}, {360, 0}, -90.0f},      // right: the side edge (d.y = 0)
        {{1200, 700, 5}, {360, 180}, -63.43f},   // up and right, clamped to the side
        {{500, 800, 5}, {54, 270}, -11.31f},     // up and a little right: the top edge
        {{500, 800, -5}, {-54, -270}, 168.69f},  // behind the camera it points the other way
    };
    for (const Case& c : cases) {
        float angle = 0.0f;
        const glm::vec2 at = BodySensor::ArrowOffset(c.p, centre, &angle);
        EXPECT_NEAR(at.x, c.at.x, 0.01f) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(at.y, c.at.y, 0.01f) << c.p.x << "," << c.p.y;
        // Taking the remainder by 360 makes equivalent angles equal, so 180 passes where -180 is
        // wanted.
        EXPECT_NEAR(std::remainder(angle - c.angle, 360.0f), 0.0f, 0.01f) << c.p.x << "," << c.p.y;
    }
    // x and y are fractions of the screen and z is the depth in front of the camera. All three
    // must be in range, so a centred point with negative depth is still off screen.
    EXPECT_TRUE(BodySensor::OnScreen({0.5f, 0.5f, 10.0f}));
    EXPECT_FALSE(BodySensor::OnScreen({0.5f, 0.5f, -10.0f}));  // behind the camera
    EXPECT_FALSE(BodySensor::OnScreen({1.01f, 0.5f, 10.0f}));
}

TEST(BodySensorTest, ALabelThatWouldCoverAnotherStacksClearOfItAndStaysOnScreen) {
    // Labels 100 × 30 hanging above their bodies (pivot below the box), on an 800 × 600 canvas; a
    // planet's label already sits with its box at (350, 327)-(450, 357).
    const glm::vec2 size(100, 30), pivot(0.5f, -0.9f);
    const wb::Rect screen{0, 0, 800, 600};
    const std::vector<wb::Rect> planet = {{350, 327, 100, 30}};
    struct Case {
        const char* what;
        glm::vec2 want;
        std::vector<wb::Rect> taken;
        wb::Rect at;
    };
    // The box starts at want.x - 50 and want.y + 27, as 0.9 × 30 = 27, so (600, 300) gives (550,
    // 327). Rows are 34 apart, the 30 of height plus a gap of 4: 327 + 34 = 361 above and 327 - 34
    // = 293 below. Near the top, 590 + 27 = 617 is pulled down to 600 - 30 = 570, and the next row
    // below that is 536.
    const Case cases[] = {
        {"free: where it wants", {600, 300}, planet, {550, 327, 100, 30}},
        {"a moon beside its planet: one row up", {420, 300}, planet, {370, 361, 100, 30}},
        {"that row taken too: one row down",
         {420, 300},
         {{350, 327, 100, 30}, {350, 361, 100, 30}},
         {370, 293, 100, 30}},
        {"at the top edge: pushed down inside", {400, 590}, {}, {350, 570, 100, 30}},
        {"at the top edge over a label: stacked below",
         {400, 590},
         {{350, 570, 100, 30}},
         {350, 536, 100, 30}},
        {"off the left edge: pulled in", {-30, 100}, {}, {0, 127, 100, 30}},
    };
    for (const Case& c : cases) {
        wb::Rect at;
        const glm::vec2 p = BodySensor::LabelSlot(c.want, size, pivot, c.taken, screen, &at);
        EXPECT_NEAR(at.x, c.at.x, 0.01f) << c.what;
        EXPECT_NEAR(at.y, c.at.y, 0.01f) << c.what;
        // The return value is the pivot and the out parameter is the box. They must describe the
        // same spot after any shift, so the pivot is worked back from the box.
        EXPECT_NEAR(p.x, at.x + 50.0f, 0.01f) << c.what;  // the pivot, where the label is placed
        EXPECT_NEAR(p.y, at.y - 27.0f, 0.01f) << c.what;
        // Strict comparisons: boxes that merely share an edge do not count as overlapping.
        for (const wb::Rect& t : c.taken)
            EXPECT_FALSE(at.x < t.x + t.width && t.x < at.x + at.width && at.y < t.y + t.height &&
                         t.y < at.y + at.height)
                << c.what;
    }
}

TEST(StarGlowTest, WithoutBloomTheStarGlowsOnADiscFacingTheCameraThatFadesOut) {
    SolarWorld w;
    // The profile is global, so it is kept here and put back at the end for the tests that follow.
    const wb::PostProfile before = Graphics::renderPipeline.postProfile;
    wb::MeshRenderer* look = nullptr;
    wb::GameObject* glow = nullptr;
    w.scene.build([&] {
        wb::GameObject& cam = w.scene.createObject("Camera");
        cam.transform().setPosition({0, 0, -50});
        cam.addComponent<wb::Camera>();
        glow = &w.scene.createObject("Glow");
        glow->transform().setPosition({10, 0, 0});
        look = &glow->addComponent<wb::MeshRenderer>(StarGlow::Disc(5.0f),
                                                     std::make_shared<wb::Material>(nullptr));
        glow->addComponent<StarGlow>();
    });
    // Set before the step, because the glow picks its look from the profile while the frame runs.
    Graphics::renderPipeline.postProfile = wb::PostProfile::Low;
    w.steps(1);
    EXPECT_TRUE(look->enabled());
    // The disc's face (its z axis) points along the line to the camera.
    const glm::vec3 toCamera = glm::normalize(glm::vec3(0, 0, -50) - glm::vec3(10, 0, 0));
    // The absolute value accepts either side of the disc turned to the camera.
    EXPECT_NEAR(std::abs(glm::dot(glow->transform().forward(), toCamera)), 1.0f, 1e-4f);
    // Brightest in the middle, nothing at its outer edge, which lies past twice the star's radius.
    const auto& verts = look->mesh()->vertices();
    const auto& colours = look->mesh()->colors();
    float outer = 0.0f;
    for (std::size_t i = 0; i < verts.size(); ++i) {
        // The disc lies around its own origin, so a vertex's length is its distance from the
        // middle. The limit of 5.01 includes vertices on the star's rim at 5 despite rounding, and
        // those between 5.01 and 11 are left unchecked.
        const float r = glm::length(verts[i]);
        outer = std::max(outer, r);
        if (r > 11.0f) {
            EXPECT_EQ(colours[i].a, 0.0f);
        }
        if (r < 5.01f) {
            EXPECT_GT(colours[i].a, 0.5f);
        }
    }
    EXPECT_GT(outer, 10.0f);
    // With bloom the renderer glows the star by itself.
    Graphics::renderPipeline.postProfile = wb::PostProfile::High;
    w.steps(1);
    EXPECT_FALSE(look->enabled());
    Graphics::renderPipeline.postProfile = before;
}

TEST(ParticleBeltTest, EachGrainThatStrikesABodyCarvesACraterOfOneOverItsScale) {
    SolarWorld w;
    CraterLog* log = nullptr;
    // With a scale of 2 the expected crater radius is 1 / 2 = 0.5.
    w.body({.scale = 2.0f, .extra = [&](wb::GameObject& g, Body&) { log = &g.addComponent<CraterLog>(); }});
    Body& star = w.body({.type = Body::BodyType::Star, .position = {100, 0, 0}});
    ParticleBelt* belt = nullptr;
    w.scene.build([&] {
        // Grains born 20 units in front of the planet, flying straight at it.
        wb::GameObject& g = w.scene.createObject("Dust");
        g.transform().setPosition(glm::vec3(0, 0, -20));
        auto& ps = g.addComponent<wb::ParticleSystem>();
        // Without an emission shape the grains leave along the object's forward axis, here +z
        // toward the planet.
        ps.shape.enabled = false;
        ps.main.startSpeed = wb::MinMax<float>(40.0f);
        ps.main.startLifetime = wb::MinMax<float>(2.0f);
        ps.main.simulationSpace = wb::SimulationSpace::World;
        ps.emission.rateOverTime = wb::MinMax<float>(50.0f);
        ps.collision.enabled = true;
        // Only bit 10 is set, the layer the planet's collider has to be on for grains to strike
        // it.
        ps.collision.collidesWith = 1u << 10;
        ps.collision.lifetimeLoss = 1.0f;
        belt = &g.addComponent<ParticleBelt>();
    });
    ASSERT_EQ(belt->part.get(), belt->gameObject().getComponent<wb::ParticleSystem>());
    belt->onParticleCollision(star.gameObject());  // not on the body layer: nothing
    // The grains cover 19 units at 40 a second, about 0.48 s, so 60 steps leave time for several
    // hits within their 2 s lifetime.
    w.steps(60);
    // Without this, an empty log would let the loop below pass without checking anything.
    ASSERT_FALSE(log->craters.empty());
    for (const CraterLog::Crater& c : log->craters) {
        EXPECT_FLOAT_EQ(c.radius, 0.5f);
        EXPECT_FLOAT_EQ(c.amplitude, 10.0f);
        EXPECT_EQ(c.cause, &belt->gameObject());
        // A grain moves 0.4 units in a step, so the reported contact may lie slightly off the
        // surface.
        EXPECT_NEAR(c.pos.z, -1.0f, 0.3f);  // where the grains meet the collider (radius 0.5 × scale 2)
    }
}

TEST(StarStreamTest, StarMatterBitesTheBodiesItCrossesAtMostTwiceAFrameEach) {
    SolarWorld w;
    // A recorder body in two dense streams' way, and a real interior in a third's.
    CraterLog* log = nullptr;
    w.body({.radius = 5.0f, .extra = [&](wb::GameObject& g, Body&) { log = &g.addComponent<CraterLog>(); }});
    VoxelBody* interior = nullptr;
    w.body({.position = {60, 0, 0}, .radius = 5.0f, .extra = [&](wb::GameObject& g, Body&) {
                auto& r = g.addComponent<wb::MeshRenderer>(std::make_shared<wb::Mesh>(),
                                                           std::make_shared<wb::Material>(nullptr));
                interior = &g.addComponent<VoxelBody>();
                // The renderer is assigned by hand, as this body is put together without the
                // template that would normally supply its parts.
                interior->_meshRenderer = &r;
            }});
    std::vector<wb::GameObject*> streams;
    w.scene.build([&] {
        // The first two streams cross the recorder at the origin and the third meets the interior
        // at x = 60.
        for (const float x : {-1.0f, 1.0f, 60.0f}) {
            wb::GameObject* g = SolarSystem::StarStream().instantiate(w.scene, glm::vec3(x, 0, -40));
            auto& ps = *g->getComponent<wb::ParticleSystem>();
            ps.shape.enabled = false;  // straight at the body, as a drawn-out strand arrives
            ps.main.startSpeed = wb::MinMax<float>(40.0f);
            // 3000 a second is about 30 grains a step from each of the two streams, far more than
            // the crater limit, so the limit is what decides the count. The third stream sends
            // about one a step.
            ps.emission.rateOverTime = wb::MinMax<float>(x < 50.0f ? 3000.0f : 100.0f);
            ps.play();
            streams.push_back(g);
        }
    });
    const int start = interior->_currentMass;
    int most = 0;
    // From z = -40 to the surface near -5 takes about 0.88 s at 40 a second, so the 150 steps
    // cover the approach and then more than half a second of steady hits.
    for (int i = 0; i < 150; ++i) {
        const std::size_t before = log->craters.size();
        w.steps(1);
        most = std::max(most, static_cast<int>(log->craters.size() - before));
    }
    ASSERT_FALSE(log->craters.empty());
    // Equality shows both that the limit is reached and that it belongs to the body: with a
    // separate limit for each stream, the two together could reach twice this number.
    EXPECT_EQ(most, EjectParticles::kMaxCratersPerBodyPerFrame) << "two streams share one body's budget";
    for (const CraterLog::Crater& c : log->craters) {
        EXPECT_FLOAT_EQ(c.radius, 6.0f);
        EXPECT_FLOAT_EQ(c.amplitude, 10.0f);
        EXPECT_TRUE(c.cause == streams[0] || c.cause == streams[1]);
        // At x = ±1 a sphere of radius 5 has its surface at z = -√24, about -4.9, well inside the
        // tolerance.
        EXPECT_NEAR(c.pos.z, -5.0f, 0.5f) << "where the matter meets the body";
    }
    EXPECT_LT(interior->_currentMass, start) << "the real interior is cratered";
}

TEST(RockExplosionTest, ABurstRockShovesTheParticlesRoundItForATenthOfASecond) {
    SolarWorld w;
    wb::GameObject* blast = nullptr;
    wb::ParticleSystem* dust = nullptr;
    w.scene.build([&] {
        wb::GameObject& d = w.scene.createObject("Dust");
        dust = &d.addComponent<wb::ParticleSystem>();
        // No shape, no speed and no steady emission: the single grain emitted below rests at the
        // origin, so any movement must come from the burst's field.
        dust->shape.enabled = false;
        dust->main.startSpeed = wb::MinMax<float>(0.0f);
        dust->main.startLifetime = wb::MinMax<float>(5.0f);
        dust->main.simulationSpace = wb::SimulationSpace::World;
        dust->emission.rateOverTime = wb::MinMax<float>(0.0f);
        // Needed for force fields to act on this system at all.
        dust->externalForces.enabled = true;
        blast = SolarSystem::RockExplosion().instantiate(w.scene, glm::vec3(0, 0, -5));
    });
    dust->emit(1);
    auto* field = blast->getComponent<wb::ParticleForceField>();
    ASSERT_NE(blast->getComponent<ForcefieldBlast>(), nullptr);
    ASSERT_NE(field, nullptr);
    const float range = field->endRange;
    EXPECT_GT(range, 0.0f);
    // 0.05 s, halfway through the push. The ten steps after that bring the total to 0.15 s, safely
    // past its end.
    w.steps(5);
    EXPECT_FLOAT_EQ(field->endRange, range) << "still pushing within the first tenth";
    w.steps(10);
    EXPECT_FLOAT_EQ(field->endRange, 0.0f) << "spent after a tenth of a second";
    std::vector<wb::Particle> ps(dust->particleCount());
    // Confirms that the grain is still alive and was copied out before ps[0] is read.
    ASSERT_EQ(dust->getParticles(ps.data(), static_cast<int>(ps.size())), 1);
    // The burst is at z = -5, so being pushed away from it means moving toward +z.
    EXPECT_GT(ps[0].position.z, 0.1f) << "the grain was shoved away from the burst";
    // The raw blast pointer would dangle once the burst removes itself, while this reference turns
    // false instead.
    const wb::Ref<wb::GameObject> held(*blast);
    w.steps(420);
    EXPECT_FALSE(held) << "the burst takes itself away";
}

TEST(PlanetRingTest, TheRingFollowsItsPlanetAndStopsOnceWhenItIsGoneOrSomethingFliesIn) {
    SolarWorld w;
    Body& planet = w.body({.position = {10, 0, 0}});
    Body& other = w.body({.position = {-40, 0, 0}});
    PlanetRing* ring = nullptr;
    w.scene.build([&] {
        wb::GameObject& g = w.scene.createObject("Ring");
        g.addComponent<wb::BoxCollider>().setIsTrigger(true);
        // The dust is a child of the ring's object and is created before the ring component, which
        // is never given the particle system by the test.
        wb::GameObject& dust = w.scene.createObject("Dust", &g.transform());
        dust.addComponent<wb::ParticleSystem>();
        ring = &g.addComponent<PlanetRing>();
        ring->_ringFollow = &planet.transform();
    });
    planet.transform().setPosition(glm::vec3(20, 5, 0));
    // The planet was moved after the ring was set up, so one step has to carry the ring to the new
    // position.
    w.steps(1);
    EXPECT_EQ(ring->transform().position(), planet.Position());
    // Its own planet sits in the middle of it: not something flying in.
    ring->onTriggerEnter(*planet.gameObject().getComponent<wb::SphereCollider>());
    EXPECT_TRUE(ring->_playing);
    EXPECT_TRUE(ring->_particles->isPlaying());
    ring->onTriggerEnter(*other.gameObject().getComponent<wb::SphereCollider>());
    EXPECT_FALSE(ring->_playing);
    EXPECT_FALSE(ring->_particles->isPlaying());
    // Gone planet: the ring stays where it was and stays stopped.
    ring->_particles->play();
    // The particles were just restarted by hand, so a second stop caused by the lost planet would
    // show up as them not playing.
    planet.Destroy();
    // One step for the planet to go at the end of its frame, and another in which the ring runs
    // without it.
    w.steps(2);
    EXPECT_TRUE(ring->_particles->isPlaying());  // stopping happens once only
}
