// The ring of pieces around a belt planet (or a custom planet with its ring on): one piece per vertex of
// a ring mesh, each tumbled a little.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace wb {
class Mesh;
}

/// Spawns and removes the ring pieces as children of its object.
class RingSpawner : public wb::Component {
  public:
    /// Mesh whose vertices are the piece positions, world units (designer).
    std::shared_ptr<const wb::Mesh> ringMesh;
    /// Template of one ring piece (designer).
    wb::Template ringPiece;

    /// Replaces any ring with one piece per ring-mesh vertex, in vertex order.
    void PopulateRing();
    /// Destroys every piece, last first (at the end of the frame).
    void RemoveRing();
};
