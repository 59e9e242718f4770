// The designer's weapon list (assets/weapons/weapons.json): one record per weapon with its starting
// colour, intensity, speed and cluster, whether it fires in place, its customisation window and the
// name of the template it is built from; plus the colour palette and the celestial weapon's index.
// Templates come with the weapon families, which register them by name here; a record whose template
// is not registered yet is complete data and simply not available.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Template.h"
#include "game/weapons/WeaponCustomisationType.h"

/// One weapon as the designer lists it.
struct WeaponRecord {
    std::string name;              ///< unique weapon name
    std::string family;            ///< the weapon family it belongs to (beam, missile, area, ...)
    std::string templateName;      ///< name the family registers the weapon's template under
    std::int32_t colourIndex = 0;  ///< starting palette entry
    float intensity = 1.0f;        ///< starting intensity, 0.5..5
    float speed = 1.0f;            ///< starting speed, 1..10
    std::int32_t cluster = 1;      ///< starting cluster, 1..100, or negative for a fixed cluster
    bool holdToFire = false;       ///< fired in place every frame while held
    bool gauss = false;            ///< fired in place once per tap
    WeaponCustomisationType customisation = WeaponCustomisationType::Disabled;  ///< HUD window
};

/// The whole weapon list.
struct WeaponCatalogue {
    std::vector<wb::Color> _weaponColours;  ///< the palette
    std::vector<WeaponRecord> _weapons;     ///< every weapon, in HUD order
    std::int32_t _celestialIndex = -1;      ///< index of the celestial weapon's record (-1: none)
    std::vector<std::string> skipped;       ///< one line for each entry left out, naming its field

    /// Parses the JSON text into out. A bad weapon entry is left out and noted in skipped (a bad
    /// _celestialIndex leaves it -1); false with a reason (out untouched) only when the file is not
    /// a weapon list at all, its palette is bad, or no entry is usable.
    static bool parse(std::string_view text, WeaponCatalogue& out, std::string& error);
    /// Loads the resource "weapons/weapons"; false with a reason when it is missing or bad. Each
    /// skipped entry is reported as an asset failure (Resources::reportFailure).
    static bool load(WeaponCatalogue& out, std::string& error);
};

/// Weapon templates by name; the weapon families register theirs when the game starts.
class WeaponTemplates {
  public:
    /// Registers (or replaces) the template under name.
    static void Register(const std::string& name, wb::Template t);
    /// The template registered under name, or null.
    static const wb::Template* Find(const std::string& name);
    /// Forgets every template (tests).
    static void Clear();

  private:
    static std::map<std::string, wb::Template>& table();
};

namespace game {

/// The designer's weapon list, loaded on first use; empty (the reason logged) when it cannot be loaded.
const WeaponCatalogue& weaponCatalogue();
/// Weapon names the runner accepts for --weapon, in HUD order.
std::vector<std::string> weaponNames();

}  // namespace game
