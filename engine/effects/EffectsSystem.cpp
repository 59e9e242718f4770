/*
 * Holds the enabled effect components of a scene and drives them in three phases. frame() steps
 * particle systems and then animators, lateFrame() records trails and updates skins, and render()
 * turns particles, lines and trails into one mesh per material through batchFor() and publish().
 * Components enlist through the add and remove calls, and the lists hold raw pointers that this
 * class does not own. The particle systems share the count in live_: grantParticles() charges
 * births against it and frame() recounts it.
 */
#include "engine/effects/EffectsSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/effects/Animator.h"
#include "engine/effects/EffectMaterials.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/SkinnedMeshRenderer.h"
#include "engine/effects/TrailRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace wb {
namespace {

// A second add of the same item is ignored; a duplicate entry would be stepped or drawn twice in a
// frame.
template <class T>
void addOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void removeFrom(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Hooks may switch effects on or off while a list is walked, so walk weak references taken first.
template <class T>
void snapshot(const std::vector<T*>& list, std::vector<Ref<Object>>& out) {
    out.clear();
    for (T* item : list)
        out.emplace_back(static_cast<Object*>(item));
}

}  // namespace

EffectsSystem::EffectsSystem(Scene& scene) : SceneSystem(scene) {}

EffectsSystem::~EffectsSystem() = default;

void EffectsSystem::addParticleSystem(ParticleSystem* p) {
    addOnce(particles_, p);
}
void EffectsSystem::removeParticleSystem(ParticleSystem* p) {
    removeFrom(particles_, p);
}
// List order matters here: a particle system applies the fields in this order, each to the
// velocity left by the one before.
void EffectsSystem::addForceField(ParticleForceField* f) {
    addOnce(fields_, f);
}
void EffectsSystem::removeForceField(ParticleForceField* f) {
    removeFrom(fields_, f);
}
void EffectsSystem::addLine(LineRenderer* l) {
    addOnce(lines_, l);
}
void EffectsSystem::removeLine(LineRenderer* l) {
    removeFrom(lines_, l);
}
void EffectsSystem::addTrail(TrailRenderer* t) {
    addOnce(trails_, t);
}
void EffectsSystem::removeTrail(TrailRenderer* t) {
    removeFrom(trails_, t);
}
void EffectsSystem::addSkin(SkinnedMeshRenderer* s) {
    addOnce(skins_, s);
}
void EffectsSystem::removeSkin(SkinnedMeshRenderer* s) {
    removeFrom(skins_, s);
}
void EffectsSystem::addAnimator(Animator* a) {
    addOnce(animators_, a);
}
void EffectsSystem::removeAnimator(Animator* a) {
    removeFrom(animators_, a);
}

// Charges live_ at once, so later requests in the same frame see the room already taken. With a
// budget of 12000 and 11950 alive, a request for 80 gets 50. The inner max covers a budget lowered
// below the live count, which grants 0 rather than a negative number.
int EffectsSystem::grantParticles(int wanted) {
    if (wanted <= 0) return 0;
    const int granted = std::min(wanted, std::max(0, budget_ - live_));
    live_ += granted;
    return granted;
}

void EffectsSystem::frame(float) {
    // Recounted from the list, because calls such as clear() and setParticles() change particle
    // counts without touching live_.
    live_ = 0;
    for (ParticleSystem* p : particles_)
        live_ += p->particleCount();

    snapshot(particles_, snapshot_);
    for (const Ref<Object>& r : snapshot_) {
        auto* p = static_cast<ParticleSystem*>(r.get());
        if (!p || !p->isActiveAndEnabled()) continue;
        // step() raises live_ for births but does not lower it for deaths, so the net change
        // replaces it afterwards. With 100 alive and 20 in this system, 8 deaths and 3 births
        // leave 15 here and live_ at 95, not 103.
        const int before = p->particleCount();
        const int liveBefore = live_;
        p->step(p->main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
        // Deaths hand their room back at once, so a busy frame does not starve later systems.
        live_ = std::max(0, liveBefore + p->particleCount() - before);
    }
    snapshot(animators_, snapshot_);
    for (const Ref<Object>& r : snapshot_) {
        auto* a = static_cast<Animator*>(r.get());
        if (!a || !a->isActiveAndEnabled()) continue;
        a->advance(a->useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
}

void EffectsSystem::lateFrame(float) {
    snapshot(trails_, snapshot_);
    for (const Ref<Object>& r : snapshot_) {
        auto* t = static_cast<TrailRenderer*>(r.get());
        if (t && t->isActiveAndEnabled())
            t->record(t->useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
    // This list is walked directly with no enabled check, so being listed is what makes a skin
    // update.
    for (SkinnedMeshRenderer* s : skins_)
        s->updateSkin();
}

EffectsSystem::Batch& EffectsSystem::batchFor(const std::shared_ptr<Material>& material,
                                              const glm::vec3& eye) {
    // The raw pointer works as a key because the batch also keeps a shared_ptr to its material:
    // the address cannot pass to another material while the entry exists.
    Batch& b = batches_[material.get()];
    if (!b.used) {
        if (!b.material) {
            b.material = material;
            b.mesh = std::make_shared<Mesh>();
        }
        b.geometry.begin(eye, material->queue() == RenderQueue::Transparent);
        b.used = true;
    }
    return b;
}

void EffectsSystem::publish(Batch& batch) {
    batch.geometry.finish(*batch.mesh);
    if (batch.mesh->vertexCount() == 0) return;
    // The carrier is made once and shares the batch's mesh object, so later builds only refill
    // that mesh. A batch that has never held vertices gets no carrier.
    if (!batch.carrier) {
        // The render system draws meshes of renderers; each batch gets a renderer of its own at the
        // origin, whose mesh holds world-space geometry.
        GameObject& carrier = scene().createObject("Effects Batch (" + batch.material->name() + ")");
        carrier.addComponent<MeshRenderer>(batch.mesh, batch.material);
        batch.carrier = carrier;
    }
}

int EffectsSystem::buildGeometry(const Camera& camera) {
    const glm::vec3 eye = camera.transform().position();
    for (auto& [key, b] : batches_)
        b.used = false;

    for (ParticleSystem* p : particles_) {
        if (p->particleCount() == 0) continue;
        std::shared_ptr<Material> m =
            p->rendering.material ? p->rendering.material : EffectMaterials::particle(p->rendering.blend);
        if (!m) continue;
        p->appendGeometry(batchFor(m, eye).geometry, camera);
    }
    for (LineRenderer* l : lines_) {
        // Checked before batchFor(), so a line with nothing to draw does not open a batch.
        if (l->positionCount() < 2) continue;
        std::shared_ptr<Material> m = l->material ? l->material : EffectMaterials::line(l->blend);
        if (!m) continue;
        l->appendGeometry(batchFor(m, eye).geometry, ribbon_);
    }
    for (TrailRenderer* t : trails_) {
        std::shared_ptr<Material> m = t->material ? t->material : EffectMaterials::trail(t->blend);
        if (!m) continue;
        t->appendGeometry(batchFor(m, eye).geometry, ribbon_);
    }

    primitives_ = 0;
    batchesUsed_ = 0;
    for (auto& [key, b] : batches_) {
        if (!b.used) {
            // The carrier stays in the scene, so a batch nobody used this time must be emptied or
            // it would go on drawing the previous build's geometry.
            if (b.mesh && b.mesh->vertexCount() > 0) b.mesh->clear();
            continue;
        }
        primitives_ += b.geometry.primitiveCount();
        publish(b);
        if (b.mesh->vertexCount() > 0) ++batchesUsed_;
    }
    return primitives_;
}

void EffectsSystem::render() {
    // Geometry is only worth building when a renderer will draw it this frame.
    RenderSystem* rs = scene().findSystem<RenderSystem>();
    if (!rs || !GraphicsDevice::current()) return;
    Camera* camera = rs->mainCamera();
    if (!camera) return;
    buildGeometry(*camera);
}

const Mesh* EffectsSystem::batchMesh(const Material* material) const {
    auto it = batches_.find(material);
    return it == batches_.end() ? nullptr : it->second.mesh.get();
}

}  // namespace wb
