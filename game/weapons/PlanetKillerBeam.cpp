/*
 * Turns the beam's particle collisions into damage ticks. Each accepted tick takes the first
 * contact point, counts it if it struck the planet's body, then sends it either to a shield or to
 * the area damage; the sound and effect belong to the first tick alone. _damageDelay holds back
 * the callbacks in between, so nine counted hits need at least 2 s.
 */
#include "game/weapons/PlanetKillerBeam.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/WeaponInterfaces.h"

void PlanetKillerBeam::onParticleCollision(wb::GameObject& other) {
    const float now = static_cast<float>(wb::Time::time());
    if (now < _damageDelay) return;
    wb::ParticleSystem* beam = gameObject().getComponent<wb::ParticleSystem>();
    std::vector<wb::ParticleCollisionEvent> events;
    if (!beam || beam->getCollisionEvents(other, events) == 0) return;
    // The delay starts only once a contact point is known, so a callback without events does not
    // use up the tick.
    _damageDelay = now + kDamagePeriod;
    const glm::vec3 p = events.front().intersection;

    const int layer = other.layer();
    // Once the apocalypse runs, a gas giant's gas no longer counts (it is already coming apart).
    if (layer == _bodyLayer || (layer == _gasGiant && !PlanetController::_apocalypse)) {
        ++_impacts;
        if (_impacts > kApocalypseHits) PlanetController::_apocalypse = true;
    }
    if (layer == _shieldLayer) {
        if (auto* shield = other.getComponentInParent<ShieldTarget>())
            shield->ShieldImpact(p, _damageRange * 3.0f);
    } else {
        DamageArea(p, _damageIntensity, _damageRange, false, false, true);
    }
    if (!_hit) {
        _hit = true;
        PlaySound(_impactSound);
        if (_impactEffect) _impactEffect.instantiate(gameObject().scene(), p, transform().rotation());
    }
}
