/*
 * Pairs each caught star with a particle stream and runs the pair until the star or stream is gone
 * or the hole is absorbed. The trigger handler appends to two parallel lists, and the late update
 * walks them every frame to prune, start or stop the streams and to drain the stars. Entry k in
 * one list belongs to entry k in the other, so both must grow and shrink together.
 */
#include "game/solar/BlackHoleOrbital.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "game/solar/Body.h"
#include "game/solar/StarOrbital.h"

void BlackHoleOrbital::onTriggerEnter(wb::Collider& other) {
    if (merged) return;
    Body* body = other.gameObject().getComponentInParent<Body>();
    if (!body || body->_bodyType != Body::BodyType::Star || body->_destroyed) return;
    StarOrbital* star = body->gameObject().getComponent<StarOrbital>();
    if (!star) return;
    // A star that re-enters while its stream lives keeps that stream. If the stream is gone, a new
    // pair is added and the late update drops the stale one.
    for (std::size_t i = 0; i < starOrbital.size(); ++i)
        if (starOrbital[i].get() == star && ejectParticles[i]) return;  // already streaming
    if (!ejectParticleObject) return;
    wb::Transform* parent = star->ejectParticlesParent.get();
    wb::GameObject* made = scene().instantiate(ejectParticleObject, body->Position(), glm::quat(1, 0, 0, 0),
                                               parent ? parent : &body->transform());
    wb::ParticleSystem* stream = made ? made->getComponentInChildren<wb::ParticleSystem>(true) : nullptr;
    if (!stream) return;
    if (auto* field = gameObject().getComponent<wb::ParticleForceField>()) {
        stream->externalForces.enabled = true;
        stream->externalForces.influence.emplace_back(field);
    }
    ejectParticles.emplace_back(stream);
    starOrbital.emplace_back(star);
}

void BlackHoleOrbital::lateUpdate() {
    if (merged) return;
    const glm::vec3 here = transform().position();
    // Walking backwards lets a pair be erased without skipping the one that slides into its place.
    for (std::size_t k = ejectParticles.size(); k-- > 0;) {
        wb::ParticleSystem* stream = ejectParticles[k].get();
        StarOrbital* star = starOrbital[k].get();
        Body* body = star ? star->_body.get() : nullptr;
        if (!stream || !star || !body || body->_destroyed) {
            if (stream) stream->stop();
            ejectParticles.erase(ejectParticles.begin() + static_cast<std::ptrdiff_t>(k));
            starOrbital.erase(starOrbital.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        if (glm::distance(stream->transform().position(), here) < kDrainRange) {
            // Checking isPlaying first means play is called only on the change from stopped, not
            // every frame in range.
            if (!stream->isPlaying()) stream->play();
            stream->main.startColor = wb::MinMax<wb::Color>(star->ChangeMass(kDrainRate));
        } else if (stream->isPlaying()) {
            stream->stop();
        }
    }
}

void BlackHoleOrbital::ReleaseEjectParticles(wb::ParticleForceField* absorberField) {
    // Set once and not cleared here; it makes both handlers above return early, so no later frame
    // can restart the streams stopped below.
    merged = true;
    for (auto& ref : ejectParticles)
        if (wb::ParticleSystem* stream = ref.get()) {
            if (absorberField) {
                stream->externalForces.enabled = true;
                stream->externalForces.influence.emplace_back(absorberField);
            }
            stream->stop();
        }
}
