// The gravity step on real bodies and the physics engine: the force figure, static bodies, and the
// accuracy of the 0.01 s step (a circular orbit, energy and momentum).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "SolarTestSupport.h"

using solartest::BodySetup;
using solartest::SolarWorld;

namespace {

constexpr float G = GravityController::_gravitationalConstant;

double energy(const std::vector<Body*>& bodies) {
    double e = 0.0;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const glm::dvec3 v(bodies[i]->_velocity);
        e += 0.5 * bodies[i]->mass * glm::dot(v, v);
        for (std::size_t j = i + 1; j < bodies.size(); ++j)
            e -= static_cast<double>(G) * bodies[i]->mass * bodies[j]->mass /
                 glm::distance(glm::dvec3(bodies[i]->Position()), glm::dvec3(bodies[j]->Position()));
    }
    return e;
}

glm::dvec3 momentum(const std::vector<Body*>& bodies) {
    glm::dvec3 p(0.0);
    for (Body* b : bodies)
        p += glm::dvec3(b->_velocity) * static_cast<double>(b->mass);
    return p;
}

}  // namespace

TEST(GravityTest, TwoBodiesTenApartPullEachOtherAtGTimesMassOverAHundred) {
    SolarWorld w;
    Body& a = w.body({.mass = 1000.0f, .position = {0, 0, 0}});
    Body& b = w.body({.mass = 1000.0f, .position = {10, 0, 0}});
    ASSERT_EQ(GravityController::_bodiesLength, 2);
    const glm::vec3 accA = GravityController::CalculateAcceleration(a.Position(), &a);
    const glm::vec3 accB = GravityController::CalculateAcceleration(b.Position(), &b);
    EXPECT_NEAR(accA.x, 0.001f, 1e-9f);
    EXPECT_NEAR(accB.x, -0.001f, 1e-9f);
    EXPECT_EQ(accA.y, 0.0f);
    w.steps(1);
    // One step: the velocity grows by a × 0.01 and the physics body moves with it.
    EXPECT_NEAR(a._velocity.x, 0.001f * 0.01f, 1e-10f);
    EXPECT_NEAR(b._velocity.x, -0.001f * 0.01f, 1e-10f);
    EXPECT_NEAR(a.Rigidbody()->velocity().x, a._velocity.x, 1e-10f);
    EXPECT_GT(a.Position().x, 0.0f);
}

TEST(GravityTest, AStaticBodyAttractsButIsNotMovedByGravity) {
    SolarWorld w;
    Body& held = w.body({.mass = 1e6f, .position = {0, 0, 0}});
    held._staticBody = true;
    Body& free = w.body({.mass = 1000.0f, .position = {20, 0, 0}});
    w.steps(50);
    EXPECT_EQ(held._velocity, glm::vec3(0.0f));
    EXPECT_EQ(held.Position(), glm::vec3(0.0f));
    EXPECT_LT(free._velocity.x, 0.0f);
    EXPECT_LT(free.Position().x, 20.0f);
    // Released, it falls too.
    held._staticBody = false;
    w.steps(1);
    EXPECT_GT(held._velocity.x, 0.0f);
}

TEST(GravityTest, RegistryKeepsItsLengthAndSkipsBodiesThatAreGone) {
    SolarWorld w;
    Body& a = w.body({.position = {0, 0, 0}});
    Body& b = w.body({.position = {10, 0, 0}});
    Body& c = w.body({.position = {-10, 0, 0}});
    GravityController::AddBody(&a);  // already registered
    EXPECT_EQ(GravityController::_bodiesLength, 3);
    GravityController::RemoveBody(&b);
    GravityController::RemoveBody(&b);
    EXPECT_EQ(GravityController::_bodiesLength, 2);
    EXPECT_EQ(GravityController::_bodies[0].get(), &a);
    EXPECT_EQ(GravityController::_bodies[1].get(), &c);
    // An object destroyed behind the registry's back leaves an empty slot that the step skips.
    c.gameObject().destroy();
    w.scene.endOfFrame();
    w.steps(2);
    EXPECT_EQ(GravityController::_bodiesLength, 2);
    EXPECT_TRUE(std::isfinite(a._velocity.x));
    EXPECT_EQ(a._velocity, glm::vec3(0.0f));  // b is out of the registry, c is gone
}

