// The fast-forward buttons: three fixed speeds, with the arrows up to the chosen one lit.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

/// Sets one of the fixed fast-forward speeds and colours its arrow icons.
class SpeedControl : public wb::Component {
  public:
    /// Tints one arrow image; the scene wires each to its interface image.
    using ArrowTint = std::function<void(const wb::Color&)>;

    /// The arrow images, in order (designer).
    std::vector<ArrowTint> _speedArrows;
    /// Colour of a lit arrow.
    wb::Color _speedOn = wb::Color::white();
    /// Colour of an unlit arrow.
    wb::Color _speedOff = wb::Color::red();

    /// Time scale 25 for setting 3, 10 for 2, else 1; arrows below the setting lit. Leaves the pitch alone.
    void ChangeSpeed(int speedSetting);
};
