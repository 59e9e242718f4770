/*
 * Changes the velocity of particles inside a sphere or cylinder. prepare() caches the transform's
 * matrices, and applyPrepared() tests the range in local space, then adds direction, gravity and
 * spin in world space and finally applies drag. apply() does both for a single point; a caller
 * with many particles calls prepare() once per step and then applyPrepared() for each.
 */
#include "engine/effects/ParticleForceField.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/effects/EffectsSystem.h"

namespace wb {
namespace {

// Distance from the centre or axis in local units, or a negative value outside the region.
float regionDistance(const ParticleForceField& f, const glm::vec3& local) {
    // The negative result is the marker for outside, so a distance of exactly 0 at the centre
    // still counts as inside.
    if (f.endRange <= 0.0f) return -1.0f;
    float d = 0.0f;
    if (f.shape == ForceFieldShape::Sphere) {
        d = glm::length(local);
    } else {
        if (f.length <= 0.0f || std::abs(local.y) > f.length * 0.5f) return -1.0f;
        d = std::sqrt(local.x * local.x + local.z * local.z);
    }
    return d >= f.startRange && d <= f.endRange ? d : -1.0f;
}

}  // namespace

bool ParticleForceField::contains(const glm::vec3& worldPoint) const {
    return regionDistance(*this, transform().inverseTransformPoint(worldPoint)) >= 0.0f;
}

void ParticleForceField::prepare() const {
    toWorld_ = transform().localToWorldMatrix();
    toLocal_ = glm::inverse(toWorld_);
    axes_ = glm::mat3(toWorld_);
}

glm::vec3 ParticleForceField::apply(const glm::vec3& worldPoint, const glm::vec3& velocity, float dt,
                                    float multiplier) const {
    prepare();
    return applyPrepared(worldPoint, velocity, dt, multiplier);
}

glm::vec3 ParticleForceField::applyPrepared(const glm::vec3& worldPoint, const glm::vec3& velocity, float dt,
                                            float multiplier) const {
    const glm::mat4& toWorld = toWorld_;
    const glm::vec3 local = glm::vec3(toLocal_ * glm::vec4(worldPoint, 1.0f));
    const float d = regionDistance(*this, local);
    if (d < 0.0f) return velocity;
    const glm::mat3& axes = axes_;
    glm::vec3 v = velocity;
    // The axes keep the transform's scale, so a field scaled by 2 pushes twice as hard along
    // direction. The gravity pull below uses a unit vector and does not scale this way.
    if (direction != glm::vec3(0.0f)) v += axes * direction * (multiplier * dt);

    // The nearest point of the centre or the axis, in world space.
    const glm::vec3 centreLocal =
        shape == ForceFieldShape::Sphere ? glm::vec3(0.0f) : glm::vec3(0.0f, local.y, 0.0f);
    const glm::vec3 centre = glm::vec3(toWorld * glm::vec4(centreLocal, 1.0f));
    const glm::vec3 inward = centre - worldPoint;
    const float inwardLength = glm::length(inward);
    if (gravity != 0.0f && inwardLength > 1e-5f) v += inward / inwardLength * (gravity * multiplier * dt);

    if (rotationSpeed != 0.0f && inwardLength > 1e-5f) {
        const glm::vec3 axis = glm::normalize(axes * glm::vec3(0.0f, 1.0f, 0.0f));
        glm::vec3 radial = -inward;
        // Removes the part along the axis, which a sphere's centre-to-particle vector can have, so
        // r is the distance from the spin axis.
        radial -= axis * glm::dot(radial, axis);
        const float r = glm::length(radial);
        if (r > 1e-5f) {
            const glm::vec3 tangent = glm::cross(axis, radial / r);
            const float wanted = glm::radians(rotationSpeed) * r * multiplier;
            const float current = glm::dot(v, tangent);
            // Closes part of the gap to the wanted tangential speed. At 180 degrees/s and r = 2
            // the target is about 6.28 units/s; an attraction of 5 with dt 0.1 covers half the
            // gap. The cap at 1 prevents overshoot on long steps.
            v += tangent * ((wanted - current) * std::min(1.0f, rotationAttraction * dt));
        }
    }
    // Dividing keeps the factor above 0 for a positive multiplier, however long the step: drag 2
    // over 0.5 s halves the speed.
    if (drag > 0.0f) v *= 1.0f / (1.0f + drag * multiplier * dt);
    return v;
}

void ParticleForceField::onEnable() {
    scene().system<EffectsSystem>().addForceField(this);
}

void ParticleForceField::onDisable() {
    if (auto* fx = scene().findSystem<EffectsSystem>()) fx->removeForceField(this);
}

void ParticleForceField::onSceneMoved(Scene& from, Scene& to) {
    if (auto* fx = from.findSystem<EffectsSystem>()) fx->removeForceField(this);
    if (isActiveAndEnabled()) to.system<EffectsSystem>().addForceField(this);
}

}  // namespace wb
