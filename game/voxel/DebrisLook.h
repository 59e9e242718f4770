// How a piece shows its temperature. The piece's material holds the temperature as "_Temperature"; the
// shaders the debris shares with the planet read heat from vertex colours instead (blue = temperature,
// red = glow, as the terrain has them), so the look writes the temperature into its own mesh's colours
// whenever it has moved enough to see. Rock glows in its cracks while hot; machine parts keep their lit
// panels; ghost shards (drawn additively) warm to orange or frost to white.
#pragma once

#include <limits>
#include <memory>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "game/voxel/DebrisMeshes.h"

namespace wb {
class Mesh;
class ParticleSystem;
}  // namespace wb

/// The look of one piece: its own copy of a shape's mesh, recoloured from the temperature.
class DebrisLook : public wb::Component {
  public:
    /// Smallest temperature change that is written into the colours again.
    static constexpr float kStep = 0.04f;

    DebrisKind _kind = DebrisKind::Rock;  ///< which colour rule applies
    const DebrisShape* _shape = nullptr;  ///< the shape the mesh was made from (cached, never freed)
    std::shared_ptr<wb::Mesh> _mesh;      ///< this piece's own mesh
    glm::vec4 _tint{1.0f};                ///< ghost: colour at temperature 0 (alpha = opacity)
    wb::Ref<wb::ParticleSystem> _smoke;   ///< smoke that rises while hot (may be empty)

    /// Smoke particles a second at temp: none once cool, thickest when hottest.
    static float SmokeRate(float temp);

    /// Rewrites the colours for temp when it moved by kStep or more since the last write (or never was).
    void Show(float temp);
    /// The temperature last written (NaN before the first write).
    float shown() const { return shown_; }
    /// Colour of vertex i at temp under this look's rule.
    glm::vec4 ColourAt(std::size_t i, float temp) const;

  private:
    float shown_ = std::numeric_limits<float>::quiet_NaN();
};
