/*
 * Turns a radius, a full length and an axis into a Bullet capsule; each setter drops the current
 * shape through shapeChanged, so buildShape runs again before the next use.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace wb {

void CapsuleCollider::setRadius(float r) {
    radius_ = std::fabs(r);
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = std::fabs(h);
    shapeChanged();
}

void CapsuleCollider::setDirection(Direction d) {
    direction_ = d;
    shapeChanged();
}

void CapsuleCollider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

BulletPtr<btCollisionShape> CapsuleCollider::buildShape(const glm::vec3& scale, bool /*dynamic*/) {
    int axis = static_cast<int>(direction_);
    float along = scale[axis];
    // The two axes beside the capsule's own: for Y (1) they are 2 and 0. Caps stay round, so the
    // larger scale wins.
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    // With the defaults at scale 1, r is 0.5 and the cylinder 2 - 1 = 1.
    float r = std::max(radius_ * across, 1e-4f);
    // Bullet's height is the cylinder between the cap centres.
    float cylinder = std::max(height_ * along - 2.0f * r, 0.0f);
    switch (direction_) {
        case Direction::X:
            return makeOwned<btCapsuleShapeX>(r, cylinder);
        case Direction::Z:
            return makeOwned<btCapsuleShapeZ>(r, cylinder);
        case Direction::Y:
            break;
    }
    return makeOwned<btCapsuleShape>(r, cylinder);
}

}  // namespace wb
