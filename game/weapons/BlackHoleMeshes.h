// The black hole's shapes, built once and shared by every copy: the horizon (a smooth ball), the rim
// shell round it, and the accretion disc (a flat ring whose UVs run round it and out across it, for the
// disc shader's swirl).
#pragma once

#include <memory>

namespace wb {
class Mesh;
}

namespace BlackHoleMeshes {

/// A smooth ball of radius 1 for the horizon and its rim shell.
std::shared_ptr<wb::Mesh> horizon();
/// A flat ring in the local XY plane from radius inner to 1: u runs once round (0..1), v from the inner
/// edge (0) to the outer (1); white vertex colours.
std::shared_ptr<wb::Mesh> disc(float inner);

}  // namespace BlackHoleMeshes
