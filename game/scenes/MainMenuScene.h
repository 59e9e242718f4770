// The main menu scene "MainMenu": a slowly turning planet lit by a moving light over the starfield,
// the persistent menu panel (the way into the planet scene and the solar sandbox, sound and graphics),
// and the scene's own controls (achievements, statistics, language, links, grid and backdrop).
#pragma once

namespace wb {
class Scene;
}

namespace game {

/// Builds the main menu into scene.
void buildMainMenuScene(wb::Scene& scene);
/// Registers the menu's report probes.
void registerMainMenuProbes();

}  // namespace game
