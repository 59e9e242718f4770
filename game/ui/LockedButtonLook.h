// A button that may be locked (a secret planet): while it takes no presses it shows a faint stand-in
// icon that gives nothing away, and its own icon in full once something makes it interactable.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Button;
class Image;
}  // namespace wb

/// Dims the icon of the button beside it while the button is not interactable.
class LockedButtonLook : public wb::Component {
  public:
    wb::Ref<wb::Button> button;  ///< the button watched
    wb::Ref<wb::Image> icon;     ///< its icon
    float lockedAlpha = 0.2f;    ///< the icon's opacity while locked
    std::string lockedIcon;      ///< atlas icon shown while locked
    std::string unlockedIcon;    ///< atlas icon shown once unlocked

    void lateUpdate() override;

  private:
    int shown_ = -1;  // 0 locked, 1 unlocked
};
