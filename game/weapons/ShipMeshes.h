// The models of the attacker ships, built from parametric shapes when first asked for and shared by every
// copy: the saucer, the planet killer (hull, spinning charger and four blades), the orbital cannon and
// the shield ship (hull and its two gyro rings). Every model points its nose (+Z) at the planet.
//
// Like the missile family's models they carry their look in vertex colours for the unlit colour shader:
// painted metal with a fixed key light from the upper left baked in per face (faceted), and running
// lights, canopies and engines above 1 so bloom makes them glow.
#pragma once

#include <memory>

namespace wb {
class Mesh;
}

namespace ShipMeshes {

/// The saucer, about 2.7 across in XY: a violet-grey hull, a glowing canopy at -Z (away from the
/// planet), a ring of amber and white running lights round the rim, a green emitter at +Z.
std::shared_ptr<wb::Mesh> saucer();
/// The planet killer's hull, about 5 long along Z: dark armour with crimson seams, engines at -Z.
std::shared_ptr<wb::Mesh> killerHull();
/// The planet killer's charger: a ring of radius about 1.1 round Z with six glowing vanes and a core.
std::shared_ptr<wb::Mesh> killerCharger();
/// One planet-killer blade, hinged at the origin and reaching 2.4 along +Z, leaning out along +Y.
std::shared_ptr<wb::Mesh> killerBlade();
/// The orbital cannon, about 4 across its panels: a drum body, a long barrel with a glowing muzzle at
/// +Z and two wings of solar cells along X.
std::shared_ptr<wb::Mesh> cannon();
/// The shield ship's hull, about 2.4 across: a flat disc round a glowing cyan core, three engine pods.
std::shared_ptr<wb::Mesh> shieldShipHull();
/// A gyro ring of the given radius round the local Z axis, with glowing studs.
std::shared_ptr<wb::Mesh> gyroRing(float radius);

}  // namespace ShipMeshes
