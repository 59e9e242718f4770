/*
 * Builds the soft textures and materials that effects share, computing the pixels on the CPU
 * instead of loading images. Each getter fills its slot on first use and then returns the same
 * object, so a change to a returned material shows wherever it is used. The getters go through
 * cache(), which starts empty again when the graphics context generation changes.
 */
#include "engine/effects/EffectMaterials.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace wb {
namespace {

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Stores core in red, green and blue and glow in alpha, so one texture carries both profiles.
std::shared_ptr<Texture2D> makeTexture(int w, int h, float (*glow)(float, float),
                                       float (*core)(float, float)) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Sampled at texel centres, which keeps the profile symmetric: at width 4, u is 0.125,
            // 0.375, 0.625 and 0.875.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            const std::uint8_t c = toByte(core(u, v));
            std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = c;
            p[1] = c;
            p[2] = c;
            p[3] = toByte(glow(u, v));
        }
    }
    auto tex = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA8);
    tex->setPixels(px.data());
    tex->setWrap(TextureWrap::Clamp);
    tex->setFilter(TextureFilter::Linear);
    return tex;
}

// Gaussian-like falloff that reaches exactly zero at the rim, so sprite edges never show.
float falloff(float d, float sharpness) {
    // Past the rim edge turns negative and its square would grow again, so the cut at 1 is needed.
    if (d >= 1.0f) return 0.0f;
    const float edge = 1.0f - d * d;
    return std::exp(-d * d * sharpness) * edge * edge;
}

float spriteGlow(float u, float v) {
    // Doubling the distance from the centre puts 1 at the middle of each side; the corners, at
    // about 1.41, are empty.
    return falloff(std::hypot(u - 0.5f, v - 0.5f) * 2.0f, 2.5f);
}
float spriteCore(float u, float v) {
    return falloff(std::hypot(u - 0.5f, v - 0.5f) * 2.0f, 14.0f);
}
// Beam profiles vary across v only; u runs along the beam.
float beamGlow(float, float v) {
    return falloff(std::abs(v - 0.5f) * 2.0f, 3.5f);
}
float beamCore(float, float v) {
    return falloff(std::abs(v - 0.5f) * 2.0f, 40.0f);
}

struct Cache {
    unsigned int generation = ~0u;
    std::shared_ptr<Texture2D> sprite, beam;
    std::shared_ptr<Material> particle[2], line[2], trail[2];
};

Cache& cache() {
    static Cache c;
    const unsigned int gen = GraphicsDevice::contextGeneration();
    // Textures and materials belong to the context they were made in, so a new generation drops
    // them all.
    if (c.generation != gen) c = Cache{gen, {}, {}, {}, {}, {}};
    return c;
}

int slot(EffectBlend blend) {
    return blend == EffectBlend::Additive ? 0 : 1;
}

}  // namespace

std::shared_ptr<Texture2D> EffectMaterials::softSprite() {
    Cache& c = cache();
    if (!c.sprite) c.sprite = makeTexture(64, 64, spriteGlow, spriteCore);
    return c.sprite;
}

std::shared_ptr<Texture2D> EffectMaterials::beamProfile() {
    Cache& c = cache();
    // Four texels are enough along u, as the profile does not change there.
    if (!c.beam) c.beam = makeTexture(4, 64, beamGlow, beamCore);
    return c.beam;
}

std::shared_ptr<Material> EffectMaterials::make(std::shared_ptr<Texture2D> texture, EffectBlend blend,
                                                float core) {
    auto shader = Shader::find("effects/effect");
    // The null ends up in the caller's cache slot, so the next call tries again.
    if (!shader) return nullptr;
    auto m = std::make_shared<Material>(shader);
    m->setName(blend == EffectBlend::Additive ? "Effects (Additive)" : "Effects (Alpha)");
    m->setQueue(blend == EffectBlend::Additive ? RenderQueue::Additive : RenderQueue::Transparent);
    m->setCullMode(CullMode::Off);
    m->setTexture("_MainTex", std::move(texture));
    m->setFloat("_Additive", blend == EffectBlend::Additive ? 1.0f : 0.0f);
    m->setFloat("_Core", core);
    return m;
}

std::shared_ptr<Material> EffectMaterials::particle(EffectBlend blend) {
    auto& m = cache().particle[slot(blend)];
    // The reference points into the static cache, so it stays valid while softSprite() calls
    // cache() again.
    if (!m) m = make(softSprite(), blend, 0.0f);
    return m;
}

std::shared_ptr<Material> EffectMaterials::line(EffectBlend blend) {
    auto& m = cache().line[slot(blend)];
    if (!m) m = make(beamProfile(), blend, 1.0f);
    return m;
}

std::shared_ptr<Material> EffectMaterials::trail(EffectBlend blend) {
    auto& m = cache().trail[slot(blend)];
    if (!m) m = make(beamProfile(), blend, 0.35f);
    return m;
}

}  // namespace wb
