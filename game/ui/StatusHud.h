// The planet scene's status line and desktop shortcuts: the living and killed population at the top
// centre, the selected weapon and planet at the bottom, and keys for players with a keyboard
// (1-9 and 0 pick weapons, - and = step through them, [ and ] change the planet, R resets it,
// M mutes, G steps the graphics quality).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Text;
}
class PlanetController;
class WeaponController;
namespace Orvane {
class LocalisationController;
}

/// Status texts and keyboard shortcuts of the planet scene.
class StatusHud : public wb::Component {
  public:
    wb::Ref<wb::Text> populationText;  ///< living population, white
    wb::Ref<wb::Text> killedText;      ///< killed population, red
    wb::Ref<wb::Text> selectionText;   ///< weapon and planet
    wb::Ref<PlanetController> planetController;
    wb::Ref<WeaponController> weaponController;

    void update() override;

    /// Selects the weapon record at index (only records whose weapon exists); false when none.
    bool SelectWeapon(int index);
    /// Steps to the next (+1) or previous (-1) available weapon.
    void StepWeapon(int direction);
    /// Steps to the next (+1) or previous (-1) catalogue planet.
    void StepPlanet(int direction);
    /// "7 900 000 000" style grouping of a count of people given in millions.
    static std::string FormatPeople(long long millions);
    /// The table key of a designer name: "Missile Salvo" -> prefix + "MISSILE_SALVO".
    static std::string KeyFor(const std::string& prefix, const std::string& name);

  private:
    std::string localised(const std::string& key, const std::string& fallback) const;
    void refresh();
    std::string shown_;
    std::string state_;  // what the texts were last built from
};
