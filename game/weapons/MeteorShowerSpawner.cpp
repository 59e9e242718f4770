/*
 * Throws volleys of pooled meteors from one spawn point, spacing them by a deadline in game time.
 * awake makes the impact effect and start settles the spawn point, so Fire only reads both and
 * hands the effect, or null when there is none, to each meteor it launches.
 */
#include "game/weapons/MeteorShowerSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "game/core/Poolable.h"
#include "game/weapons/MeteorShower.h"
#include "game/weapons/WeaponController.h"

void MeteorShowerSpawner::awake() {
    WeaponBase::awake();
    if (_particles || !_impactEffect) return;
    // One effect for every meteor: each impact moves it and plays it again.
    if (wb::GameObject* effect = _impactEffect.instantiateUnder(transform()))
        _particles = effect->getComponent<wb::ParticleSystem>();
}

void MeteorShowerSpawner::start() {
    if (_spawnPos) return;
    if (auto* controller = scene().findObjectOfType<WeaponController>()) _spawnPos = controller->_weaponSpawn;
    if (!_spawnPos) _spawnPos = transform();
}

bool MeteorShowerSpawner::Fire(const glm::vec3& hitPos, WeaponList& weaponSettings) {
    const float now = static_cast<float>(wb::Time::time());
    if (now < wait) return false;
    // The deadline moves before the loop, so a volley cut short still uses up its interval and
    // returns true. After a volley at 2.0 s, the next can leave at 2.1 s.
    wait = now + kVolleyInterval;
    const wb::Transform* spawn = _spawnPos.get();
    const glm::vec3 from = spawn ? spawn->position() : transform().position();
    for (std::int32_t i = 0; i < weaponSettings.WeaponCluster; ++i) {
        wb::GameObject* copy = Core::Utilities::Poolable::TryGetPoolable(_meteorShower);
        MeteorShower* meteor = copy ? copy->getComponent<MeteorShower>() : nullptr;
        if (!meteor) {
            wb::Log::error("MeteorShowerSpawner: the meteor template makes no meteor; volley cut short");
            break;
        }
        // The spawn point and the target get separate random offsets, each up to 4 units long, so
        // the paths within a volley differ.
        meteor->transform().setPosition(from + wb::Random::insideUnitSphere() * kScatter);
        meteor->OnSpawn(hitPos + wb::Random::insideUnitSphere() * kScatter, weaponSettings.WeaponIntensity,
                        _particles.get());
    }
    return true;
}
