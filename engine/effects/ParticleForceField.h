// A region that pushes the particles of the systems that feel it: towards its centre or axis, along a
// direction, round its axis, and slowed by drag. Its shape and ranges follow its transform's scale.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace wb {

/// Shape of a force field's region.
enum class ForceFieldShape {
    Sphere,   ///< between startRange and endRange from the centre
    Cylinder  ///< between startRange and endRange from the local Y axis, within length along it
};

/// Force field component; felt by particle systems whose externalForces name it or its layer.
class ParticleForceField : public Component {
  public:
    ForceFieldShape shape = ForceFieldShape::Sphere;  ///< region shape
    float startRange = 0.0f;                          ///< inner radius of the region, local units
    float endRange = 1.0f;      ///< outer radius of the region (0 switches the field off), local units
    float length = 1.0f;        ///< cylinder height along local Y, centred (0 switches it off), local units
    glm::vec3 direction{0.0f};  ///< acceleration along the field's local axes, units/s²
    float gravity =
        0.0f;  ///< acceleration towards the centre (sphere) or axis (cylinder), units/s²; negative repels
    float rotationSpeed = 0.0f;       ///< spin about local Y that particles are drawn into, degrees/s
    float rotationAttraction = 5.0f;  ///< how fast particles take up the spin, 1/s
    float drag = 0.0f;                ///< speed lost per second: each step v *= 1 / (1 + drag dt), 1/s

    /// True when a world point lies inside the region.
    bool contains(const glm::vec3& worldPoint) const;
    /// The velocity of a particle at worldPoint after dt seconds in the field (unchanged outside it),
    /// with every effect scaled by multiplier.
    glm::vec3 apply(const glm::vec3& worldPoint, const glm::vec3& velocity, float dt, float multiplier) const;

    /// Engine use: takes the transform's current placement for the applyPrepared calls that follow.
    void prepare() const;
    /// Engine use: apply() with the placement taken by the last prepare() (one matrix inverse per step,
    /// not per particle).
    glm::vec3 applyPrepared(const glm::vec3& worldPoint, const glm::vec3& velocity, float dt,
                            float multiplier) const;

    void onEnable() override;
    void onDisable() override;
    void onSceneMoved(Scene& from, Scene& to) override;

  private:
    mutable glm::mat4 toWorld_{1.0f};
    mutable glm::mat4 toLocal_{1.0f};
    mutable glm::mat3 axes_{1.0f};
};

}  // namespace wb
