// The planet scene's gas giant object as the designer lays it out: the body in a frame that keeps it the
// size of the other planets on screen (the body itself is drawn at twice its natural size), its haze, the
// ring of ringed giants with its particle rings, the impact puffs, the hit marker, the apocalypse debris
// positions, and the glowing cloud it leaves when it bursts.
#pragma once

#include "engine/core/Template.h"

namespace wb {
class GameObject;
class Scene;
class Transform;
}  // namespace wb
class GasGiant;

/// What Build made.
struct GasGiantObjects {
    GasGiant* gasGiant = nullptr;    ///< the body's component (its object is what the controller switches)
    wb::GameObject* ring = nullptr;  ///< the ring object of ringed giants (off until a ringed one is set)
};

/// Builds the gas giant of a planet scene.
class GasGiantTemplates {
  public:
    /// The world scale of the body's frame: with the body's own scale of 2 its cloud tops sit at radius 16.5,
    /// about where the rocky planets' air ends.
    static constexpr float kFrameScale = 0.55f;

    /// Builds the gas giant (switched off) under parent (may be null).
    static GasGiantObjects Build(wb::Scene& scene, wb::Transform* parent);
    /// The glowing cloud a bursting gas giant leaves: a flash, an expanding shell of hot gas and a slowly
    /// churning nebula; built at the body's natural size (radius 15), so a copy takes the body's scale.
    static wb::Template Cloud();
    /// The cloud as the planet controller places it after an apocalypse (at the origin, scaled by the
    /// body's own scale): the same cloud inside the body's frame.
    static wb::Template Nebula();
};
