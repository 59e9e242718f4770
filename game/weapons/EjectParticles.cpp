#include "game/weapons/EjectParticles.h"

#include "engine/core/GameObject.h"
#include "game/solar/SolarInterfaces.h"

void EjectParticles::awake() {
    if (!part) part = gameObject().getComponent<wb::ParticleSystem>();
}

void EjectParticles::onParticleCollision(wb::GameObject& other) {
    wb::ParticleSystem* ps = part.get();
    if (!ps) return;
    BodyTerrain* body = other.getComponentInParent<BodyTerrain>();
    if (!body) return;
    collisionEvents.clear();
    ps->getCollisionEvents(other, collisionEvents);
    // Carving may take the body apart; its events are copied first, so the list stays whole.
    const wb::Ref<wb::GameObject> struck(other);
    for (const wb::ParticleCollisionEvent& e : collisionEvents) {
        if (!struck || struck->destroyPending()) break;
        body->RemoveTerrain(e.intersection, kCraterRadius, kCraterStrength, &gameObject());
    }
}
