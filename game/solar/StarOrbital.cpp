/*
 * Turns a star's mass into its scale and colour, once at creation and again at each ChangeMass.
 * awake writes the scale to the transform directly, while later changes only set the Body's
 * _targetScale. awake has to run first, since it records the starting scale and finds the
 * rigidbody that ChangeMass depends on.
 */
#include "game/solar/StarOrbital.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/solar/Body.h"

void StarOrbital::awake() {
    _startScale = transform().localScale().x;
    _body = gameObject().getComponent<Body>();
    _rb = gameObject().getComponent<wb::Rigidbody>();
    // Without a rigidbody the reference mass stands in, so the ratio is 1 and the star keeps its
    // starting size.
    const float mass = _rb ? _rb->mass() : _maxStarTemp;
    const glm::vec3 s(_startScale * mass / _maxStarTemp);
    transform().setLocalScale(s);
    if (Body* b = _body.get()) b->_targetScale = s;
    ApplyColour(mass);
}

void StarOrbital::ApplyColour(float mass) {
    // The divisor is fixed and separate from _maxStarTemp: another reference mass changes a star's
    // size but not the colour of a given mass.
    starColour = _starGradient.evaluate(mass / 100000000.0f);
    for (auto& ref : _sunRenderers)
        if (wb::MeshRenderer* r = ref.get())
            if (wb::Material* m = r->material()) {
                m->setColor("_StarColour", starColour);
                m->setColor("_Color", starColour * colourBoost);
            }
    for (auto& ref : _sunParticles)
        if (wb::ParticleSystem* p = ref.get())
            p->main.startColor = wb::MinMax<wb::Color>(starColour * colourBoost);
}

wb::Color StarOrbital::ChangeMass(float intensity) {
    wb::Rigidbody* rb = _rb.get();
    if (!rb) return starColour;
    const float mass = std::clamp(rb->mass() + wb::Time::deltaTime() * intensity, 0.0f, 2.0f * _maxStarTemp);
    rb->setMass(mass);
    if (Body* b = _body.get()) b->_targetScale = glm::vec3(_startScale * mass / _maxStarTemp);
    ApplyColour(mass);
    // With the default reference the limit is about 16.7 million, a sixth of the starting scale.
    if (mass < _maxStarTemp / 6.0f)
        if (Body* b = _body.get()) b->Destroy();
    return starColour;
}

void StarOrbital::UnparentParticles() {
    wb::Transform* parent = ejectParticlesParent.get();
    if (!parent) return;
    wb::Transform& root = transform().root();
    // Counts down because setParent takes the child out of this list, which would shift the later
    // ones past a rising index.
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        wb::Transform& child = parent->child(i);
        if (auto* ps = child.gameObject().getComponent<wb::ParticleSystem>()) {
            ps->stop();
            // Under the root the stream outlives the star; a star that is its own root has no place to
            // keep it, so the stream goes to the top of the scene.
            child.setParent(&root == &transform() ? nullptr : &root, true);
        }
    }
}
