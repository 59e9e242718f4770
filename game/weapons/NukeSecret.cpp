/*
 * Flies an interceptor at a moving target and builds the template it is made from. OnSpawn aims it
 * and resets its flight, then fixedUpdate chases the target's current position until a contact,
 * the loss of the target or the end of the flight time. Those endings meet in Blast, which sets
 * _destroyed so that later steps and contacts do nothing; Detonate adds the area damage, which a
 * shield hit leaves out.
 */
#include "game/weapons/NukeSecret.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/TrailRenderer.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/ProjectileMeshes.h"
#include "game/weapons/ProjectileTemplates.h"

void NukeSecret::OnSpawn(const glm::vec3& pos, wb::GameObject& target) {
    if (!_rb) _rb = gameObject().getComponent<wb::Rigidbody>();
    wb::Transform& t = transform();
    t.setPosition(pos);
    const glm::vec3 toTarget = target.transform().position() - pos;
    // The missile faces its target from the start, so the turn limit only has to cope with the
    // target's movement. Closer than a millionth of a unit there is no usable direction, and the
    // old rotation stays.
    if (glm::dot(toTarget, toTarget) > 1e-12f) t.setRotation(wb::lookRotation(toTarget));
    if (wb::TrailRenderer* trail = _trail.get()) trail->clear();
    _alive = kFlightTime;
    _target = &target;
    // A launch at the very centre would divide by zero; a tiny distance just turns it at once.
    _rotateSpeed = 80.0f / std::max(glm::length(pos), 1e-3f);
    _destroyed = false;
    if (wb::Rigidbody* rb = _rb.get()) {
        // The body gets the same pose as the transform and loses its old velocities, so no earlier
        // motion carries into this flight.
        rb->setPosition(pos);
        rb->setRotation(t.rotation());
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
    }
}

void NukeSecret::fixedUpdate() {
    if (_destroyed) return;
    wb::GameObject* target = _target.get();
    // A target can be lost in three ways: the reference is empty, its destruction is pending, or
    // it is inactive in the hierarchy. This has to be checked before its transform is used below.
    if (!target || target->destroyPending() || !target->activeInHierarchy()) {
        Detonate();
        return;
    }
    wb::Transform& t = transform();
    const glm::vec3 toTarget = target->transform().position() - t.position();
    if (glm::dot(toTarget, toTarget) > 1e-12f)
        t.setRotation(wb::rotateTowards(t.rotation(), wb::lookRotation(toTarget), _rotateSpeed));
    if (wb::Rigidbody* rb = _rb.get()) rb->setVelocity(t.forward() * _moveSpeed);
    _alive -= wb::Time::deltaTime();
    if (_alive < 0.0f) Detonate();
}

void NukeSecret::onCollisionEnter(const wb::Collision& c) {
    if (_destroyed) return;
    if (c.gameObject && HitShield(c.gameObject->layer())) {
        Blast();
        RemoveObject();
        return;
    }
    Detonate();
}

// Marks the missile spent, then shows the effect turned towards the planet centre. At the centre
// itself there is no such direction, so the missile's own rotation is used. The effect scales with
// damage: an intensity of 2 gives a scale of 1.
void NukeSecret::Blast() {
    _destroyed = true;
    const glm::vec3 pos = transform().position();
    if (_selfDestruct) {
        const glm::vec3 toCentre = -pos;
        const glm::quat facing =
            glm::dot(toCentre, toCentre) > 1e-12f ? wb::lookRotation(toCentre) : transform().rotation();
        if (wb::GameObject* fx = _selfDestruct.instantiate(scene(), pos, facing))
            fx->transform().setLocalScale(glm::vec3(_damageIntensity * 0.5f));
    }
    PlaySound(_explosionSound);
}

// With the template's intensity of 2 and range of 0.6, DamageArea receives 1.0 and 1.8.
// RemoveObject waits until the position has been read.
void NukeSecret::Detonate() {
    Blast();
    DamageArea(transform().position(), _damageIntensity * 0.5f, _damageRange * 3.0f, true, false, false);
    RemoveObject();
}

const wb::Template& NukeSecret::Template() {
    // The static local is constructed on the first call, and later calls return the same template.
    static const wb::Template t("Interceptor", [](wb::GameObject& root) {
        root.setLayer(ProjectileTemplates::kProjectileLayer);
        // Colliders on the projectile layer ignore one another, so interceptors launched close
        // together do not set each other off.
        root.scene().system<wb::PhysicsWorld>().setLayerCollision(
            ProjectileTemplates::kProjectileLayer, ProjectileTemplates::kProjectileLayer, false);
        auto& rb = root.addComponent<wb::Rigidbody>();
        rb.setUseGravity(false);
        rb.setMass(0.5f);
        rb.setAngularDrag(0.0f);
        rb.setCollisionDetectionMode(wb::CollisionDetectionMode::Continuous);
        root.addComponent<wb::SphereCollider>().setRadius(0.25f);
        auto& body = root.addComponent<wb::MeshRenderer>(ProjectileMeshes::missile(),
                                                         wb::Material::load("Effects/UnlitColor"));
        if (wb::Material* m = body.material()) m->setColor("_Color", wb::Color(0.85f, 0.9f, 0.95f));
        root.transform().setLocalScale(glm::vec3(0.7f));

        wb::GameObject& nozzle = root.scene().createObject("Flame", &root.transform());
        // The root's scale applies to this child too, so the flame sits 0.85 * 0.7 = 0.595 units
        // from the missile's origin.
        nozzle.transform().setLocalPosition({0.0f, 0.0f, -0.85f});
        auto& trail = nozzle.addComponent<wb::TrailRenderer>();
        trail.time = 0.6f;
        trail.widthMultiplier = 0.25f;
        trail.widthCurve = wb::Curve::linear(1.0f, 0.0f);
        trail.colorGradient = wb::Gradient(
            {{0.0f, wb::Color(2.6f, 2.8f, 3.0f, 1.0f)}, {1.0f, wb::Color(0.4f, 0.6f, 1.0f, 0.0f)}});
        trail.minVertexDistance = 0.15f;

        auto& missile = root.addComponent<NukeSecret>();
        missile._rb = rb;
        missile._trail = trail;
        // At 14 units/s for the 8 s of kFlightTime, an interceptor covers about 112 units before
        // it detonates by itself.
        missile._moveSpeed = 14.0f;
        missile._damageIntensity = 2.0f;
        missile._damageRange = 0.6f;
        missile._explosionSound = wb::AudioClip::load("sounds/nuke_explosion");
        missile._selfDestruct = ProjectileTemplates::explosion(ProjectileTemplates::Blast::Bolt);
    });
    return t;
}
