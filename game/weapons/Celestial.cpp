/*
 * Takes a giant figure through fade-in, punches, fade-out and removal. OnSpawn places it, awake()
 * ties two animation events to PunchDamage and FadeOut, and update() moves the transparency each
 * frame towards the end that _fadeIn selects. Within the class only FadeOut clears _fadeIn, so a
 * figure whose animation never raises that event stays.
 */
#include "game/weapons/Celestial.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/Animator.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/SkinnedMeshRenderer.h"
#include "engine/render/Material.h"

void Celestial::awake() {
    WeaponBase::awake();
    if (auto* animator = gameObject().getComponent<wb::Animator>()) {
        animator->addEventHandler(kPunchEvent, [this] { PunchDamage(); });
        animator->addEventHandler(kFadeOutEvent, [this] { FadeOut(); });
    }
}

void Celestial::onEnable() {
    WeaponBase::onEnable();
    ++_live;
}

void Celestial::onDisable() {
    WeaponBase::onDisable();
    --_live;
}

void Celestial::OnSpawn(const glm::vec3& hitPos, WeaponList& /*weaponSettings*/) {
    _hitPos = hitPos;
    transform().setPosition(hitPos - 5.0f * transform().up());
    transform().lookAt(glm::vec3(0.0f));
    // The planet's centre is the origin, so after lookAt a step back along forward moves the
    // figure outward.
    transform().setPosition(transform().position() - 20.0f * transform().forward());
}

void Celestial::update() {
    const float dt = wb::Time::deltaTime();
    if (_fadeIn) {
        _transparency = std::min(1.0f, _transparency + dt);
    } else {
        // Four times the fade-in rate: a full fade-out takes 0.25 s, a full fade-in 1 s.
        _transparency = std::max(0.0f, _transparency - 4.0f * dt);
        if (_transparency <= 0.0f) {
            // Only emission stops, so living particles can run out while _timeToDie counts down.
            if (wb::ParticleSystem* aura = _particles.get())
                if (aura->isPlaying()) aura->stop(true, wb::ParticleStopBehavior::StopEmitting);
            _timeToDie -= dt;
            if (_timeToDie <= 0.0f) RemoveObject();
        }
    }
    if (wb::SkinnedMeshRenderer* skin = _meshRenderer.get())
        if (wb::Material* m = skin->material()) m->setFloat("_Transparency", _transparency);
}

void Celestial::PunchDamage() {
    // An animation with more blows than points only repeats the last one.
    if (_punchPos.empty()) return;
    const std::size_t i = std::min(static_cast<std::size_t>(std::max(_punchIndex, 0)), _punchPos.size() - 1);
    const glm::vec3 p = transform().transformPoint(_punchPos[i]);
    // The index is not clamped here, so blows keep widening past the last point: _damageRange less
    // 6, less 4, less 2, then the full range on the fourth.
    const float range = _damageRange - 6.0f + 2.0f * static_cast<float>(_punchIndex);
    if (DamageArea(p, _damageIntensity, range, false, false, false)) {
        if (_impactEffect) _impactEffect.instantiate(gameObject().scene(), p, wb::lookRotation(-p));
        PlaySound(_blastSound);
        ++_punchesLanded;
    }
    // Advances on a miss too, so the points stay in step with the animation.
    ++_punchIndex;
}

void Celestial::FadeOut() {
    _fadeIn = false;
    for (const glm::vec3& local : _punchPos)
        DamageArea(transform().transformPoint(local), _damageIntensity, _damageRange, false, false, false);
}
