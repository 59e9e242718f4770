// The voxel room's interfaces: the planet-scene state and services the terrain uses but does not own
// (the planet controller's mass and temperature counters and current planet, the game controller's
// body mask, the graphics level, the physics overlap test that keeps debris from spawning inside
// something, the set-up a fresh debris piece needs). Their owners point the members here at their own
// state when they start; while nobody has, the terrain keeps its own counters and reads neutral
// defaults, so it runs (and is tested) on its own.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "game/planet/PlanetObject.h"

namespace wb {
class GameObject;
}

/// What the caller of a debris piece hands over once the piece exists (see VoxelLink::setUpDebris).
struct DebrisSetup {
    float temperature = 0.0f;  ///< the piece's `SetTemperature` value
    int scale = -1;            ///< the piece's `ChangeScale` value; -1 when the piece keeps its own scale
    float explosionForce = 0;  ///< explosion force for the piece's rigid body
    glm::vec3 explosionPosition{0.0f};  ///< centre of the explosion, world units
    float explosionRadius = 0;          ///< radius of the explosion, world units
};

/// Shared planet-scene state and services the voxel terrain uses; see the file comment.
struct VoxelLink {
    /// Fallback counters, used while the planet controller has not pointed the links at its own.
    static inline float ownPlanetMass = 0.0f;
    static inline float ownFullMass = 0.0f;
    static inline float ownPlanetTemp = 0.0f;

    /// The planet controller's `_planetMass`: solid samples left.
    static inline float* planetMass = &ownPlanetMass;
    /// The planet controller's `_fullMass`: solid samples when the planet was built.
    static inline float* fullMass = &ownFullMass;
    /// The planet controller's `_planetTemp`: net change of the temperature field.
    static inline float* planetTemp = &ownPlanetTemp;

    /// The type of the planet controller's `_currentPlanetStatic`; empty means no planet (Basic).
    static inline std::function<PlanetObject::PlanetType()> currentPlanetType;
    /// Overrides the graphics level; empty reads `Graphics::_graphicsLevel`.
    static inline std::function<int()> graphicsLevel;
    /// Overrides the body layer mask; empty reads `GameController::Control`'s `_bodyMask` (every layer
    /// while there is no game controller).
    static inline std::function<std::uint32_t()> bodyMask;
    /// True when a sphere (centre, radius, layer mask) overlaps a non-trigger collider; the physics layer
    /// fills this in. Empty means nothing can be in the way.
    static inline std::function<bool(const glm::vec3&, float, std::uint32_t)> overlapsSolid;
    /// Gives a freshly created debris piece its temperature, scale and explosion push (the debris
    /// subsystem fills this in). Empty leaves the piece as its template made it.
    static inline std::function<void(wb::GameObject&, const DebrisSetup&)> setUpDebris;

    /// Points the counters back at the fallbacks, zeroes them and empties every service (tests).
    static void reset() {
        ownPlanetMass = ownFullMass = ownPlanetTemp = 0.0f;
        planetMass = &ownPlanetMass;
        fullMass = &ownFullMass;
        planetTemp = &ownPlanetTemp;
        currentPlanetType = nullptr;
        graphicsLevel = nullptr;
        bodyMask = nullptr;
        overlapsSolid = nullptr;
        setUpDebris = nullptr;
    }
};
