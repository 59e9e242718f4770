// Bodies: moons on kinematic orbits and their release, contacts (black holes merging, stars, craters),
// the star's volume, leaving the play area, heating, destruction.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "SolarTestSupport.h"
#include "engine/physics/Collision.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using solartest::BodySetup;
using solartest::CraterLog;
using solartest::SolarWorld;
using BT = Body::BodyType;

namespace {

// Builds by hand the contact that one side would hear: the named body is the other party, and one
// point is filled in. Passing it to onCollisionEnter or onCollisionStay runs a single side's
// reaction with no overlap in the physics world, so the tests choose who hears the contact and in
// which order.
wb::Collision touch(Body& other, const glm::vec3& at) {
    wb::Collision c;
    c.gameObject = &other.gameObject();
    wb::ContactPoint p;
    p.point = at;
    c.contacts.push_back(p);
    return c;
}

// Destroying a body sets its flag at once, while the reference turns empty only when the object is
// really removed, so either state counts as gone. The empty check must stay first, or the flag
// would be read through an empty reference.
bool gone(const wb::Ref<Body>& b) {
    return !b || b->_destroyed;
}

// Unsigned angle between two directions, 0 to 180 degrees. Rounding can push the dot product of
// two unit vectors slightly past 1, where acos gives NaN, hence the clamp. Neither vector may have
// zero length.
float angleDeg(const glm::vec3& a, const glm::vec3& b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

}  // namespace

TEST(BodyTest, CreationTakesNameMassVelocityAndSpin) {
    SolarWorld w;
    Body& b = w.body({.mass = 1234.0f,
                      .position = {5, 0, 0},
                      .velocity = {1, 0, 2},
                      .extra = [](wb::GameObject&, Body& made) {
                          // These fields go in through the extra callback because the creation
                          // hooks read them; setting them after body() returns would be too late
                          // for the name and the spin.
                          made.bodyName = "Cinder";
                          made._planetRotation = 0.5f;
                      }});
    EXPECT_EQ(b.gameObject().name(), "Cinder");
    EXPECT_EQ(b.mass, 1234.0f);
    EXPECT_EQ(b._velocity, glm::vec3(1, 0, 2));
    EXPECT_EQ(b._orbitPoints.size(), 100u);
    // The spin is about the y axis with the sign turned round: a _planetRotation of 0.5 gives an
    // angular velocity of -0.5.
    EXPECT_NEAR(b.Rigidbody()->angularVelocity().y, -0.5f, 1e-6f);
    // A black hole keeps its object's name.
    Body& hole =
        w.body({.type = BT::Blackhole, .extra = [](wb::GameObject&, Body& made) { made.bodyName = "Hole"; }});
    EXPECT_EQ(hole.gameObject().name(), "Body");
    // The mass is read once: a heavier physics body later does not change the pull.
    b.Rigidbody()->setMass(9999.0f);
    EXPECT_EQ(b.mass, 1234.0f);
}

TEST(BodyTest, MoonCirclesItsParentTwoDegreesAStepAndLeavesWithItsOrbitalSpeedWhenTheParentIsFlung) {
    SolarWorld w;
    Body& planet = w.body({.mass = 1e6f, .position = {0, 0, 0}});
    Body* moonPtr = nullptr;
    Body& moon = w.body({.mass = 10.0f, .position = {10, 0, 0}, .extra = [&](wb::GameObject&, Body& b) {
                             b._orbitAround = &planet.transform();
                         }});
    moonPtr = &moon;
    // The orbit is linked from both ends. The moon's _orbitAround makes it circle, while the
    // planet's _childOrbit is how the planet finds the moon to release. It is set by hand here,
    // once both bodies exist.
    planet._childOrbit = moonPtr;
    EXPECT_EQ(GravityController::_bodiesLength, 1);  // the moon neither feels nor exerts gravity
    EXPECT_TRUE(moon.Orbiting());

    glm::vec3 last = moon.Position();
    for (int i = 0; i < 10; ++i) {
        w.steps(1);
        const glm::vec3 now = moon.Position();
        // Comparing with the previous position checks every single step, so an uneven pace that
        // averages two degrees would still fail.
        EXPECT_NEAR(angleDeg(last, now), 2.0f, 0.01f);
        EXPECT_NEAR(glm::length(now), 10.0f, 1e-3f);
        last = now;
    }
    w.steps(35);
    EXPECT_NEAR(angleDeg(glm::vec3(10, 0, 0), moon.Position()), 90.0f, 0.05f);  // 45 steps, 90 degrees

    planet.OverrideVelocity(glm::vec3(0, 0, 1));
    // Flinging the parent clears the link on both sides and enters the moon in the gravity
    // registry, which is why the count goes from 1 to 2.
    EXPECT_FALSE(planet._childOrbit);
    EXPECT_FALSE(moon.Orbiting());
    EXPECT_EQ(GravityController::_bodiesLength, 2);
    // Orbital speed: 10 units × 2 degrees per 0.01 s, along the orbit (at right angles to the radius).
    const float speed = 10.0f * glm::radians(2.0f) / 0.01f;
    // Two degrees are about 0.0349 radians, so the expected speed is 10 × 0.0349 / 0.01, about
    // 34.9 units a second.
    EXPECT_NEAR(glm::length(moon._velocity), speed, speed * 0.01f);
    // The dot product of two unit vectors is the cosine of their angle, so 0.02 allows a little
    // over one degree away from a right angle. The chord of a two degree step leans one degree
    // from the tangent, about 0.0175, and still fits.
    EXPECT_NEAR(glm::dot(glm::normalize(moon._velocity), glm::normalize(moon.Position())), 0.0f, 0.02f);
    EXPECT_EQ(planet._velocity, glm::vec3(0, 0, 1));
    // Released, it flies: the next step moves it along that velocity instead of round the parent.
    const glm::vec3 before = moon.Position();
    w.steps(1);
    EXPECT_NEAR(glm::distance(moon.Position(), before), speed * 0.01f, 0.01f);
}

// Covers the releases that do not come through the parent's _childOrbit, which is left unset here:
// one moon is released directly, the other has to notice by itself that its parent no longer
// exists.
TEST(BodyTest, FlingingAMoonBreaksItsOwnOrbitAndAVanishedParentReleasesIt) {
    SolarWorld w;
    Body& planet = w.body({.mass = 1e6f});
    Body& moon = w.body({.mass = 10.0f, .position = {10, 0, 0}, .extra = [&](wb::GameObject&, Body& b) {
                             b._orbitAround = &planet.transform();
                         }});
    Body& moon2 = w.body({.mass = 10.0f, .position = {-20, 0, 0}, .extra = [&](wb::GameObject&, Body& b) {
                              b._orbitAround = &planet.transform();
                          }});
    // Broken before it ever moved: it starts from rest, not from a jump to the origin.
    moon.BreakOrbit();
    EXPECT_EQ(moon._velocity, glm::vec3(0.0f));
    moon.OverrideVelocity(glm::vec3(3, 0, 0));
    EXPECT_EQ(moon._velocity, glm::vec3(3, 0, 0));
    // The planet and the first moon; moon2 is still orbiting and therefore not registered.
    EXPECT_EQ(GravityController::_bodiesLength, 2);
    w.steps(5);
    planet.gameObject().destroy();  // gone without Destroy, so nobody told moon2
    w.steps(2);
    EXPECT_FALSE(moon2.Orbiting());
    // The planet's slot reads empty but stays counted; moon2 joined when its parent vanished.
    EXPECT_EQ(GravityController::_bodiesLength, 3);
    // At radius 20 the orbital speed is about 20 × 0.0349 / 0.01, or 69.8. The bound of 30 is
    // loose, but it rules out a release from rest.
    EXPECT_GT(glm::length(moon2._velocity), 30.0f);
}

TEST(BodyTest, TouchingBlackHolesMergeIntoOneWhoseMassGrowsByHalfThenAThird) {
    SolarWorld w;
    auto hole = [&](float m, glm::vec3 at, float scale) {
        // Returned as a Ref, not a plain reference, because some of these holes are destroyed
        // during the test and must be seen to vanish without a dangling access.
        return wb::Ref<Body>(&w.body({.type = BT::Blackhole, .mass = m, .position = at, .scale = scale}));
    };
    wb::Ref<Body> big = hole(3000.0f, {0, 0, 0}, 4.0f);
    wb::Ref<Body> small1 = hole(1000.0f, {100, 0, 0}, 4.0f);
    wb::Ref<Body> small2 = hole(1200.0f, {-100, 0, 0}, 2.0f);
    // Both sides hear the contact; only the heavier absorbs.
    small1->onCollisionEnter(touch(*big, {50, 0, 0}));
    big->onCollisionEnter(touch(*small1, {50, 0, 0}));
    EXPECT_TRUE(gone(small1));
    // The counter starts at 1 and is raised before it is used as the divisor, so the first merge
    // adds a half (1000 / 2 = 500) and the second a third (1200 / 3 = 400).
    EXPECT_EQ(big->_merges, 2);
    EXPECT_FLOAT_EQ(big->Rigidbody()->mass(), 3000.0f + 1000.0f / 2.0f);
    EXPECT_EQ(big->mass, 3000.0f);  // the pull does not change
    EXPECT_EQ(big->_targetScale, glm::vec3(4.0f + 4.0f / 2.0f));
    big->onCollisionEnter(touch(*small2, {-50, 0, 0}));
    EXPECT_TRUE(gone(small2));
    EXPECT_EQ(big->_merges, 3);
    EXPECT_FLOAT_EQ(big->Rigidbody()->mass(), 3500.0f + 1200.0f / 3.0f);
    // No step has run since the first merge, so the object still has scale 4. The new target is
    // built from that actual scale and replaces the earlier target of 6 instead of adding to it: 4
    // + 2 / 3, about 4.67.
    const glm::vec3 target = glm::vec3(4.0f) + glm::vec3(2.0f / 3.0f);
    EXPECT_EQ(big->_targetScale, target);
    // The scale eases 1 % a step and snaps once within a unit.
    w.steps(1);
    EXPECT_GT(big->transform().localScale().x, 4.0f);
    EXPECT_LT(big->transform().localScale().x, target.x);
    w.steps(200);
    // Easing by 1 % a step would still leave about 13 % of the gap after 200 steps (0.99 to the
    // power 200), so exact equality depends on the final snap.
    EXPECT_EQ(big->transform().localScale(), target);
    EXPECT_EQ(GravityController::_bodiesLength, 1);
}

TEST(BodyTest, EqualBlackHolesInRealContactLeaveExactlyOneSurvivor) {
    SolarWorld w;
    wb::Ref<Body> a =
        &w.body({.type = BT::Blackhole, .mass = 500.0f, .position = {0, 0, 0}, .velocity = {1, 0, 0}});
    // Two spheres of radius 0.5 whose centres are 0.9 apart already overlap, so the engine itself
    // reports the contact to the bodies.
    wb::Ref<Body> b =
        &w.body({.type = BT::Blackhole, .mass = 500.0f, .position = {0.9f, 0, 0}, .velocity = {-1, 0, 0}});
    w.steps(3);
    // Exactly one may be gone: this fails both when the two absorb each other and when neither
    // does. With equal masses the test does not care which one wins, so the survivor is looked up
    // afterwards.
    EXPECT_NE(gone(a), gone(b));
    Body* survivor = gone(a) ? b.get() : a.get();
    EXPECT_EQ(survivor->_merges, 2);
    // 500 + 500 / 2, so the merge was applied once.
    EXPECT_FLOAT_EQ(survivor->Rigidbody()->mass(), 750.0f);
    EXPECT_TRUE(w.events.empty());  // black holes raise nothing
}

TEST(BodyTest, APlanetTouchingAStarIsDestroyedAndTwoStarsDestroyEachOther) {
    SolarWorld w;
    wb::Ref<Body> sun = &w.body({.type = BT::Star, .mass = 1e5f, .position = {0, 0, 0}});
    wb::Ref<Body> planet = &w.body({.mass = 10.0f, .position = {0.95f, 0, 0}});
    w.steps(2);
    EXPECT_TRUE(gone(planet));
    EXPECT_FALSE(gone(sun));
    EXPECT_EQ(w.count(AchievementType::SystemVorraxPlanetDestroyed), 1);
    EXPECT_EQ(w.count(AchievementType::StarDestroyed), 0);

    // Placed only after the planet has been dealt with, so that the new events can be told apart
    // from the first one.
    wb::Ref<Body> sun2 = &w.body({.type = BT::Star, .mass = 1e5f, .position = {0.9f, 0, 0}});
    w.steps(2);
    EXPECT_TRUE(gone(sun));
    EXPECT_TRUE(gone(sun2));
    // The counts run from the start of the world: one for the planet, then two more as the stars
    // die. A contact with a star raises this event for stars as well, on top of StarDestroyed.
    EXPECT_EQ(w.count(AchievementType::SystemVorraxPlanetDestroyed), 3);
    EXPECT_EQ(w.count(AchievementType::StarDestroyed), 2);
    EXPECT_EQ(GravityController::_bodiesLength, 0);
}

TEST(BodyTest, ABlackHoleTouchingAStarStopsBothAndSurvives) {
    SolarWorld w;
    Body& sun = w.body({.type = BT::Star, .mass = 1e5f, .velocity = {2, 0, 0}});
    Body& hole = w.body({.type = BT::Blackhole, .mass = 10.0f, .position = {5, 0, 0}});
    // Only the hole hears this contact, yet the star's velocity must be cleared too. The hole is
    // far lighter, 10 against 1e5, so its survival does not depend on mass.
    hole.onCollisionEnter(touch(sun, {2.5f, 0, 0}));
    EXPECT_EQ(sun._velocity, glm::vec3(0.0f));
    EXPECT_EQ(hole._velocity, glm::vec3(0.0f));
    EXPECT_FALSE(hole._destroyed);
    EXPECT_TRUE(w.events.empty());
}

TEST(BodyTest, ContactsCraterOrdinaryBodiesByTheOtherBodysScaleAndBreakOrbits) {
    SolarWorld w;
    CraterLog* log = nullptr;
    Body& planet =
        w.body({.mass = 1e6f, .position = {0, 0, 0}, .scale = 2.0f, .extra = [&](wb::GameObject& g, Body&) {
                    log = &g.addComponent<CraterLog>();
                }});
    Body& rock = w.body({.type = BT::Asteroid, .position = {30, 0, 0}, .scale = 0.5f});
    planet.onCollisionEnter(touch(rock, {1, 0, 0}));
    // A lasting contact carves as well as a new one, so two calls leave two craters.
    planet.onCollisionStay(touch(rock, {1.1f, 0, 0}));
    ASSERT_EQ(log->craters.size(), 2u);
    EXPECT_EQ(log->craters[0].pos, glm::vec3(1, 0, 0));
    // The rock's scale of 0.5 times 4 gives a radius of 2; the planet's own scale of 2 plays no
    // part.
    EXPECT_FLOAT_EQ(log->craters[0].radius, 0.5f * 4.0f);
    EXPECT_EQ(log->craters[0].amplitude, 10.0f);
    EXPECT_EQ(log->craters[0].cause, &rock.gameObject());
    EXPECT_EQ(log->craters[1].pos, glm::vec3(1.1f, 0, 0));
    // Stars and black holes take no craters.
    CraterLog* starLog = nullptr;
    Body& sun = w.body({.type = BT::Star, .position = {-40, 0, 0}, .extra = [&](wb::GameObject& g, Body&) {
                            starLog = &g.addComponent<CraterLog>();
                        }});
    sun.onCollisionEnter(touch(rock, {-39, 0, 0}));
    EXPECT_TRUE(starLog->craters.empty());
    // A moon that is struck leaves its orbit.
    Body& moon = w.body({.position = {0, 0, 12},
                         .extra = [&](wb::GameObject&, Body& b) { b._orbitAround = &planet.transform(); }});
    w.steps(1);
    moon.onCollisionEnter(touch(rock, {0, 0, 11}));
    EXPECT_FALSE(moon.Orbiting());
}

TEST(BodyTest, AStarSwallowsOrdinaryBodiesInsideItsVolumeButNotBlackHoles) {
    SolarWorld w;
    wb::Ref<Body> sun = &w.body({.type = BT::Star, .mass = 1e5f, .radius = 0.5f, .triggerRadius = 4.0f});
    // At distance 3 the planet is inside the trigger of radius 4 but well clear of the surfaces,
    // which would meet at 1. The hole sits at the same distance on the other side, so only its
    // type can spare it.
    wb::Ref<Body> planet = &w.body({.mass = 1.0f, .position = {3, 0, 0}});
    wb::Ref<Body> hole = &w.body({.type = BT::Blackhole, .mass = 1.0f, .position = {-3, 0, 0}});
    w.steps(2);
    EXPECT_TRUE(gone(planet));  // no contact with the star's surface was needed
    EXPECT_FALSE(gone(hole));
    EXPECT_FALSE(gone(sun));
    // Being swallowed by the volume is silent, unlike touching the star itself, which raises this
    // event.
    EXPECT_EQ(w.count(AchievementType::SystemVorraxPlanetDestroyed), 0);
}

TEST(BodyTest, ABodyBeyondThePlayAreaIsRemovedSilentlyOnceAndAStarRaisesThatItDisappeared) {
    SolarWorld w;
    int blasts = 0;
    const wb::Template blast("Blast", [&](wb::GameObject&) { ++blasts; });
    // At speed 100 a step covers 1 unit, so the star goes from 3999.5 to 4000.5 in one step. The
    // rock does the same along negative z, which tests another axis and sign.
    wb::Ref<Body> star = &w.body({.type = BT::Star,
                                  .mass = 1.0f,
                                  .position = {3999.5f, 0, 0},
                                  .velocity = {100, 0, 0},
                                  .extra = [&](wb::GameObject&, Body& b) { b._explosion = blast; }});
    wb::Ref<Body> rock = &w.body({.mass = 1.0f,
                                  .position = {0, 0, -3999.5f},
                                  .velocity = {0, 0, -100},
                                  .extra = [&](wb::GameObject&, Body& b) { b._explosion = blast; }});
    w.steps(1);  // the physics step carries them past 4000; the next step sees it
    EXPECT_TRUE(star);
    w.steps(1);
    EXPECT_FALSE(star);
    EXPECT_FALSE(rock);
    EXPECT_EQ(GravityController::_bodiesLength, 0);
    // Both bodies carry an explosion template, so a count of zero shows that leaving the area
    // skips the blast.
    EXPECT_EQ(blasts, 0);
    EXPECT_EQ(w.count(AchievementType::SystemVorraxSunDisappeared), 1);
    EXPECT_EQ(w.count(AchievementType::StarDestroyed), 0);
}

TEST(BodyTest, LeavingThePlayAreaIsHandledOnlyOnceWithinAFrame) {
    SolarWorld w;
    Body& star = w.body({.type = BT::Star, .mass = 1.0f, .position = {4100, 0, 0}});
    // Called directly, with no end of frame between, so the object still exists the second time
    // and only the body's own state can keep the event from being raised again.
    star.fixedUpdate();
    star.fixedUpdate();
    star.Destroy();  // already gone: no explosion, no second event
    EXPECT_EQ(w.count(AchievementType::SystemVorraxSunDisappeared), 1);
    EXPECT_EQ(w.count(AchievementType::StarDestroyed), 0);
}

TEST(BodyTest, HeatingToFourDestroysCoolingStopsAtMinusOneAndBothCrackAndCarve) {
    SolarWorld w;
    // ChangeTemperature scales its rate by the frame's time step, so one frame has to run first to
    // give that step a value.
    w.steps(1);  // a 0.01 s frame step
    CraterLog* log = nullptr;
    wb::Material* voxelMat = nullptr;
    auto withInterior = [&](wb::GameObject& g, Body& b) {
        log = &g.addComponent<CraterLog>();
        auto& shell = g.addComponent<wb::MeshRenderer>(nullptr, std::make_shared<wb::Material>(nullptr));
        b._shellMaterial = &shell;
        b._voxelMaterial = &shell;
    };
    wb::Ref<Body> cold = &w.body({.scale = 2.0f, .extra = withInterior});
    // The callback overwrites log each time it is used, so this body's recorder is kept before the
    // hot body replaces it.
    CraterLog* coldLog = log;
    // Each call changes the temperature by -100 × 0.01 = -1, so the first already reaches the
    // floor. The remaining calls show that it holds there while the cracks fill up to 1 and each
    // call still carves.
    for (int i = 0; i < 300; ++i)
        cold->ChangeTemperature(-100.0f, glm::vec3(1, 0, 0));
    EXPECT_EQ(cold->_temperature, -1.0f);
    EXPECT_EQ(cold->_crackAmount, 1.0f);
    voxelMat = cold->_voxelMaterial->material();
    EXPECT_EQ(voxelMat->getFloat(Body::kTemperature), -1.0f);
    EXPECT_EQ(voxelMat->getFloat(Body::kCrackAmount), 1.0f);
    EXPECT_FALSE(cold->_destroyed);
    ASSERT_EQ(coldLog->craters.size(), 300u);
    // Here the body's own scale sets the size, 2 × 0.25 = 0.5, and the body is recorded as the
    // cause.
    EXPECT_FLOAT_EQ(coldLog->craters[0].radius, 2.0f * 0.25f);
    EXPECT_FLOAT_EQ(coldLog->craters[0].amplitude, 0.05f);
    EXPECT_EQ(coldLog->craters[0].cause, &cold->gameObject());

    wb::Ref<Body> hot = &w.body({.position = {50, 0, 0}, .extra = withInterior});
    // 0.01 s × 100 = +1 per held frame: three frames leave it at 3, the fourth reaches 4.
    for (int i = 0; i < 3; ++i)
        hot->ChangeTemperature(100.0f, glm::vec3(50, 0, 0));
    EXPECT_NEAR(hot->_temperature, 3.0f, 1e-5f);
    EXPECT_FALSE(hot->_destroyed);
    hot->ChangeTemperature(100.0f, glm::vec3(50, 0, 0));
    EXPECT_TRUE(hot->_destroyed);
    // Destruction is flagged at once, but the reference empties only after the frame has finished.
    w.steps(1);
    EXPECT_FALSE(hot);
}

TEST(BodyTest, DestroyRunsOnceExplodesScaledFreesTheMoonAndRaisesForStars) {
    SolarWorld w;
    std::vector<wb::GameObject*> blasts;
    const wb::Template blast("Blast", [&](wb::GameObject& g) { blasts.push_back(&g); });
    auto explodes = [&](wb::GameObject&, Body& b) { b._explosion = blast; };
    Body& planet = w.body({.position = {0, 0, 0}, .scale = 3.0f, .extra = explodes});
    Body& moon = w.body({.position = {10, 0, 0},
                         .extra = [&](wb::GameObject&, Body& b) { b._orbitAround = &planet.transform(); }});
    planet._childOrbit = &moon;
    w.steps(1);
    planet.Destroy();
    planet.Destroy();
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->transform().localScale(), glm::vec3(3.0f));
    // The planet can still be read after Destroy because no frame has ended since.
    EXPECT_EQ(blasts[0]->transform().position(), planet.Position());
    EXPECT_FALSE(moon.Orbiting());
    EXPECT_EQ(GravityController::_bodiesLength, 1);  // the moon joined, the planet left
    // Destroying an ordinary body directly raises nothing; the planet event in the star tests
    // comes from the contact.
    EXPECT_TRUE(w.events.empty());

    Body& sun = w.body({.type = BT::Star, .position = {100, 0, 0}, .scale = 5.0f, .extra = explodes});
    sun.Destroy();
    ASSERT_EQ(blasts.size(), 2u);
    EXPECT_EQ(blasts[1]->transform().localScale(), glm::vec3(1.0f));  // a star's blast keeps its own size
    EXPECT_EQ(w.count(AchievementType::StarDestroyed), 1);

    Body& hole = w.body({.type = BT::Blackhole, .position = {-100, 0, 0}, .extra = explodes});
    hole.Destroy();
    // The hole was given the template too, so the unchanged count shows that black holes leave
    // without a blast.
    EXPECT_EQ(blasts.size(), 2u);
}