TEST(GravityTest, CoincidentBodiesKeepFiniteVelocities) {
    SolarWorld w;
    // Two at the origin and a third away; one gravity step on its own, before physics could part them.
    Body& a = w.body({.position = {0, 0, 0}});
    Body& b = w.body({.position = {0, 0, 0}});
    Body& c = w.body({.position = {30, 0, 0}});
    GravityController::Step();
    for (Body* x : {&a, &b, &c})
        EXPECT_TRUE(std::isfinite(x->_velocity.x) && std::isfinite(x->_velocity.y) &&
                    std::isfinite(x->_velocity.z));
    EXPECT_GT(a._velocity.x, 0.0f);
}

TEST(GravityTest, TwoBodyCircularOrbitKeepsItsRadiusOverTenPeriods) {
    SolarWorld w;
    // Equal masses 20 apart circling their common centre: relative speed sqrt(G (m1 + m2) / r).
    const float m = 5e6f, r = 20.0f;
    const float vRel = std::sqrt(G * 2.0f * m / r);
    Body& a = w.body({.mass = m, .position = {-r / 2, 0, 0}, .velocity = {0, 0, -vRel / 2}});
    Body& b = w.body({.mass = m, .position = {r / 2, 0, 0}, .velocity = {0, 0, vRel / 2}});
    const float period = 2.0f * 3.14159265f * r / vRel;
    const int steps = static_cast<int>(std::ceil(10.0f * period / GravityController::_physicsTimeStep));
    float lo = r, hi = r;
    for (int i = 0; i < steps; ++i) {
        w.steps(1);
        const float d = glm::distance(a.Position(), b.Position());
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    EXPECT_GT(lo, r * 0.99f);
    EXPECT_LT(hi, r * 1.01f);
    // It really went round: the bodies are back near where they started, not flung off.
    EXPECT_LT(glm::length(a.Position() + b.Position()), 1.0f);
}

TEST(GravityTest, EnergyDriftsLessThanHalfAPercentAndMomentumIsKeptOverAHundredSeconds) {
    SolarWorld w;
    // A sun with two planets and a moonlet on near-circular paths, no contacts.
    const float sun = 1e7f;
    auto circular = [&](float radius) { return std::sqrt(G * sun / radius); };
    std::vector<Body*> bodies;
    bodies.push_back(&w.body({.mass = sun, .position = {0, 0, 0}, .velocity = {0, 0, -0.05f}}));
    bodies.push_back(&w.body({.mass = 2e4f, .position = {60, 0, 0}, .velocity = {0, 0, circular(60)}}));
    bodies.push_back(&w.body({.mass = 5e4f, .position = {0, 0, -110}, .velocity = {circular(110), 0, 0}}));
    bodies.push_back(&w.body({.mass = 1e3f, .position = {-160, 0, 0}, .velocity = {0, 0, -circular(160)}}));
    const double e0 = energy(bodies);
    const glm::dvec3 p0 = momentum(bodies);
    double worst = 0.0;
    for (int i = 0; i < 100; ++i) {
        w.steps(100);
        worst = std::max(worst, std::abs(energy(bodies) - e0) / std::abs(e0));
    }
    EXPECT_LT(worst, 0.005);
    // Each pair's pull is applied equally and oppositely, so the total momentum moves only by rounding.
    const glm::dvec3 p = momentum(bodies);
    const double scale = static_cast<double>(sun) * 0.05 + 5e4 * circular(110);
    EXPECT_LT(glm::length(p - p0), 1e-4 * scale);
}
