// Day and night in the planet scene: publishes where the light is, and turns either the whole scene or
// only the Earth so the terminator sweeps across the surface. The flat Earth runs its own sun.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Transform;
}

/// The day/night component (one per planet scene).
class DayNight : public wb::Component {
  public:
    /// The scene turns (true) or only the Earth does (false); copied from `_rotate` at start.
    static inline bool _rotateScene = true;

    /// Designer choice copied into `_rotateScene`.
    bool _rotate = true;
    /// What turns when the scene does not (may be empty).
    wb::Ref<wb::Transform> _earthRotate;
    /// The light whose position is published as "_LightPos" (may be empty: nothing is published).
    wb::Ref<wb::Transform> _lightPos;
    /// Kept from the designer data; nothing reads it.
    float _offset = 0.0f;

    /// Takes the rotation choice and publishes "_LightPos".
    void start() override;
    /// Publishes "_LightPos" and turns the scene or the Earth, except on the flat Earth.
    void update() override;

  private:
    void PublishLight() const;
};
