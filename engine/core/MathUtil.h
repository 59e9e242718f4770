// Rotation helpers with the engine's conventions: +Y up, +Z forward, +X right; Euler angles in degrees
// applied Z first, then X, then Y.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace wb {

/// Rotation from Euler angles in degrees (Z, then X, then Y).
glm::quat quatFromEuler(const glm::vec3& degrees);
/// Euler angles in degrees, each in [0, 360), of a rotation.
glm::vec3 eulerFromQuat(const glm::quat& q);
/// Rotation of angle degrees about axis (need not be normalised; a zero axis gives identity).
glm::quat angleAxis(float degrees, const glm::vec3& axis);
/// Rotation whose forward (+Z) is forward and whose up is as close to up as possible; identity for a zero
/// forward.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
/// Shortest rotation taking from onto to.
glm::quat fromToRotation(const glm::vec3& from, const glm::vec3& to);
/// Angle in degrees between two rotations.
float angleBetween(const glm::quat& a, const glm::quat& b);
/// Rotates from towards to by at most maxDegrees.
glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
/// Spherical interpolation with t clamped to 0..1.
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);
/// Moves current towards target by at most maxDelta.
glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);
/// Clamps v to 0..1.
inline float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
/// Linear interpolation with t clamped to 0..1.
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
/// Where v lies between a and b, clamped to 0..1 (0 when a == b).
inline float inverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}
/// v limited to [lo, hi].
inline float clampf(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace wb
