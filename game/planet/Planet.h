// Spins a planet object a fixed step every frame.
#pragma once

#include "engine/core/Component.h"

/// Turns its object about its own up direction by _planetRotate degrees a frame.
class Planet : public wb::Component {
  public:
    /// Degrees per frame; the spin follows frames, not time.
    float _planetRotate = 1.0f;

    /// One step of the spin.
    void update() override;
};
