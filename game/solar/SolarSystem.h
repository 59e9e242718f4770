// The designer's star system (assets/solar/system.json) turned into templates: the whole system (a
// star, rocky and gas planets on circular orbits with kinematic moons, a ring, an asteroid belt), the
// black hole the tool drops and the rock the tool sprays. Planets start on circular orbits about the
// star and the star takes the opposite momentum, so the system stays put while left alone.
#pragma once

#include <string>

#include "engine/core/Template.h"

namespace wb {
class GameObject;
}

/// Layers of the solar scene.
namespace SolarLayers {
inline constexpr int kGrid = 8;    ///< the play plane (queries only; it collides with nothing)
inline constexpr int kBorder = 2;  ///< the walls of the play volume
inline constexpr int kBody = 10;   ///< planets, moons, belt rocks, black holes
inline constexpr int kRock = 12;   ///< rocks sprayed by the Asteroid tool
inline constexpr int kStar = 16;   ///< stars and their volumes
}  // namespace SolarLayers

/// The interface pieces a body's sensor makes: the label over the body and the arrow at the screen's
/// edge (made by the interface room, which owns the localised text). Empty templates make none.
struct BodyLabels {
    wb::Template icon;       ///< the label shown over a body on screen
    wb::Template indicator;  ///< the arrow shown at the edge for a body off screen
};

/// Builders of the solar scene's templates.
class SolarSystem {
  public:
    /// The system of assets/solar/system.json (resource path "solar/system.json"). A missing or broken
    /// file is logged and gives a lone star, so the scene still opens.
    static wb::Template System(const std::string& resourcePath = "solar/system.json",
                               const BodyLabels& labels = {});
    /// The black hole the BlackHole tool drops.
    static wb::Template BlackHole(const std::string& resourcePath = "solar/system.json",
                                  const BodyLabels& labels = {});
    /// The shockwave an exploding star leaves: it grows to 800 units and every body it reaches is gone.
    static wb::Template StarExplosion();
    /// A sprayed rock's burst: fire, and for 0.1 s a shove outward on the particles round it.
    static wb::Template RockExplosion();
    /// The stream of matter a black hole draws off a star.
    static wb::Template StarStream();
    /// The rock the Asteroid tool sprays (pooled).
    static wb::Template Rock();
    /// A body's look and physics: a sphere of radius 5 local units with the rock colours, a body
    /// component of the given type and a fading trail. Used by the templates; tests build with it.
    static void BuildBody(wb::GameObject& obj, int type, float mass, float scale);
};
