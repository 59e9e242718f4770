/*
 * Hands out explosion instances slot by slot. SpawnParticles uses the slot at particlesIndex,
 * adding an instance only when the list has run out, and moves the index on; lateUpdate sets it
 * back to 0, so later blasts replay the same instances. Both share wait, which each shown blast
 * resets to kFreeDelay and lateUpdate counts down until the list is emptied.
 */
#include "game/weapons/ParticlePooler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"

void ParticlePooler::SpawnParticles(const glm::vec3& pos, const glm::quat& rot, float damageIntensity) {
    // The index never runs past the count by more than zero, so one append is enough: with two
    // instances and a third blast, index 2 meets count 2 and slot 2 is added.
    if (particlesIndex >= missileBlastsCount) {
        wb::GameObject* copy =
            missileBlast ? missileBlast.instantiate(gameObject().scene(), pos, rot, &transform()) : nullptr;
        wb::ParticleSystem* system = copy ? copy->getComponent<wb::ParticleSystem>() : nullptr;
        if (!system) {
            if (copy) copy->destroy();
            return;
        }
        missileBlasts.emplace_back(system);
        ++missileBlastsCount;
    }
    wb::ParticleSystem* blast = missileBlasts[static_cast<std::size_t>(particlesIndex)].get();
    if (!blast) {
        // Someone else removed this instance; make it again in its slot.
        wb::GameObject* copy =
            missileBlast ? missileBlast.instantiate(gameObject().scene(), pos, rot, &transform()) : nullptr;
        blast = copy ? copy->getComponent<wb::ParticleSystem>() : nullptr;
        if (!blast) return;
        missileBlasts[static_cast<std::size_t>(particlesIndex)] = blast;
    }
    wb::Transform& t = blast->transform();
    t.setLocalScale(glm::vec3(damageIntensity));
    t.setPosition(pos);
    t.setRotation(rot);
    // Restart: a reused instance bursts again here while its earlier smoke drifts on.
    blast->stop(true, wb::ParticleStopBehavior::StopEmitting);
    blast->play();
    ++particlesIndex;
    wait = kFreeDelay;
}

void ParticlePooler::onEnable() {
    Control = this;
}

void ParticlePooler::onDisable() {
    // Another pooler may have taken Control since, and its registration must survive this one's
    // disabling.
    if (Control.get() == this) Control.reset();
}

void ParticlePooler::lateUpdate() {
    if (missileBlastsCount < 1) return;
    particlesIndex = 0;
    wait -= wb::Time::deltaTime();
    if (wait > 0.0f) return;
    for (auto& ref : missileBlasts)
        if (wb::ParticleSystem* blast = ref.get()) blast->gameObject().destroy();
    missileBlasts.clear();
    missileBlastsCount = 0;
}
