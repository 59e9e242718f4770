/*
 * Gives a rigid body an acceleration of constant strength towards the world origin on each physics
 * step, whatever its distance.
 */
#include "game/voxel/PlanetPull.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

glm::vec3 PlanetPull::PullAt(const glm::vec3& position, float acceleration) {
    const float d = glm::length(position);
    // Negated so that a NaN length also gives zero, not just the centre.
    if (!(d > 1e-4f)) return glm::vec3(0.0f);
    return -position / d * acceleration;
}

void PlanetPull::awake() {
    if (!_rb) _rb = gameObject().getComponent<wb::Rigidbody>();
}

void PlanetPull::fixedUpdate() {
    wb::Rigidbody* rb = _rb.get();
    if (!rb || rb->isKinematic() || !rb->isActiveAndEnabled()) return;
    rb->addForce(PullAt(transform().position(), _acceleration), wb::ForceMode::Acceleration);
}
