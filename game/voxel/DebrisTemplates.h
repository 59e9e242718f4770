// The debris recipes chunks throw: rough rock chunks in the planet's own rock that glow while hot, machine
// parts for the shielded world (painted metal, a lit panel), and translucent ghost shards for the planet
// without a shell. Each copy picks one of the seeded shape variants, draws its own mesh, and has a convex
// collider and a body that floats in space (no gravity, a little drag, eager to sleep once it slows).
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Template.h"
#include "game/voxel/DebrisMeshes.h"

class WorldGenerator;

namespace wb {
class GameObject;
class Material;
}  // namespace wb

/// Builders of the three debris templates and their wiring into the world generator.
class DebrisTemplates {
  public:
    /// Gives the material a rock piece is drawn with at the moment it is made (may return null).
    using MaterialSource = std::function<std::shared_ptr<wb::Material>()>;

    /// Physics layer of every piece (the weapon base's debris layer).
    static constexpr int kLayer = 22;

    /// Rock chunks drawn with the material ground gives (the planet's ground), or the plain rock material.
    static wb::Template Rock(MaterialSource ground = {});
    /// Machine parts of the shielded world.
    static wb::Template Machine();
    /// Ghost shards of the planet without a shell.
    static wb::Template Ghost();
    /// The short burst a broken piece leaves behind: embers and dust, sparks, or glints by kind.
    static wb::Template ImpactEffect(DebrisKind kind);
    /// Sets the generator's three debris templates; its rock follows the generator's current ground
    /// material, so pieces match the planet they came from. Also installs the chunks' debris set-up.
    static void Assign(WorldGenerator& generator);

    /// Builds one piece of a kind on root with the given material (the templates' shared body).
    static void BuildPiece(wb::GameObject& root, DebrisKind kind, std::shared_ptr<wb::Material> material);
};
