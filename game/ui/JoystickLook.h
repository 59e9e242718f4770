// Shoot mode's on-screen joystick turning the view around the planet while no craft takes it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Joystick;
}

/// Turns the planet view by the joystick's direction while it is held.
class JoystickLook : public wb::Component {
  public:
    wb::Ref<wb::Joystick> joystick;  ///< the stick read
    float degreesPerSecond = 90.0f;  ///< turn rate at full deflection, real time

    void update() override;
};
