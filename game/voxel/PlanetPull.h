// The planet's pull on loose rock: debris thrown off a crater arcs up and falls back to the planet
// instead of drifting away for good. The scene has no world gravity (space), so each piece carries its
// own pull towards the planet's centre (the world origin).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Rigidbody;
}

/// Pulls its object's rigid body towards the world origin with a fixed acceleration.
class PlanetPull : public wb::Component {
  public:
    /// Acceleration towards the centre, units per second squared.
    float _acceleration = 6.0f;
    /// The body pulled (found on the object at creation when not set).
    wb::Ref<wb::Rigidbody> _rb;

    /// The acceleration vector at a world position (zero at the centre itself).
    static glm::vec3 PullAt(const glm::vec3& position, float acceleration);

    void awake() override;
    void fixedUpdate() override;
};
