// The shoot-mode joystick: without a craft it turns the planet view, with one it steers the craft.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Joystick;
}
class InputController;
class PlayerFighter;

/// Adapts the on-screen joystick widget on the same object.
class PlayerJoystick : public wb::Component {
  public:
    /// The live adapter (the craft registers itself here).
    static inline wb::Ref<PlayerJoystick> Control;

    wb::Ref<InputController> _input;   ///< the scene's input handler, found at creation
    PlayerFighter* Fighter = nullptr;  ///< the craft steered now, or none
    wb::Ref<wb::Joystick> joystick;    ///< the widget read (found on this object if unset)
    float degreesPerSecond = 90.0f;    ///< view turn at full deflection without a craft, real time
    /// A steering key held counts as the stick this many pixels off centre.
    static constexpr float kKeyPixels = 120.0f;

    void awake() override;
    void start() override;
    void onDestroy() override;
    /// Calls UpdateMovement while the stick is held.
    void update() override;
    /// Turns the view by posMovement (no craft) or steers the craft by the stick's offset in pixels.
    void UpdateMovement(glm::vec2 posMovement);
    /// The stick's offset: pointer minus press position in screen pixels, truncated.
    glm::vec2 newPos() const;
};
