/*
 * Builds a Bullet sphere from a radius and scale, and reports each edit through shapeChanged().
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace wb {

void SphereCollider::setRadius(float r) {
    radius_ = std::fabs(r);
    shapeChanged();
}

void SphereCollider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

BulletPtr<btCollisionShape> SphereCollider::buildShape(const glm::vec3& scale, bool /*dynamic*/) {
    // Radius 0.5 at scale (1, 3, 2) gives 1.5; 1e-4 is the floor.
    float s = std::max(scale.x, std::max(scale.y, scale.z));
    return makeOwned<btSphereShape>(std::max(radius_ * s, 1e-4f));
}

}  // namespace wb
