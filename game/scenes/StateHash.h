// A fingerprint of the simulation's state for determinism checks: 64-bit FNV-1a over the bits of every
// voxel chunk's densities (in the world generator's order) and every active rigid body's position and
// rotation (in scene order). Two runs with the same seed, input and build flags give the same value;
// any change to what the simulation computes moves it.
#pragma once

#include <string>

namespace game {

/// The state hash of the active and persistent scenes, as 16 lower-case hex digits.
std::string planetStateHash();

}  // namespace game
