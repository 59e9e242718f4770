// Conversions between glm and Bullet value types, for the physics module's sources.
#pragma once

#include <LinearMath/btTransform.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace wb {

/// glm vector to Bullet.
inline btVector3 toBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
/// glm quaternion to Bullet.
inline btQuaternion toBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
/// A Bullet transform from a position and a rotation.
inline btTransform toBt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(toBt(q), toBt(p));
}
/// Bullet vector to glm.
inline glm::vec3 toGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
/// Bullet quaternion to glm.
inline glm::quat toGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

/// Tag in a collision object's user index: its user pointer is a standalone Collider.
inline constexpr int kColliderObjectTag = 1;
/// Tag in a collision object's user index: its user pointer is a Rigidbody.
inline constexpr int kBodyObjectTag = 2;

}  // namespace wb
