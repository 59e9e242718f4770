#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"

namespace wb {

void BoxCollider::setSize(const glm::vec3& size) {
    size_ = glm::abs(size);
    shapeChanged();
}

void BoxCollider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

BulletPtr<btCollisionShape> BoxCollider::buildShape(const glm::vec3& scale, bool /*dynamic*/) {
    // Bullet keeps its margin inside a box's extents, so a box is exact; a flat box still needs a
    // little thickness for the solver.
    glm::vec3 half = glm::max(size_ * scale * 0.5f, glm::vec3(1e-4f));
    return makeOwned<btBoxShape>(toBt(half));
}

}  // namespace wb
