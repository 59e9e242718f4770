// The planet scene: the camera rig looking at the planet, the sun, the starfield, the atmosphere and
// star objects, the world generator with its chunk layouts, the planet, game, weapon and input
// controllers, and the persistent object with the master controller and the graphics settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/planet/PlanetCatalogue.h"
#include "game/planet/PlanetObject.h"
#include "game/weapons/WeaponCatalogue.h"

namespace wb {
class Scene;
}

namespace game {

/// Builds the planet scene.
void buildPlanetScene(wb::Scene& scene);
/// Registers the planet scene's report probes.
void registerPlanetProbes();

}  // namespace game
