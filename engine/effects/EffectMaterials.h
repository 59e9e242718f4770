// The default looks of effects: procedural sprite textures and the materials that draw them.
#pragma once

#include <memory>

#include "engine/effects/ParticleSystem.h"

namespace wb {

class Material;
class Texture2D;

/// Shared default textures and materials of effects, made on first use in the current GL context.
class EffectMaterials {
  public:
    /// A soft round sprite: alpha falls off smoothly to 0 at the rim, red holds a small hot centre.
    static std::shared_ptr<Texture2D> softSprite();
    /// A beam profile across v: a wide soft glow in alpha and a narrow core in red.
    static std::shared_ptr<Texture2D> beamProfile();
    /// Particles: the soft sprite in the given blend.
    static std::shared_ptr<Material> particle(EffectBlend blend);
    /// Lines: the beam profile with a white-hot core.
    static std::shared_ptr<Material> line(EffectBlend blend);
    /// Trails: the beam profile with a faint core.
    static std::shared_ptr<Material> trail(EffectBlend blend);
    /// A fresh material of the effect shader around a texture; core is the white-hot strength of its red
    /// channel.
    static std::shared_ptr<Material> make(std::shared_ptr<Texture2D> texture, EffectBlend blend, float core);
};

}  // namespace wb
