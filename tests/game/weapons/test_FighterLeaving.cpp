// The heading a fighter turns to once it stops attacking: the inverse of the rotation that looks at its
// target, for every direction but the few where that inverse heads straight back at the target.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/MathUtil.h"
#include "game/weapons/Fighter.h"

namespace {

bool sameRotation(const glm::quat& a, const glm::quat& b) {
    return std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))) > 0.99999f;
}

}  // namespace

TEST(FighterLeavingTest, TheInverseLookRotationHoldsForAllButTheDegenerateDirections) {
    // Directions spread evenly over the sphere (a Fibonacci lattice).
    constexpr int kDirections = 4000;
    int departs = 0;
    for (int i = 0; i < kDirections; ++i) {
        const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / kDirections;
        const float ring = std::sqrt(1.0f - y * y);
        const float a = static_cast<float>(i) * 2.39996323f;
        const glm::vec3 toTarget = glm::vec3(ring * std::cos(a), y, ring * std::sin(a)) * 20.0f;
        if (!sameRotation(Fighter::LeaveRotation(toTarget), glm::inverse(wb::lookRotation(toTarget))))
            ++departs;
    }
    EXPECT_LT(departs, kDirections / 100) << "only directions next to the degenerate ones turn straight away";
}

TEST(FighterLeavingTest, WhereTheInverseHeadsStraightBackTheCraftTurnsAway) {
    // Straight along the world's forward axis, and in the back half of the plane through it and the
    // vertical, the inverse look rotation points at the target itself.
    for (const glm::vec3 toTarget :
         {glm::vec3(0, 0, 30), glm::vec3(0, 12, -16), glm::vec3(0, -3, -40), glm::vec3(0.001f, 12, -16)}) {
        SCOPED_TRACE(testing::Message() << toTarget.x << ", " << toTarget.y << ", " << toTarget.z);
        const glm::vec3 straight = glm::inverse(wb::lookRotation(toTarget)) * glm::vec3(0, 0, 1);
        ASSERT_GT(glm::dot(straight, glm::normalize(toTarget)), 0.9999f) << "a degenerate direction";
        const glm::vec3 heading = Fighter::LeaveRotation(toTarget) * glm::vec3(0, 0, 1);
        EXPECT_LT(glm::dot(heading, glm::normalize(toTarget)), -0.999f) << "straight away from the target";
    }
}
