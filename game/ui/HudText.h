// Table look-ups for the HUD's run-time texts (weapon and planet names, captions built from the
// selection), with the designer's wording as the fallback when a key is missing.
#pragma once

#include <string>

namespace game::ui {

/// The current table's text for key, or fallback when there is no table or no such key.
std::string Localised(const std::string& key, const std::string& fallback);
/// The table key of a designer name: ("WEAPON_", "MissileSalvo") -> "WEAPON_MISSILE_SALVO".
std::string KeyFor(const std::string& prefix, const std::string& name);
/// The key of a planet's name ("Custom Planet" is PLANET_CUSTOM).
std::string PlanetKey(const std::string& planetName);
/// True while the loaded table runs right to left.
bool RightToLeft();

}  // namespace game::ui
