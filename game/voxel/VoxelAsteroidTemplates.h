// The designer template of the voxel asteroid (a rock of voxels in a burnable crust, with its impact dust
// and chip sound), and the voxel room's side of the bouncing balls: the gas giant's density the balls
// sample to know when they sink into its matter. Register() puts the rock into WeaponTemplates under the
// name the weapon list gives and installs that sampler.
#pragma once

#include "engine/core/Template.h"

namespace VoxelAsteroidTemplates {

/// Layer of voxel asteroids.
constexpr int kLayer = 18;
/// Scale of the rock: grid units to world units (the rock's ball of radius 5 is about 2.2 across).
constexpr float kScale = 0.45f;
/// Name the weapon list binds (assets/weapons/weapons.json).
inline constexpr const char* kName = "Weapons/VoxelAsteroid";

/// Registers the voxel asteroid with WeaponTemplates and installs the balls' gas-giant sampler.
void Register();

/// The voxel asteroid.
const wb::Template& voxelAsteroid();

}  // namespace VoxelAsteroidTemplates
