// Connects the game's physics seams to the engine's physics world: chunk colliders, the free-spot test
// for debris, the weapons' area queries and the planet controller's secret-shape box probe.
#pragma once

namespace wb {
class Scene;
}

/// Fills every physics seam of the terrain, the weapons and the planet controller.
void installPhysicsLinks();
