/*
 * Turns one spawn call into a salvo of missiles or a squadron of fighters, then removes the
 * launcher. OnSpawn does it all in one pass: it reports the cluster, checks the load on the
 * device, launches and calls Destroy on each way out. The missiles come from a pool and fly on
 * without the launcher.
 */
#include "game/weapons/NukeSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/Poolable.h"
#include "game/weapons/Fighter.h"
#include "game/weapons/Nuke.h"

namespace {

// Frames per second in real time; a frame of no game time (paused) is never the slow device.
bool slowDevice() {
    // Dividing by the time scale undoes slow motion: a 0.025 s step at scale 0.5 took 0.05 s of
    // real time, which is 20 frames per second and counts as slow.
    const float dt = wb::Time::deltaTime();
    if (dt <= 0.0f) return false;
    return wb::Time::timeScale() / dt <= NukeSpawner::kSlowFrameRate;
}

}  // namespace

void NukeSpawner::OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) {
    const std::int32_t cluster = weaponSettings.WeaponCluster;
    onValidateAchievementE.invoke(cluster, AchievementType::MissilesFired);

    // The count is tested once per salvo, not per missile, so 99 in flight still lets a whole
    // cluster leave. The test comes before the fighter branch, so a squadron can be dropped too.
    if (Nuke::AliveMissiles >= kMissileCap && slowDevice()) {
        Destroy();
        return;
    }
    const glm::vec3 origin = transform().position();
    if (cluster == kFighterCluster) {
        for (int i = 0; i < kSquadron; ++i) {
            wb::GameObject* copy = _fighter
                                       ? _fighter.instantiate(gameObject().scene(),
                                                              origin + wb::Random::insideUnitSphere() * 2.0f,
                                                              wb::Random::rotation())
                                       : nullptr;
            Fighter* fighter = copy ? copy->getComponent<Fighter>() : nullptr;
            if (!fighter) {
                wb::Log::error("NukeSpawner: the fighter template makes no fighter; squadron dropped");
                if (copy) copy->destroy();
                break;
            }
            fighter->OnSpawn(hitPos + wb::Random::insideUnitSphere() * 3.0f, weaponSettings);
        }
        Destroy();
        return;
    }
    // The aim scatters by a metre for every five missiles, so a big salvo spreads its craters.
    const float scatter = static_cast<float>(cluster / 5);
    const float intensity = weaponSettings.WeaponIntensity * _damageIntensity;
    const float range = weaponSettings.WeaponIntensity * _damageRange;
    for (std::int32_t i = 0; i < cluster; ++i) {
        wb::GameObject* copy = Core::Utilities::Poolable::TryGetPoolable(_nukeObject);
        Nuke* nuke = copy ? copy->getComponent<Nuke>() : nullptr;
        if (!nuke) {
            wb::Log::error("NukeSpawner: the missile template makes no missile; salvo cut short");
            break;
        }
        // The integer division gives 12 missiles an aim scatter of 2 units; below five missiles it
        // is 0 and all of them aim at hitPos itself.
        nuke->OnSpawn(origin + wb::Random::insideUnitSphere(),
                      hitPos + wb::Random::insideUnitSphere() * scatter, _impactEffect, intensity, range);
        const glm::vec3 launch = nuke->transform().position();
        // Nuke::OnSpawn sets the position but no rotation, so the heading is set after it. The
        // point lies as far beyond the missile as the missile is from the origin, which makes the
        // salvo fan outwards before it steers in.
        nuke->transform().lookAt(launch * 2.0f - origin);
    }
    Destroy();
}
