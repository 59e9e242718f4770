// A star whose size and colour follow its mass: the heat beam feeds it, the cold beam starves it, and
// a star starved below a sixth of its reference mass dies.
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/effects/Gradient.h"
#include "game/solar/SolarInterfaces.h"

namespace wb {
class Material;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace wb

class Body;

/// On a star body.
class StarOrbital : public StarParticles {
  public:
    wb::Ref<wb::Transform> ejectParticlesParent;  ///< parent of the matter streams drawn off the star
    wb::Gradient _starGradient;                   ///< star colour by mass / 100000000
    float _maxStarTemp = 100000000.0f;            ///< reference mass: scale 1 × _startScale
    std::vector<wb::Ref<wb::ParticleSystem>> _sunParticles;  ///< start colour follows the star colour
    std::vector<wb::Ref<wb::MeshRenderer>> _sunRenderers;  ///< their material's "_StarColour" (and "_Color")
    float _startScale = 1.0f;                              ///< scale (x) at creation
    wb::Ref<wb::Rigidbody> _rb;
    wb::Ref<Body> _body;
    wb::Color starColour = wb::Color::white();  ///< current colour
    float colourBoost = 1.0f;                   ///< the look's brightness multiplier (HDR glow)

    /// Mass += dt × intensity, kept in 0..2 × reference; size and colour follow; below a sixth of the
    /// reference the star's body is destroyed. Returns the colour.
    wb::Color ChangeMass(float intensity);
    /// Stops the matter streams and moves them under the star's root so they outlive it.
    void UnparentParticles() override;

    void awake() override;

  private:
    void ApplyColour(float mass);
};
