// The planet catalogue as designer records: one JSON file per planet under assets/planets/, and an
// index ("planets/catalogue") naming the selectable planets in menu order and the three secret Earths.
// A bad record is refused with a message naming the record's file and the field, and the catalogue
// goes on without it; nothing here throws.
//
// A record:
//   { "planetName": "Earth", "planetType": "Earth", "voxelMaterial": "EarthRock",
//     "planetMesh": "meshes/planets/EarthShell", "atmosphereColour": "#6FB7FF",
//     "coreTemps": [ { "temperature": 2.0, "range": 9 } ],
//     "voxelIndex": 0, "atmosphereIndex": 0, "starIndex": 0, "clouds": true }
// planetType is a kind's name or its number; colours are "#RRGGBB", "#RRGGBBAA" or 3-4 numbers 0..1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Result.h"
#include "game/planet/PlanetObject.h"

/// The loaded catalogue.
struct PlanetCatalogueData {
    /// Selectable planets in menu order.
    std::vector<PlanetRef> planets;
    /// The secret Earths a carved Earth can become.
    PlanetRef flatEarth, donutEarth, cubeEarth;
    /// One line for each entry left out (a bad record, a repeated name), naming the file and field.
    std::vector<std::string> skipped;

    /// The selectable planet with this name, or null.
    PlanetRef find(std::string_view planetName) const;
};

/// Reads planet records and the catalogue index.
class PlanetCatalogue {
  public:
    /// Resource path of the catalogue index.
    static constexpr const char* kIndexPath = "planets/catalogue";

    /// Parses one record's JSON text; the error names recordName and what is wrong.
    static wb::Result<PlanetRef> ParseRecord(std::string_view json, const std::string& recordName);
    /// Loads the record at a resource path ("planets/earth").
    static wb::Result<PlanetRef> LoadRecord(const std::string& resourcePath);
    /// Loads the index and every record it names. A bad record or a repeated name is left out and
    /// noted in skipped; only an index that cannot be read or is not a list fails the load.
    static wb::Result<PlanetCatalogueData> Load(const std::string& indexPath = kIndexPath);

    /// The kind with this designer name ("GasRing"), if any.
    static bool TypeFromName(std::string_view name, PlanetObject::PlanetType& out);
    /// The designer name of a kind.
    static const char* TypeName(PlanetObject::PlanetType type);
};

namespace game {

/// The catalogue at PlanetCatalogue::kIndexPath, loaded on first use; empty (the reason logged) when
/// it cannot be loaded.
const PlanetCatalogueData& planetCatalogue();
/// Catalogue planet names the runner accepts for --planet: the selectable ones, then the secret Earths.
std::vector<std::string> planetNames();
/// The catalogue planet with this name (loosely matched, see foldedName), secret Earths included, or null.
PlanetRef findPlanetByName(const std::string& name);

}  // namespace game
