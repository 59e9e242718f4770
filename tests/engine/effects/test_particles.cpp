// Particle emission, playback, shapes, spaces, the time scale and the scene's particle budget.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/MeshShapes.h"
#include "tests/engine/effects/EffectsTestScene.h"

using namespace wb;

namespace {

// A system that only bursts, with long-lived still particles, so counts read exactly.
ParticleSystem& burstSystem(Scene& scene, std::vector<ParticleBurst> bursts, int maxParticles = 1000) {
    // The settings are written after the component is added, and play() comes last so that the run
    // it starts already has the bursts in place.
    auto& go = scene.createObject("Burst");
    auto& ps = go.addComponent<ParticleSystem>();
    // A life of 100 s outlasts the longest run these bursts are given, 150 frames or 2.5 s. No
    // particle dies of age, so particleCount() equals the number emitted unless a test clears it.
    ps.main.startLifetime = 100.0f;
    ps.main.startSpeed = 0.0f;
    ps.main.duration = 1.0f;
    ps.main.looping = false;
    ps.main.maxParticles = maxParticles;
    // With the steady rate at zero, bursts are the only source of particles.
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = std::move(bursts);
    ps.play();
    return ps;
}

}  // namespace

// Each row gets a fresh scene, so neither particles nor elapsed time carry over from the row
// before.
TEST(ParticleEmission, BurstsEmitExactlyTheirCount) {
    struct Case {
        const char* name;
        std::vector<ParticleBurst> bursts;
        int maxParticles;
        int frames;
        int expected;
    };
    // A burst reads as time, count, cycles and interval, and a frame is 1/60 s. Three cycles of 20
    // fall at 0, 0.1 and 0.2 s, all within 30 frames (0.5 s), which gives 60. The burst at 0.5 s
    // has not come after 20 frames (0.33 s). The one at 1.5 s lies beyond the 1 s duration, so it
    // stays silent even though 120 frames run to 2 s.
    const Case cases[] = {
        {"one burst at the start", {{0.0f, 37, 1, 0.01f}}, 1000, 3, 37},
        {"three cycles", {{0.0f, 20, 3, 0.1f}}, 1000, 30, 60},
        {"two bursts", {{0.0f, 5, 1, 0.01f}, {0.25f, 11, 1, 0.01f}}, 1000, 30, 16},
        {"not yet due", {{0.5f, 9, 1, 0.01f}}, 1000, 20, 0},
        {"capped by maxParticles", {{0.0f, 50, 1, 0.01f}}, 12, 3, 12},
        {"past the cycle never fires", {{1.5f, 9, 1, 0.01f}}, 1000, 120, 0},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message, since the rows share one expectation.
        SCOPED_TRACE(c.name);
        test::EffectsScene s;
        ParticleSystem& ps = burstSystem(s.scene, c.bursts, c.maxParticles);
        s.frames(c.frames);
        EXPECT_EQ(ps.particleCount(), c.expected);
    }
}

TEST(ParticleEmission, LoopingRepeatsBurstsAndRateFollowsTime) {
    test::EffectsScene s;
    ParticleSystem& ps = burstSystem(s.scene, {{0.0f, 10, 1, 0.01f}});
    // Looping is switched on after the helper has called play(), so the running system has to pick
    // the change up. It matters first at 1 s, when the cycle would otherwise end.
    ps.main.looping = true;
    s.frames(150);  // 2.5 cycles of 1 s: bursts at 0, 1 and 2
    EXPECT_EQ(ps.particleCount(), 30);
    EXPECT_TRUE(ps.isPlaying());

    // A second scene keeps the 30 burst particles out of the rate check. At 40 a second, 60 frames
    // (1 s) give 40; the tolerance of one allows for a fraction of a particle still owed at the
    // last frame.
    test::EffectsScene r;
    auto& go = r.scene.createObject("Rate");
    auto& rate = go.addComponent<ParticleSystem>();
    rate.main.startLifetime = 100.0f;
    rate.emission.rateOverTime = 40.0f;
    r.frames(60);
    EXPECT_NEAR(rate.particleCount(), 40, 1);
}

