// An atmosphere shell: at start it takes the better material on capable devices and publishes its colour
// to every shader, with the air still clean.
#pragma once

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace wb {
class Material;
}

/// The atmosphere component (on each atmosphere object, beside its MeshRenderer).
class Atmosphere : public wb::Component {
  public:
    /// Colour of the air, published as "_AtmosphereColour".
    wb::Color colour{0.35f, 0.6f, 1.0f, 1.0f};
    /// Material for OpenGL ES 3.0-class devices (may be null: the object keeps its material).
    std::shared_ptr<wb::Material> highQuality;

    /// Picks the material and sets "_AtmosphereColour" and "_AtmosphereDamage" (0).
    void start() override;
};
