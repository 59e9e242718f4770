// The caption under the population counters: the planet shown and the weapon in hand, in the player's
// language.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Text;
}
class WeaponController;

/// Writes "planet · weapon" into its text whenever either (or the language) changes.
class HudSelectionText : public wb::Component {
  public:
    wb::Ref<wb::Text> text;
    wb::Ref<WeaponController> weaponController;

    void update() override;

  private:
    std::string shown_;
};