TEST(ParticleEmission, StartDelayHoldsTheFirstBurst) {
    test::EffectsScene s;
    ParticleSystem& ps = burstSystem(s.scene, {{0.0f, 8, 1, 0.01f}});
    // The helper has already started the system, so it is stopped and emptied first. The next
    // play() then begins a new run in which the delay applies to the burst at time 0.
    ps.stop(false, ParticleStopBehavior::StopEmittingAndClear);
    ps.main.startDelay = 0.5f;
    ps.play();
    // 25 frames are 0.42 s, short of the 0.5 s delay; ten more make 0.58 s, just past it.
    s.frames(25);
    EXPECT_EQ(ps.particleCount(), 0);
    s.frames(10);
    EXPECT_EQ(ps.particleCount(), 8);
}

TEST(ParticlePlayback, StopPauseClearAndStopActions) {
    test::EffectsScene s;
    auto& go = s.scene.createObject("Fx");
    auto& ps = go.addComponent<ParticleSystem>();
    ps.main.startLifetime = 0.5f;
    ps.emission.rateOverTime = 100.0f;
    // 20 frames are 0.33 s, so a rate of 100 gives about 33 particles. None has reached its 0.5 s
    // life yet, which leaves a full set for the pause and stop checks below.
    s.frames(20);
    const int alive = ps.particleCount();
    // An assertion rather than an expectation, because the code below reads element 0 of the
    // particle lists.
    ASSERT_GT(alive, 20);

    ps.pause();
    // Two snapshots around ten paused frames. The positions are compared exactly, since a paused
    // system should not integrate at all, not even by a rounding error.
    std::vector<Particle> before, after;
    ps.getParticles(before);
    s.frames(10);
    ps.getParticles(after);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(before[0].position, after[0].position);
    EXPECT_TRUE(ps.isPaused());

    // No frame runs between play() and stop(), so nothing is born or dies and the count must still
    // be the one taken before the pause.
    ps.play();
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), alive);  // stopping keeps the live ones
    // 40 frames are 0.67 s, longer than the 0.5 s life of even the youngest particle. With
    // emission stopped the system then has nothing left, and isAlive() turns false.
    s.frames(40);                          // ...until their lives end
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());

    ps.play();
    s.frames(5);
    // The clearing mode empties the system at once, without a frame in between, unlike the plain
    // stop() above.
    ps.stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.particleCount(), 0);

    // A one-shot that removes its object once it has played out.
    auto& shot = s.scene.createObject("Shot");
    auto& one = shot.addComponent<ParticleSystem>();
    // Emission ends at 0.2 s and the last particle can live 0.3 s more, so the system is played
    // out by about 0.5 s. The stop action waits for that moment and not for the end of emission.
    one.main.looping = false;
    one.main.duration = 0.2f;
    one.main.startLifetime = 0.3f;
    one.main.stopAction = ParticleStopAction::Destroy;
    // The reference tests false once its object is destroyed, so it can be checked after the
    // object has gone, when using `shot` or `one` would be invalid.
    Ref<GameObject> ref(shot);
    // At 0.33 s emission is over but particles remain, so the object must still exist. The 30
    // frames that follow reach 0.83 s, well past the end.
    s.frames(20);
    EXPECT_TRUE(ref);
    s.frames(30);
    EXPECT_FALSE(ref);

    auto& hide = s.scene.createObject("Hide");
    auto& off = hide.addComponent<ParticleSystem>();
    // Here 0.1 s of emission and 0.1 s of life end long before 30 frames (0.5 s). The object is
    // only deactivated, so reading it through `hide` stays valid.
    off.main.looping = false;
    off.main.duration = 0.1f;
    off.main.startLifetime = 0.1f;
    off.main.stopAction = ParticleStopAction::Disable;
    s.frames(30);
    EXPECT_FALSE(hide.activeSelf());
}

