/*
 * Turns the beam's first usable particle contact into one strike, latched by _firstCollide, and
 * picks the damage by the layer of what was hit.
 */
#include "game/weapons/UFOBeam.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "game/weapons/WeaponInterfaces.h"

void UFOBeam::onParticleCollision(wb::GameObject& other) {
    if (_firstCollide) return;
    wb::ParticleSystem* beam = gameObject().getComponent<wb::ParticleSystem>();
    if (!beam) return;
    std::vector<wb::ParticleCollisionEvent> events;
    if (beam->getCollisionEvents(other, events) == 0) return;
    // Set only once a contact point exists, so a callback without events leaves the strike for a
    // later one.
    _firstCollide = true;
    const glm::vec3 p = events.front().intersection;
    if (_beamBlast) _beamBlast.instantiate(gameObject().scene(), p, transform().rotation());
    if (other.layer() == _shieldLayer) {
        if (auto* shield = other.getComponentInParent<ShieldTarget>()) shield->ShieldImpact(p, _damageRange);
    } else {
        DamageArea(p, _damageIntensity, _damageRange, true, false, true);
    }
    PlaySound(_destroySound);
}
