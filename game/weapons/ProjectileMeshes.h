// The models of the missile family, built from parametric shapes when first asked for and shared by
// every copy: the asteroid and meteor rocks (noisy icospheres), the missile (a lathed body with fins and
// a glowing nozzle), the fighter (low-poly painted metal with emissive panels), the laser bolt core, the
// antimatter torpedo and the railgun shell.
//
// Metal models carry their look in vertex colours for the unlit colour shader: a painted base with a
// fixed key light from the upper left baked in per face (faceted), and emissive parts above 1 so bloom
// picks them up. Rocks leave red and blue at 0 for the terrain shader (no glow, no heat) unless they
// are meant to glow, as meteors are.
#pragma once

#include <memory>

namespace wb {
class Mesh;
}

namespace ProjectileMeshes {

/// A lumpy rock of radius about 1 (terrain shader colours: no glow, no heat).
std::shared_ptr<wb::Mesh> asteroidRock();
/// A smaller-grained rock of radius about 1 whose red channel glows hot (terrain shader).
std::shared_ptr<wb::Mesh> meteorRock();
/// A missile about 1.6 long along +Z: painted body, red nose, four fins, glowing nozzle at -Z.
std::shared_ptr<wb::Mesh> missile();
/// A small fighter about 2 long along +Z: grey hull, swept wings, cyan canopy and engine glow.
std::shared_ptr<wb::Mesh> fighter();
/// The player's shoot-mode fighter: the same airframe in a white and blue livery with wing cannons and
/// orange engine glow, so the player's craft stands out from a squadron.
std::shared_ptr<wb::Mesh> playerFighter();
/// A white-hot elongated core of a laser bolt, about 1 long along +Z.
std::shared_ptr<wb::Mesh> boltCore();
/// The antimatter torpedo: a dark casing ring around a violet-white glowing core, radius about 0.5.
std::shared_ptr<wb::Mesh> torpedo();
/// A railgun shell about 0.6 long along +Z: dark metal with a hot tip.
std::shared_ptr<wb::Mesh> railgunShell();

}  // namespace ProjectileMeshes
