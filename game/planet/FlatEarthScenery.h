// The flat Earth's own sky: a small sun and a moon that circle above the disc on a slowly turning rig
// (FlatEarthScenery); the sun scorches the surface it passes over (FlatEarthStar). Every planet set
// gives the rig a fresh sun and moon. makeFlatEarthScenery builds the rig the planet scene shows.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace wb {
class GameObject;
class Scene;
class Transform;
}  // namespace wb

/// On the flat Earth's scenery rig: turns 2 degrees a second and respawns its sun and moon on reset.
class FlatEarthScenery : public wb::Component {
  public:
    wb::Ref<wb::Transform> starSpawn;  ///< where the sun hangs (child of the rig)
    wb::Ref<wb::Transform> moonSpawn;  ///< where the moon hangs (child of the rig)
    wb::Template star;                 ///< the sun
    wb::Template moon;                 ///< the moon

    /// Sun and moon bodies the active rigs hold now (the scene reports it).
    static inline int _bodies = 0;
    /// Degrees a second the rig turns about its own vertical axis.
    static constexpr float kTurnRate = 2.0f;

    /// Turns the rig.
    void update() override;
    /// While the rig is active: a fresh sun and moon replace the old ones at the spawn points.
    void ResetStar();
    /// Listens to the planet controller's onResetStar.
    void onEnable() override;
    /// Stops listening.
    void onDisable() override;

  private:
    wb::EventToken resetToken_ = 0;
};

/// On the flat Earth's sun: scorches the shell below it every frame while the shell is active.
class FlatEarthStar : public wb::Component {
  public:
    /// Range of the scorch, units.
    static constexpr float kRange = 10.0f;
    /// The enabled suns (the scene reports where the shown one is).
    static inline std::vector<const FlatEarthStar*> _live;
    /// Scorches at the sun's position.
    void update() override;
    /// Joins _live.
    void onEnable() override;
    /// Leaves _live.
    void onDisable() override;
};

/// Builds the flat Earth's scenery rig under parent (inactive until the planet controller switches it
/// on with the flat Earth): the sun 18 units out and the moon opposite, both 9 units above the disc.
wb::GameObject& makeFlatEarthScenery(wb::Scene& scene, wb::Transform& parent);
