/*
 * Each frame one radius goes into both the trigger sphere and the force field, so their edges stay
 * level until the cap. awake comes first because it takes the starting radius from the sphere.
 */
#include "game/solar/StarExplode.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/physics/SphereCollider.h"

void StarExplode::awake() {
    if (!_trigger) _trigger = gameObject().getComponent<wb::SphereCollider>();
    if (!_field) _field = gameObject().getComponent<wb::ParticleForceField>();
    if (wb::SphereCollider* s = _trigger.get()) radius = s->radius();
}

void StarExplode::update() {
    if (finished) return;
    radius = std::min(radius + wb::Time::deltaTime() * kGrowth, kMaxRadius);
    wb::SphereCollider* sphere = _trigger.get();
    wb::ParticleForceField* field = _field.get();
    if (sphere) sphere->setRadius(radius);
    if (field) field->endRange = radius;
    // The full radius is already written here; from 0 it takes 8 seconds.
    if (radius >= kMaxRadius) {
        finished = true;
        if (sphere) sphere->setEnabled(false);
        if (field) field->gravity = 0.0f;
    }
}
