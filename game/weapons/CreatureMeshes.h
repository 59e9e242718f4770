// The creatures' models, built from parametric shapes when first asked for and shared by every copy:
// the space worm's armoured segment and jawed head with its two mandibles, the tentacle creature's
// arm (a tapered tube with suckers, skinned to a chain of bones), its portal disc and dark rift, and the
// chunk of rock it tears out.
//
// The models are drawn by the creature material (assets/shaders/creature.*): smooth normals, the skin
// colour in the vertex colour, and in the vertex alpha how much of it is the creature's own glow
// (1 plain skin, 0 all glow), so eyes, maw and markings light up under bloom.
#pragma once

#include <memory>
#include <vector>

#include "engine/effects/SkinnedMeshRenderer.h"

namespace wb {
class Mesh;
}

namespace CreatureMeshes {

/// One armoured body segment about 1.5 long along +Z, radius about 0.65, with a spiked back.
std::shared_ptr<wb::Mesh> wormSegment();
/// The worm's head about 2.2 long along +Z: a crested carapace, glowing eyes and a burning maw at +Z.
std::shared_ptr<wb::Mesh> wormHead();
/// A mandible hinged at the origin, curving forward (+Z) and inward; right = true curls towards -X.
std::shared_ptr<wb::Mesh> wormJaw(bool right);

/// Bones along one arm, at these distances from the arm's root (along +Z).
std::vector<float> armBoneStations();
/// Length of an arm, root to tip.
constexpr float kArmLength = 10.0f;
/// A tentacle arm along +Z from the root, kArmLength long, tapering to a point, suckers underneath.
std::shared_ptr<wb::Mesh> tentacleArm();
/// Its skin weights: each vertex follows the two bones (of armBoneStations) it lies between.
std::vector<wb::BoneWeight> tentacleArmWeights();

/// The portal's swirl: a flat disc of radius 1 in the XY plane with UVs 0..1 across it.
std::shared_ptr<wb::Mesh> portalDisc();
/// The dark rift behind the swirl: a two-sided disc of radius 1 in the XY plane, a faint violet glow.
std::shared_ptr<wb::Mesh> portalRift();
/// The torn-out chunk of planet: a lumpy rock of radius about 1, strata above and a molten glow below.
std::shared_ptr<wb::Mesh> planetPiece();

}  // namespace CreatureMeshes
