// The planet scene's sun, which a beam can destroy: held in a beam it loses health each strike, then
// goes supernova with a growing blast sphere and, 2.5 s later, sets off the planet's apocalypse. Every
// planet set restores it (onResetStar). makePlanetSceneStar builds the sun the planet scene shows.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/planet/AchievementType.h"
#include "game/weapons/WeaponInterfaces.h"

namespace wb {
class Collider;
class GameObject;
class ParticleSystem;
class Scene;
class SphereCollider;
class Transform;
}  // namespace wb

/// Component on the planet-scene sun (its collider lies on the star layer, 16).
class Star : public wb::Component, public StarTarget {
  public:
    bool _detonate = false;                           ///< the supernova is running
    float _wait = 2.5f;                               ///< seconds from detonation to the apocalypse
    float _hp = 0.5f;                                 ///< health: seconds of beam contact
    wb::Ref<wb::Collider> _collider;                  ///< turned into a trigger when the sun explodes
    wb::Ref<wb::ParticleSystem> _supernovaParticles;  ///< the explosion, switched on at detonation
    wb::Ref<wb::GameObject> _starObjects;             ///< the sun's normal look, hidden at detonation
    wb::Ref<wb::GameObject> _forcefield;              ///< switched on when the apocalypse starts (optional)
    std::vector<wb::Ref<wb::ParticleSystem>> _rings;  ///< stopped when the apocalypse starts
    wb::Ref<wb::SphereCollider> _trigger;             ///< the blast sphere; radius 0 until detonation
    static inline AchievementValidationHandler onValidateAchievementE;  ///< progress: (1, StarDestroyed)

    /// Seconds from the apocalypse's start to its growth stopping, as the blast sphere's top radius.
    static constexpr float kBlastGrowth = 1.75f;
    /// The blast sphere stops growing beyond this radius.
    static constexpr float kBlastMaxRadius = 20.0f;

    /// The enabled suns (the scene reports where the shown one is).
    static inline std::vector<const Star*> _live;

    /// One beam strike: a frame's time of health lost; at 0 the sun detonates (once).
    void RemoveHealth() override;
    /// Restores the intact sun.
    void ResetStar();
    /// Runs the supernova while it is detonating.
    void update() override;
    /// Listens to the planet controller's onResetStar.
    void onEnable() override;
    /// Stops listening.
    void onDisable() override;

  private:
    bool started_ = false;  // the supernova's first frame has run
    wb::EventToken resetToken_ = 0;
};

/// Builds the planet scene's sun of that colour and size at distance along direction under parent:
/// a glowing disc with a corona (its normal look), a collider on the star layer, the blast sphere and
/// the supernova. Inactive until the planet controller switches it on.
wb::GameObject& makePlanetSceneStar(wb::Scene& scene, wb::Transform& parent, const std::string& name,
                                    wb::Color colour, float size, const glm::vec3& position);
