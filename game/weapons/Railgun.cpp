/*
 * Fires pooled shells from a muzzle under a rate limit kept in game time. awake makes the impact
 * effect, start settles the muzzle, and Fire launches a shell through OnSpawn, handing it the
 * effect. If the muzzle reference is empty, Fire uses the weapon's own position.
 */
#include "game/weapons/Railgun.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "game/core/Poolable.h"
#include "game/weapons/RailgunProjectile.h"
#include "game/weapons/WeaponController.h"

void Railgun::awake() {
    WeaponBase::awake();
    if (_particles || !_impactEffect) return;
    // One effect for every shell: each impact moves it and plays it again.
    if (wb::GameObject* effect = _impactEffect.instantiateUnder(transform()))
        _particles = effect->getComponent<wb::ParticleSystem>();
}

void Railgun::start() {
    if (_spawnPos) return;
    if (auto* controller = scene().findObjectOfType<WeaponController>()) _spawnPos = controller->_weaponSpawn;
    if (!_spawnPos) _spawnPos = transform();
}

bool Railgun::Fire(const glm::vec3& hitPos, WeaponList& weaponSettings) {
    const float now = static_cast<float>(wb::Time::time());
    if (now < wait) return false;
    // Set before the shell is fetched, so a dropped shot uses up its interval too. A shot at 2.00
    // s allows the next from 2.03 s, and a long frame earns no extra shots.
    wait = now + kShotInterval;
    PlaySound(_shootSound);
    wb::GameObject* copy = Core::Utilities::Poolable::TryGetPoolable(_railgunProjectile);
    RailgunProjectile* shell = copy ? copy->getComponent<RailgunProjectile>() : nullptr;
    if (!shell) {
        wb::Log::error("Railgun: the shell template makes no shell; shot dropped");
        return true;
    }
    const wb::Transform* muzzle = _spawnPos.get();
    const glm::vec3 from = muzzle ? muzzle->position() : transform().position();
    // Must come before OnSpawn, which aims from this position and copies it to the body.
    shell->transform().setPosition(from + wb::Random::insideUnitSphere() * kScatter);
    shell->OnSpawn(hitPos + wb::Random::insideUnitSphere() * kScatter, weaponSettings.WeaponIntensity,
                   _particles.get());
    return true;
}
