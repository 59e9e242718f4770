// Keeps the weapon customisation windows showing the selected weapon's settings: its name, colour
// swatches, intensity, speed and cluster size, whichever window shows them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Image;
class Selectable;
class Text;
}  // namespace wb
class WeaponController;

/// Refreshes the customisation windows from the selected weapon record when it changes.
class CustomisationValues : public wb::Component {
  public:
    wb::Ref<WeaponController> weaponController;
    std::vector<wb::Ref<wb::Text>> titles;                ///< the selected weapon's name
    std::vector<wb::Ref<wb::Text>> intensityTexts;        ///< intensity values
    std::vector<wb::Ref<wb::Text>> speedTexts;            ///< speed values
    std::vector<wb::Ref<wb::Text>> clusterTexts;          ///< cluster values
    std::vector<wb::Ref<wb::Selectable>> clusterButtons;  ///< off while the cluster is fixed
    /// Swatch frames, one row per window, one frame per palette entry.
    std::vector<std::vector<wb::Ref<wb::Image>>> swatchRows;

    void update() override;

  private:
    std::string shown_;
};
