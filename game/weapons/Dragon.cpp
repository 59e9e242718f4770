/*
 * Steers a flying creature by raycasts and turns its fire's particle hits into area damage. Each
 * update probes straight ahead first, which starts or stops the breath and moves the jaw, then
 * casts four slanted whiskers whose hits add to a decaying spin written to the rigidbody.
 * CheckObstacle leaves its result in hitDist, so that must be read before the next cast.
 * DragonBreath works apart from this: it follows its own particle system, fading the roar and
 * applying damage per strike.
 */
#include "game/weapons/Dragon.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/WeaponHelpers.h"
#include "game/weapons/WeaponList.h"

using weapons::bodyMask;

void Dragon::onEnable() {
    WeaponBase::onEnable();
    _live.push_back(this);
}

void Dragon::onDisable() {
    WeaponBase::onDisable();
    // The list holds raw pointers, so a disabled dragon must drop out; finding no entry is
    // harmless.
    _live.erase(std::remove(_live.begin(), _live.end(), this), _live.end());
}

void Dragon::OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) {
    _hitPos = hitPos;
    // One dragon at a time: the controller spawns no other copy of this record before then.
    weaponSettings.NextSpawn = static_cast<float>(wb::Time::time()) + kRespawnDelay;
    // Saved before update first moves the jaw, since both slerps need fixed end poses.
    if (wb::Transform* j = jaw.get()) jawRotClosed = j->localRotation();
    if (wb::Transform* open = jawOpenRot.get()) jawRotOpen = open->localRotation();
    if (!rb) rb = gameObject().getComponent<wb::Rigidbody>();
    transform().lookAt(hitPos);
    if (wb::Rigidbody* body = rb.get()) body->setRotation(transform().rotation());
    growlWait = static_cast<float>(wb::Random::range(5, 10));
}

void Dragon::update() {
    const float s = wb::Time::deltaTime() * wb::Time::timeScale();
    if (!shooting) {
        growlWait -= s;
        if (growlWait <= 0.0f) {
            // Above normal time scale the growl is skipped, yet the timer still restarts.
            if (wb::Time::timeScale() <= 1.0f) PlaySound(growl);
            growlWait = static_cast<float>(wb::Random::range(10, 20));
        }
    }
    // The decay balances the whisker pushes: at s = 0.02 it keeps 80%, so a lone whisker with
    // hitDist 4 adds 0.08 a frame and levels off near 0.4 radians/s.
    evadeDirection = glm::mix(evadeDirection, glm::vec3(0.0f), std::clamp(10.0f * s, 0.0f, 1.0f));

    const glm::vec3 forward = transform().forward();
    const glm::vec3 up = transform().up();
    const glm::vec3 right = transform().right();
    if (CheckObstacle(forward, true)) {
        ShootBeam();
        if (wb::Transform* j = jaw.get())
            j->setLocalRotation(
                glm::slerp(j->localRotation(), jawRotOpen, std::clamp(10.0f * s, 0.0f, 1.0f)));
    } else if (wb::Transform* j = jaw.get()) {
        // The jaw closes at a tenth of the rate it opens.
        j->setLocalRotation(glm::slerp(j->localRotation(), jawRotClosed, std::clamp(s, 0.0f, 1.0f)));
    }

    // Whiskers: an obstacle above-ahead pitches the nose down, below-ahead up, right-ahead turns left.
    if (CheckObstacle(forward + 0.5f * up, false)) evadeDirection += right * s * hitDist;
    // Opposite whiskers push with opposite signs, so equal hits on both sides cancel.
    if (CheckObstacle(forward - 0.5f * up, false)) evadeDirection -= right * s * hitDist;
    if (CheckObstacle(forward + 0.5f * right, false)) evadeDirection -= up * s * hitDist;
    if (CheckObstacle(forward - 0.5f * right, false)) evadeDirection += up * s * hitDist;

    if (wb::Rigidbody* body = rb.get()) {
        body->setAngularVelocity(evadeDirection);
        body->setVelocity(forward * kSpeed);
    }
}

bool Dragon::CheckObstacle(const glm::vec3& dir, bool shoot) {
    wb::Transform* from = eyes.get();
    if (!from) return false;
    // With distance 8, whiskers reach 8, fire starts within 12 and holds out to 16; the gap keeps
    // the breath from flickering at the edge.
    const float reach = !shoot ? distance : (shooting ? 2.0f * distance : 1.5f * distance);
    ray.origin = from->position();
    ray.direction = glm::length(dir) > 0.0f ? glm::normalize(dir) : transform().forward();
    if (wb::Physics::raycast(ray.origin, ray.direction, raycastHit, reach, bodyMask(),
                             wb::QueryTriggerInteraction::Ignore)) {
        // A whisker hit at 2 units gives 6, at 8 gives 0, so nearer obstacles turn the dragon
        // harder.
        hitDist = (1.0f - raycastHit.distance / distance) * 8.0f;
        return true;
    }
    // Only a missed forward probe ends the breath; the whiskers pass shoot as false and leave it
    // alone.
    if (shoot && shooting) {
        shooting = false;
        if (wb::ParticleSystem* fire = particles.get())
            fire->stop(true, wb::ParticleStopBehavior::StopEmitting);
    }
    return false;
}

void Dragon::ShootBeam() {
    if (shooting) return;
    shooting = true;
    if (wb::ParticleSystem* fire = particles.get()) fire->play();
}

void Dragon::Kill() {
    if (dead) return;
    if (wb::GameObject* body = mesh.get()) body->destroy();
    dead = true;
}

void Dragon::ParticleImpact(const glm::vec3& position, wb::GameObject* impactObject) {
    const int layer = impactObject ? impactObject->layer() : 0;
    DamageArea(position, _damageIntensity, _damageRange, false, false, HitShield(layer));
}

// ---- Breath ----

void DragonBreath::awake() {
    WeaponBase::awake();
    part = gameObject().getComponent<wb::ParticleSystem>();
    collisionEvents.clear();
    audioSource = gameObject().getComponent<wb::AudioSource>();
    if (wb::AudioSource* roar = audioSource.get()) {
        roar->setPitch(wb::Time::timeScale());
        _loopingSources.assign(1, audioSource);
    }
}

void DragonBreath::update() {
    wb::AudioSource* roar = audioSource.get();
    const wb::ParticleSystem* fire = part.get();
    if (!roar || !fire) return;
    const bool burning = fire->isPlaying();
    if (burning && !roar->isPlaying()) roar->play();
    const float target = burning ? 1.0f : 0.0f;
    // Volume closes 6% of the gap per frame at dt 0.02; the source is not stopped here, only
    // faded.
    roar->setVolume(glm::mix(roar->volume(), target, std::clamp(3.0f * wb::Time::deltaTime(), 0.0f, 1.0f)));
}

void DragonBreath::onParticleCollision(wb::GameObject& other) {
    wb::ParticleSystem* fire = part.get();
    if (!fire) return;
    collisionEvents.clear();
    fire->getCollisionEvents(other, collisionEvents);
    for (const wb::ParticleCollisionEvent& e : collisionEvents) {
        const wb::Collider* c = e.collider.get();
        // The collider struck may sit on another layer than other, so its own layer comes first.
        const int layer = c ? c->gameObject().layer() : other.layer();
        DamageArea(e.intersection, _damageIntensity, _damageRange, false, false, HitShield(layer));
        ++_strikes;
    }
}
