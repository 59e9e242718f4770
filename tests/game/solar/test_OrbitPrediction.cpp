// The runtime orbit prediction drawn while a body is pulled back, and the start-of-play hiding.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "SolarTestSupport.h"
#include "game/solar/OrbitLines.h"

using solartest::BodySetup;
using solartest::SolarWorld;

namespace {

bool sameColour(const wb::Color& a, const wb::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

TEST(OrbitPredictionTest, ALoneFlungBodyDrawsAStraightRedLineSpacedByItsVelocity) {
    SolarWorld w;
    Body& b = w.body({.position = {5, 0, 0}});
    b.OverrideVelocity(glm::vec3(0, 0, 2));
    b.OnMove();
    wb::LineRenderer& line = *b._lineRenderer;
    ASSERT_EQ(line.positionCount(), 100);
    EXPECT_TRUE(line.enabled());
    EXPECT_TRUE(sameColour(line.startColor, Body::kFlungColour));
    EXPECT_TRUE(sameColour(line.endColor, Body::kFlungColour));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(line.getPosition(i), glm::vec3(5, 0, 2.0f * static_cast<float>(i))) << i;
    // Nothing live moved: the prediction works on copies.
    EXPECT_EQ(b.Position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(b._velocity, glm::vec3(0, 0, 2));
}

TEST(OrbitPredictionTest, BodiesAtRestShowConvergingGrayPathsAndTheFlungOneIsRed) {
    SolarWorld w;
    Body& a = w.body({.mass = 1e6f, .position = {-50, 0, 0}});
    Body& b = w.body({.mass = 1e6f, .position = {50, 0, 0}});
    Body& c = w.body({.mass = 1.0f, .position = {0, 0, 80}});
    a.DrawOrbits();
    for (Body* x : {&a, &b, &c})
        ASSERT_EQ(x->_lineRenderer->positionCount(), 100);
    EXPECT_TRUE(sameColour(a._lineRenderer->startColor, Body::kFlungColour));
    EXPECT_TRUE(sameColour(b._lineRenderer->startColor, Body::kOtherColour));
    EXPECT_TRUE(sameColour(c._lineRenderer->endColor, Body::kOtherColour));
    // Each step sees the previous positions: after step 1, a has moved by G m / r² (1 s steps).
    const float pull = GravityController::_gravitationalConstant * 1e6f / (100.0f * 100.0f);
    EXPECT_NEAR(a._lineRenderer->getPosition(1).x, -50.0f + pull, 1e-5f);
    EXPECT_NEAR(b._lineRenderer->getPosition(1).x, 50.0f - pull, 1e-5f);
    const float gap0 = glm::distance(a._lineRenderer->getPosition(0), b._lineRenderer->getPosition(0));
    const float gap50 = glm::distance(a._lineRenderer->getPosition(50), b._lineRenderer->getPosition(50));
    EXPECT_LT(gap50, gap0);
    // The light body falls toward the pair.
    EXPECT_LT(c._lineRenderer->getPosition(99).z, 80.0f);
    EXPECT_EQ(a.Position(), glm::vec3(-50, 0, 0));
}

TEST(OrbitPredictionTest, AStaticBodyMovesInThePredictionLikeAnyOther) {
    SolarWorld w;
    Body& held = w.body({.mass = 1.0f, .position = {0, 0, 0}});
    held._staticBody = true;
    w.body({.mass = 1e6f, .position = {40, 0, 0}});
    held.DrawOrbits();
    EXPECT_GT(held._lineRenderer->getPosition(10).x, 0.0f);
}

TEST(OrbitPredictionTest, ADestroyedSlotIsSkippedAndTheRestIsUnaffected) {
    SolarWorld w;
    Body& a = w.body({.mass = 1e6f, .position = {-50, 0, 0}});
    Body& b = w.body({.mass = 1e6f, .position = {50, 0, 0}});
    a.DrawOrbits();
    const glm::vec3 alone = b._lineRenderer->getPosition(99);

    SolarWorld w2;
    Body& a2 = w2.body({.mass = 1e6f, .position = {-50, 0, 0}});
    Body& ghost = w2.body({.mass = 1e9f, .position = {0, 0, 30}});
    Body& b2 = w2.body({.mass = 1e6f, .position = {50, 0, 0}});
    ghost.gameObject().destroy();
    w2.steps(1);  // gone at the end of the frame; its registry slot now reads empty
    ASSERT_EQ(GravityController::_bodiesLength, 3);
    // A step moved them a little; predict from the same state in both worlds.
    a2._velocity = glm::vec3(0.0f);
    b2._velocity = glm::vec3(0.0f);
    a2.Rigidbody()->setPosition({-50, 0, 0});
    b2.Rigidbody()->setPosition({50, 0, 0});
    a2.DrawOrbits();
    EXPECT_EQ(b2._lineRenderer->getPosition(99), alone);
}

TEST(OrbitPredictionTest, OrbitLinesHideEveryLineWhenPlayStarts) {
    SolarWorld w;
    Body& a = w.body({.position = {5, 0, 0}, .velocity = {1, 0, 0}});
    a.DrawOrbits();
    ASSERT_EQ(a._lineRenderer->positionCount(), 100);
    w.scene.build([&] { w.scene.createObject("Orbit lines").addComponent<OrbitLines>(); });
    w.steps(1);
    EXPECT_EQ(a._lineRenderer->positionCount(), 0);
}