TEST(ParticlePlayback, ChildrenFollowTheParent) {
    test::EffectsScene s;
    // Pointers, because the components are created inside the lambda and used after it; references
    // could not be bound later.
    ParticleSystem* pa = nullptr;
    ParticleSystem* pb = nullptr;
    // Designer data is set before the creation hooks run, as a template build does.
    s.scene.build([&] {
        auto& root = s.scene.createObject("Explosion");
        pa = &root.addComponent<ParticleSystem>();
        auto& child = s.scene.createObject("Sparks", &root.transform());
        pb = &child.addComponent<ParticleSystem>();
        for (ParticleSystem* p : {pa, pb}) {
            p->main.playOnAwake = false;
            p->emission.rateOverTime = 0.0f;
            p->emission.bursts = {{0.0f, 4, 1, 0.01f}};
        }
    });
    ParticleSystem& a = *pa;
    ParticleSystem& b = *pb;
    // Two frames without play() show that playOnAwake = false was seen for both systems; otherwise
    // their bursts at time 0 would have fired.
    s.frames(2);
    EXPECT_EQ(a.particleCount() + b.particleCount(), 0);
    // Only the parent is told to play, clear and stop from here on. Every check on the child
    // therefore shows the call passing down the hierarchy.
    a.play();
    s.frames(2);
    EXPECT_EQ(a.particleCount(), 4);
    EXPECT_EQ(b.particleCount(), 4);
    a.clear();
    EXPECT_EQ(b.particleCount(), 0);
    a.stop();
    EXPECT_FALSE(b.isPlaying());
}

TEST(ParticlePlayback, SimulateAheadAdvancesAndPauses) {
    test::EffectsScene s;
    auto& go = s.scene.createObject("Fx");
    auto& ps = go.addComponent<ParticleSystem>();
    ps.main.startLifetime = 10.0f;
    ps.main.startSpeed = 2.0f;
    ps.shape.type = ParticleShapeType::Cone;
    // With no angle and no radius the cone shrinks to one point that fires straight along +z, so
    // position.z alone gives the distance travelled.
    ps.shape.angle = 0.0f;
    ps.shape.radius = 0.0f;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {{0.0f, 5, 1, 0.01f}};
    // Runs one second in a single call, with no scene frame: 2 units a second give z = 2, and a
    // life of 10 s drops to 9. It leaves the system paused, so the 30 frames below must not move
    // anything.
    ps.simulate(1.0f);
    ASSERT_EQ(ps.particleCount(), 5);
    std::vector<Particle> p;
    ps.getParticles(p);
    EXPECT_NEAR(p[0].position.z, 2.0f, 1e-3f);
    EXPECT_NEAR(p[0].remainingLifetime, 9.0f, 1e-3f);
    EXPECT_TRUE(ps.isPaused());
    s.frames(30);
    ps.getParticles(p);
    EXPECT_NEAR(p[0].position.z, 2.0f, 1e-3f);
    // play() goes on from the simulated state instead of starting over: 0.5 s at speed 2 adds 1 to
    // the z of 2. The tolerance is wider because the distance is now summed over many frames.
    ps.play();
    s.frames(30);
    ps.getParticles(p);
    EXPECT_NEAR(p[0].position.z, 3.0f, 1e-2f);
}

TEST(ParticlePlayback, TimeScaleZeroFreezesAndUnscaledRunsOn) {
    test::EffectsScene s;
    auto& go = s.scene.createObject("Fx");
    auto& scaled = go.addComponent<ParticleSystem>();
    auto& other = s.scene.createObject("Ui");
    auto& unscaled = other.addComponent<ParticleSystem>();
    unscaled.main.useUnscaledTime = true;
    // Both systems get the same settings, so the clock they follow is the only difference between
    // them.
    for (ParticleSystem* p : {&scaled, &unscaled}) {
        p->main.gravityModifier = 1.0f;
        p->emission.rateOverTime = 30.0f;
    }
    // Time runs normally first, so that both systems hold particles (about 10 at 30 a second)
    // before the scale drops to zero.
    s.frames(20);
    Time::setTimeScale(0.0f);
    std::vector<Particle> a, b, ua, ub;
    scaled.getParticles(a);
    unscaled.getParticles(ua);
    s.frames(30);
    scaled.getParticles(b);
    unscaled.getParticles(ub);
    ASSERT_EQ(a.size(), b.size());
    // Pairing by index works because a frozen system neither adds, removes nor reorders particles.
    // Values are compared exactly, as a step of zero length must change nothing.
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].remainingLifetime, b[i].remainingLifetime);
    }
    EXPECT_GT(ub.size(), ua.size());  // still emitting in real time
    EXPECT_NE(ua[0].position, ub[0].position);
}

