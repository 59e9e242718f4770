// The drill's models, built from parametric shapes when first asked for and shared by every copy. Both
// lie along +Z (the bit's point at +Z) and are faceted: each face has its own normal. Vertex colours
// carry the painted or bare-metal albedo in rgb and, in alpha, how much of the bit's heat glow a face
// takes (the drill shader's "_DrillGlow"), so the cutting edges and the point glow first.
#pragma once

#include <memory>

namespace wb {
class Mesh;
}

namespace DrillMeshes {

/// Length of the drill from the tail to the bit's point, units.
constexpr float kLength = 3.9f;
/// Where the bit's base meets the body (z of the spinning part's pivot), units.
constexpr float kBitBase = 0.0f;
/// Where the bit's point lies, units.
constexpr float kBitTip = 1.55f;

/// The body: an octagonal hull in hazard-orange paint with dark bands, a hexagonal collar, three tail
/// fins and a glowing thruster at the tail (z from about -2.35 to 0).
std::shared_ptr<wb::Mesh> body();
/// The spinning bit: a steel cone with three spiral flutes winding to the point (z from 0 to kBitTip).
std::shared_ptr<wb::Mesh> bit();

}  // namespace DrillMeshes
