/*
 * Drives a rigidbody outward at 2 units/s, slerps a node between two poses and destroys the object
 * once its timer runs out.
 */
#include "game/weapons/Dradpole.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

void Dradpole::awake() {
    aliveTime += wb::Random::range(0.0f, 2.5f);
    rb = gameObject().getComponent<wb::Rigidbody>();
    // Twice the position lies on the line from the origin through the creature, so forward points
    // outward.
    transform().lookAt(2.0f * transform().position());
}

void Dradpole::update() {
    const float dt = wb::Time::deltaTime();
    if (wb::Rigidbody* body_ = rb.get()) {
        body_->setAngularVelocity(glm::vec3(0.0f));
        body_->setVelocity(transform().forward() * 2.0f);
    }
    aliveTime -= dt;
    wait -= dt;
    if (wait <= 0.0f) {
        rotDir = !rotDir;
        wait = 0.25f;
    }
    wb::Transform* node = body.get();
    wb::Transform* pose = rots[rotDir ? 1 : 0].get();
    // At dt 0.02 this closes 8% of the remaining gap, so the wiggle eases.
    if (node && pose)
        node->setLocalRotation(
            glm::slerp(node->localRotation(), pose->localRotation(), std::clamp(4.0f * dt, 0.0f, 1.0f)));
    if (aliveTime <= 0.0f) gameObject().destroy();
}
