// A planet of the catalogue: the designer record the planet controller sets up a scene from, and the
// voxel world generator builds terrain from. Records live as JSON under assets/planets/ (see
// PlanetCatalogue) and are shared by pointer, so "the same planet" means the same record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"

/// One temperature source of a planet's voxel temperature field.
struct CoreTemp {
    float temperature = 0.0f;  ///< heat added per unit of ramp (negative cools)
    float range =
        0.0f;  ///< >= 0: a core fading to 0 at this distance; < 0: a shell of depth |range| at the rim

    /// True when both fields are equal.
    bool operator==(const CoreTemp&) const = default;
};

/// A planet catalogue record. Field order is the designer's order.
struct PlanetObject {
    /// The kinds of planet; stored as a 32-bit integer.
    enum class PlanetType : std::int32_t {
        Basic = 0,
        Shielded = 1,
        Flat = 2,
        Earth = 3,
        Custom = 4,
        Belt = 5,
        Gas = 6,
        GasRing = 7,
        NoShell = 8,
        Donut = 9,
        Cube = 10,
    };

    /// Display name; also the resource name of its shell ("PlanetMaterials/Surface/") and gas material.
    std::string planetName;
    /// What kind of planet this is.
    PlanetType planetType = PlanetType::Basic;
    /// Resource name of the voxel ground material under "PlanetMaterials/Core/".
    std::string voxelMaterial;
    /// Asset path of the surface shell mesh (its vertex colours carry the starting surface state).
    std::string planetMesh;
    /// Colour of the atmosphere rim, sent to "_AtmosphereColour".
    wb::Color atmosphereColour = wb::Color::white();
    /// Temperature sources of the voxel temperature field, in order; empty keeps the previous field.
    std::vector<CoreTemp> coreTemps;
    /// Voxel shape: 0 sphere, 1 hollow sphere, 2 flat disc, 3 snowman, 4 donut, 5 cube.
    std::int32_t voxelIndex = 0;
    /// Index into the planet controller's atmosphere objects.
    std::int32_t atmosphereIndex = 0;
    /// Index into the planet controller's star objects.
    std::int32_t starIndex = 0;
    /// The surface shell shows its cloud layer.
    bool clouds = false;

    /// True for the two gas giant kinds.
    bool isGas() const { return planetType == PlanetType::Gas || planetType == PlanetType::GasRing; }
};

/// Shared handle to a catalogue record; records are compared by identity.
using PlanetRef = std::shared_ptr<const PlanetObject>;