TEST(ParticleShapes, BirthPlacesAndDirectionsStayInTheShape) {
    struct Case {
        const char* name;
        ParticleShapeType type;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        bool (*inside)(const Particle&);
    };
    // A cube with edge 2 centred on the origin has its faces at ±1, which the mesh row relies on.
    auto mesh = MeshShapes::cube(2.0f);
    const Case cases[] = {
        {"sphere", ParticleShapeType::Sphere,
         [](const Particle& p) { return glm::length(p.position) <= 1.5f + 1e-4f; }},
        {"hemisphere", ParticleShapeType::Hemisphere,
         [](const Particle& p) { return glm::length(p.position) <= 1.5f + 1e-4f && p.position.z >= -1e-5f; }},
        {"cone", ParticleShapeType::Cone,
         [](const Particle& p) {
             // Particles start on the base disc at z = 0, and their velocity may lean at most 30°
             // from +z. For a unit vector that means d.z is at least cos 30°, about 0.866.
             const glm::vec3 d = glm::normalize(p.velocity);
             return std::abs(p.position.z) < 1e-5f && glm::length(p.position) <= 1.5f + 1e-4f &&
                    d.z >= std::cos(glm::radians(30.0f)) - 1e-4f;
         }},
        {"box", ParticleShapeType::Box,
         [](const Particle& p) {
             // The limits are half of the box size {2, 1, 4} set below.
             return std::abs(p.position.x) <= 1.0f && std::abs(p.position.y) <= 0.5f &&
                    std::abs(p.position.z) <= 2.0f;
         }},
        {"edge", ParticleShapeType::Edge,
         [](const Particle& p) {
             // An edge of length 4 runs along x from -2 to 2, and the other two coordinates are
             // exactly zero.
             return std::abs(p.position.x) <= 2.0f && p.position.y == 0.0f && p.position.z == 0.0f;
         }},
        {"mesh", ParticleShapeType::Mesh,
         [](const Particle& p) {
             // On the surface of this cube the largest absolute coordinate is 1; a point inside
             // would give less.
             const glm::vec3 a = glm::abs(p.position);
             const float m = std::max(a.x, std::max(a.y, a.z));
             return std::abs(m - 1.0f) < 1e-4f;  // on the cube's surface
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EffectsScene s;
        auto& go = s.scene.createObject("Fx");
        auto& ps = go.addComponent<ParticleSystem>();
        ps.main.playOnAwake = false;
        // The speed must not be zero, because the cone check normalizes the velocity.
        ps.main.startSpeed = 1.0f;
        ps.shape.type = c.type;
        ps.shape.radius = 1.5f;
        ps.shape.angle = 30.0f;
        ps.shape.boxSize = {2.0f, 1.0f, 4.0f};
        ps.shape.length = 4.0f;
        ps.shape.mesh = mesh;
        // emit() creates the particles at once and no frame follows, so the positions read back
        // are the birth positions.
        ps.emit(300);
        std::vector<Particle> particles;
        ASSERT_EQ(ps.getParticles(particles), 300);
        for (const Particle& p : particles)
            ASSERT_TRUE(c.inside(p)) << p.position.x << " " << p.position.y << " " << p.position.z;
    }
}

TEST(ParticleSpaces, LocalParticlesFollowTheEmitterAndWorldOnesStay) {
    test::EffectsScene s;
    auto& go = s.scene.createObject("Emitter");
    auto& local = go.addComponent<ParticleSystem>();
    auto& world = go.addComponent<ParticleSystem>();
    world.main.simulationSpace = SimulationSpace::World;
    for (ParticleSystem* p : {&local, &world}) {
        p->main.startSpeed = 0.0f;
        p->main.startLifetime = 10.0f;
        // Without a shape both particles are born exactly at the emitter's origin, which allows
        // the exact comparisons below.
        p->shape.enabled = false;
        p->emission.rateOverTime = 0.0f;
        p->emission.bursts = {{0.0f, 1, 1, 0.01f}};
    }
    // The move to x = 5 comes before the first frame, so both bursts fire there. The second move
    // comes after the births and tells the two spaces apart.
    go.transform().setPosition({5, 0, 0});
    s.frames(2);
    go.transform().setPosition({5, 3, 0});
    std::vector<Particle> l, w;
    local.getParticles(l);
    world.getParticles(w);
    ASSERT_EQ(l.size(), 1u);
    ASSERT_EQ(w.size(), 1u);
    // The local particle is stored relative to the emitter, so the current transform carries it to
    // the new place. The world particle keeps the point where it was born.
    EXPECT_EQ(go.transform().transformPoint(l[0].position), glm::vec3(5, 3, 0));
    EXPECT_EQ(w[0].position, glm::vec3(5, 0, 0));
}

TEST(ParticleAccess, GameCodeCanMoveParticles) {
    test::EffectsScene s;
    auto& go = s.scene.createObject("Fx");
    auto& ps = go.addComponent<ParticleSystem>();
    ps.main.playOnAwake = false;
    ps.main.simulationSpace = SimulationSpace::World;
    ps.emit(3);
    std::vector<Particle> p;
    // getParticles() fills the caller's own vector; the edits below reach the system only through
    // setParticles().
    ps.getParticles(p);
    p[1].position = {1, 2, 3};
    p[1].velocity = {0, 0, 6};
    p[2].remainingLifetime = 0.0f;  // game code kills one
    ps.setParticles(p);
    // The particle whose life was set to zero is dropped by setParticles() itself, before any
    // frame runs.
    ASSERT_EQ(ps.particleCount(), 2);
    // 30 frames of 1/60 s are 0.5 s, so a z velocity of 6 carries the particle from z = 3 to 6.
    s.frames(30, 1.0f / 60.0f);
    ps.getParticles(p);
    // Searches the whole list so that the test does not depend on the order in which particles are
    // stored.
    const bool found = std::any_of(p.begin(), p.end(), [](const Particle& q) {
        return glm::distance(q.position, glm::vec3(1, 2, 6)) < 1e-3f;
    });
    EXPECT_TRUE(found);
}

TEST(ParticleBudget, TheSceneBudgetCapsEverySystemTogether) {
    test::EffectsScene s;
    // The two bursts ask for 80 particles together. Only the sum is checked, so it does not matter
    // which system emits first and gets its full 40.
    s.fx.setParticleBudget(50);
    ParticleSystem& a = burstSystem(s.scene, {{0.0f, 40, 1, 0.01f}});
    ParticleSystem& b = burstSystem(s.scene, {{0.0f, 40, 1, 0.01f}});
    s.frames(2);
    EXPECT_EQ(a.particleCount() + b.particleCount(), 50);
    EXPECT_EQ(s.fx.liveParticleCount(), 50);
    // Room freed by deaths goes to whoever emits next, and the count stays true while both happen.
    a.clear();
    b.emission.bursts = {{0.0f, 40, 1, 0.01f}};
    b.main.looping = true;
    // With the two frames above this makes 63, or 1.05 s, so the looping system passes 1 s and
    // bursts again. Whether it held 10 or 40 particles, another 40 would reach or pass the budget,
    // so it ends at exactly 50.
    s.frames(61);
    EXPECT_EQ(b.particleCount(), 50);
    EXPECT_EQ(s.fx.liveParticleCount(), 50);

    // A steady stream dies and is born in the same steps; the count must not drift.
    test::EffectsScene stream;
    auto& go = stream.scene.createObject("Stream");
    auto& st = go.addComponent<ParticleSystem>();
    // A life of 0.25 s at 200 a second levels off near 50 particles. After that deaths and births
    // go on side by side for the rest of the 60 frames.
    st.main.startLifetime = 0.25f;
    st.emission.rateOverTime = 200.0f;
    stream.frames(60);
    EXPECT_EQ(stream.fx.liveParticleCount(), st.particleCount());

    test::EffectsScene low;
    // The scale applies to burst counts too: 40 × 0.5 = 20.
    low.fx.setEmissionScale(0.5f);
    ParticleSystem& c = burstSystem(low.scene, {{0.0f, 40, 1, 0.01f}});
    low.frames(2);
    EXPECT_EQ(c.particleCount(), 20);
}

TEST(ParticleLifecycle, DisabledObjectsNeitherMoveNorEmit) {
    test::EffectsScene s;
    auto& go = s.scene.createObject("Fx");
    auto& ps = go.addComponent<ParticleSystem>();
    // With playOnAwake off, emission after the object is switched on again can only be the earlier
    // play() carrying on.
    ps.main.playOnAwake = false;
    ps.main.simulationSpace = SimulationSpace::World;
    ps.emission.rateOverTime = 50.0f;
    ps.play();
    s.frames(10);
    const int n = ps.particleCount();
    go.setActive(false);
    s.frames(30);
    // An equal count after 30 inactive frames (0.5 s) means that nothing was emitted and nothing
    // expired meanwhile.
    EXPECT_EQ(ps.particleCount(), n);
    go.setActive(true);
    s.frames(10);
    EXPECT_GT(ps.particleCount(), n);
}
