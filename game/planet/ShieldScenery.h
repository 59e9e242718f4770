// The scene pieces of the shields and the missile defence, as recipes: an energy dome with its own
// mesh, material and collider; the shield generator (a pylon with a glowing core and two spinning gyro
// rings, the power source that can be shot); and the Earth's two launch platforms with their defence
// zones. The planet scene calls these and hands the platforms their interceptor.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace wb {
class GameObject;
class Scene;
class Transform;
}  // namespace wb

class MissilePlatform;
class Shield;
class ShieldPowerSource;

namespace ShieldScenery {

/// Layers of the pieces.
constexpr int kShieldLayer = 17;
constexpr int kPowerSourceLayer = 19;

/// Radius of the machine world's dome, world units (the rock's surface lies at 15).
constexpr float kWorldDomeRadius = 20.0f;
/// Radius of a platform's defence zone, world units.
constexpr float kDefenceZoneRadius = 16.0f;

/// A dome of the given radius under parent (switched off), with its generator standing at
/// generatorPos (world units, on the surface; up is away from the centre) as its power source.
Shield& BuildShield(wb::Scene& scene, wb::Transform& parent, const char* name, float radius,
                    const glm::vec3& generatorPos);

/// The machine world's planet-wide shield and its generator.
Shield& BuildWorldShield(wb::Scene& scene, wb::Transform& parent);

/// A shield generator standing at pos under parent, feeding shield.
ShieldPowerSource& BuildGenerator(wb::Scene& scene, wb::Transform& parent, const glm::vec3& pos,
                                  Shield& shield);

/// The object holding the Earth's platforms (switched off), one per city, under parent.
wb::GameObject& BuildMissilePlatforms(wb::Scene& scene, wb::Transform& parent,
                                      std::vector<MissilePlatform*>* platforms = nullptr);

}  // namespace ShieldScenery
