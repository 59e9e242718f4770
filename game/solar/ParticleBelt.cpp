/*
 * Each particle strike on a body-layer object removes terrain at the point of impact, using the
 * struck body's terrain or, without a Body, a BodyTerrain on the object itself.
 */
#include "game/solar/ParticleBelt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/solar/Body.h"
#include "game/solar/SolarInterfaces.h"

void ParticleBelt::awake() {
    if (!part) part = gameObject().getComponent<wb::ParticleSystem>();
}

void ParticleBelt::onParticleCollision(wb::GameObject& other) {
    wb::ParticleSystem* ps = part.get();
    if (!ps || other.layer() != bodyLayer) return;
    Body* body = other.getComponentInParent<Body>();
    BodyTerrain* terrain = body ? body->_voxelBody.get() : other.getComponent<BodyTerrain>();
    if (!terrain) return;
    collisionEvents.clear();
    ps->getCollisionEvents(other, collisionEvents);
    const float scale = other.transform().localScale().x;
    // Guards the division below; a scale of 4 gives a radius of 0.25.
    if (scale <= 0.0f) return;
    for (const wb::ParticleCollisionEvent& e : collisionEvents) {
        terrain->RemoveTerrain(e.intersection, 1.0f / scale, 10.0f, &gameObject());
        // Carving can destroy the body, so the remaining strikes are dropped.
        if (body && body->_destroyed) break;
    }
}
