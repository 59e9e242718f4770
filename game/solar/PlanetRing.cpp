/*
 * Copies the followed planet's position and rotation in both the frame and the physics update, and
 * stops the dust when the planet is gone or another collider enters. Stopping ends only the
 * particles; the ring keeps following while its planet exists.
 */
#include "game/solar/PlanetRing.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collider.h"

void PlanetRing::awake() {
    if (!_particles) _particles = gameObject().getComponentInChildren<wb::ParticleSystem>(true);
}

void PlanetRing::Follow() {
    wb::Transform* follow = _ringFollow.get();
    if (!follow) {
        StopRing();
        return;
    }
    transform().setPositionAndRotation(follow->position(), follow->rotation());
}

void PlanetRing::update() {
    Follow();
}

void PlanetRing::fixedUpdate() {
    Follow();
}

void PlanetRing::onTriggerEnter(wb::Collider& other) {
    // The planet it circles sits in its middle from the start; that is not something flying in.
    const wb::Transform* follow = _ringFollow.get();
    const wb::Transform& t = other.gameObject().transform();
    if (follow && (&t == follow || t.isChildOf(*follow))) return;
    StopRing();
}

void PlanetRing::StopRing() {
    // Once the planet is gone Follow calls this on every update, so the flag keeps the particle
    // stop to a single call.
    if (!_playing) return;
    _playing = false;
    if (wb::ParticleSystem* p = _particles.get()) p->stop();
}
