// The solar sandbox scene: the star system, its camera rig, the sandbox input, the tool and speed
// buttons, and the report probes of the scene.
#pragma once

namespace wb {
class Scene;
}

namespace game {

/// Builds the solar scene into an empty scene.
void buildSolarScene(wb::Scene& scene);
/// Registers the solar probes (solar.*, orbit.lines, and camera.distance while the scene is shown).
void registerSolarProbes();

}  // namespace game
