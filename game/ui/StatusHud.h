// The planet scene's status line: the living and killed population at the top centre, the selected
// weapon and planet at the bottom (the keyboard that changes them is game/control/KeyboardShortcuts).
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

/// Status texts of the planet scene.
class StatusHud : public wb::Component {
  public:
    wb::Ref<wb::Text> populationText;  ///< living population, white
    wb::Ref<wb::Text> killedText;      ///< killed population, red
    wb::Ref<wb::Text> selectionText;   ///< weapon and planet
    wb::Ref<PlanetController> planetController;
    wb::Ref<WeaponController> weaponController;

    /// Rebuilds the texts when what they show has changed.
    void update() override;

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
