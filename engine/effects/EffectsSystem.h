// The scene's effects service. It steps particle systems and animators after the update hooks,
// records trails and skins meshes after the late-update hooks, and before the renderer draws it turns
// every visible particle, line and trail into world-space geometry for the main camera: one batch per
// material, alpha batches sorted back to front, written into meshes the render system draws in its
// transparent and additive passes. A particle budget shared by the whole scene keeps busy moments
// within a phone's means: emission is refused once it is spent, and an emission scale thins effects
// on the low profile.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneSystem.h"
#include "engine/effects/EffectBatch.h"

namespace wb {

class Animator;
class Camera;
class GameObject;
class LineRenderer;
class Material;
class Mesh;
class MeshRenderer;
class ParticleForceField;
class ParticleSystem;
class SkinnedMeshRenderer;
class TrailRenderer;

/// Per-scene effects service; `scene.system<EffectsSystem>()` makes it (effect components do so).
class EffectsSystem : public SceneSystem {
  public:
    /// The effects service of scene (made through scene.system<EffectsSystem>()).
    explicit EffectsSystem(Scene& scene);
    /// Releases the batches (their carrier objects go with the scene).
    ~EffectsSystem() override;

    /// Steps particle systems and animators.
    void frame(float dt) override;
    /// Records trails and skins meshes.
    void lateFrame(float dt) override;
    /// Builds this frame's effect geometry for the main camera (before the render system draws).
    void render() override;
    /// Just before the render system.
    int order() const override { return 900; }

    /// Most particles alive at once across the scene (default 12000); emission past it is refused.
    void setParticleBudget(int particles) { budget_ = particles < 0 ? 0 : particles; }
    /// The particle budget.
    int particleBudget() const { return budget_; }
    /// Multiplier on emission rates and bursts (1 by default; the low profile uses less), clamped 0..1.
    void setEmissionScale(float scale) { emissionScale_ = scale < 0 ? 0 : (scale > 1 ? 1 : scale); }
    /// The emission multiplier.
    float emissionScale() const { return emissionScale_; }
    /// Particles alive across the scene's systems (as of the latest emission).
    int liveParticleCount() const { return live_; }
    /// Engine use: asks for room for wanted new particles; returns how many may be born (0..wanted).
    int grantParticles(int wanted);

    /// Builds the geometry for a camera now (render() does this with the main camera); returns the
    /// number of primitives (particles, lines, trails) written.
    int buildGeometry(const Camera& camera);
    /// Primitives written by the last build.
    int primitiveCount() const { return primitives_; }
    /// Batches (materials) that held geometry in the last build.
    int batchCount() const { return batchesUsed_; }
    /// The mesh of the batch drawn with material, or null when there is none (tests look inside).
    const Mesh* batchMesh(const Material* material) const;

    /// Force fields enabled in this scene.
    const std::vector<ParticleForceField*>& forceFields() const { return fields_; }

    /// Engine use: a particle system became enabled and active.
    void addParticleSystem(ParticleSystem* p);
    /// Engine use: a particle system was switched off.
    void removeParticleSystem(ParticleSystem* p);
    /// Engine use: a force field became enabled and active.
    void addForceField(ParticleForceField* f);
    /// Engine use: a force field was switched off.
    void removeForceField(ParticleForceField* f);
    /// Engine use: a line became enabled and active.
    void addLine(LineRenderer* l);
    /// Engine use: a line was switched off.
    void removeLine(LineRenderer* l);
    /// Engine use: a trail became enabled and active.
    void addTrail(TrailRenderer* t);
    /// Engine use: a trail was switched off.
    void removeTrail(TrailRenderer* t);
    /// Engine use: a skinned mesh became enabled and active.
    void addSkin(SkinnedMeshRenderer* s);
    /// Engine use: a skinned mesh was switched off.
    void removeSkin(SkinnedMeshRenderer* s);
    /// Engine use: an animator became enabled and active.
    void addAnimator(Animator* a);
    /// Engine use: an animator was switched off.
    void removeAnimator(Animator* a);

  private:
    struct Batch {
        std::shared_ptr<Material> material;
        std::shared_ptr<Mesh> mesh;
        EffectBatch geometry;
        Ref<GameObject> carrier;
        bool used = false;
    };

    Batch& batchFor(const std::shared_ptr<Material>& material, const glm::vec3& eye);
    void publish(Batch& batch);

    std::vector<ParticleSystem*> particles_;
    std::vector<ParticleForceField*> fields_;
    std::vector<LineRenderer*> lines_;
    std::vector<TrailRenderer*> trails_;
    std::vector<SkinnedMeshRenderer*> skins_;
    std::vector<Animator*> animators_;
    std::vector<Ref<Object>> snapshot_;
    std::vector<RibbonPoint> ribbon_;
    std::unordered_map<const Material*, Batch> batches_;
    int budget_ = 12000;
    float emissionScale_ = 1.0f;
    int live_ = 0;
    int primitives_ = 0;
    int batchesUsed_ = 0;
};

}  // namespace wb
