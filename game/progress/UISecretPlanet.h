// One secret-planet button of the planet menu: locked (no picture, not clickable, no caption) until the
// achievement guarding it is unlocked.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/progress/Achievement.h"

namespace wb {
class GameObject;
}

/// A secret planet's button; its object carries the Image, the Button and the Mask it switches on.
class UISecretPlanet : public wb::Component {
  public:
    /// Revealed.
    bool planetUnlocked = false;
    /// The guarding achievement (shared with the achievements controller's list).
    std::shared_ptr<Orvane::Achievement> achievement;
    /// Atlas icon the button shows once unlocked.
    std::string planetSprite;
    /// The caption object, shown once unlocked (optional).
    wb::Ref<wb::GameObject> text;

    /// Shows the picture, makes the button clickable, enables its mask and shows the caption.
    void Unlock();
};
