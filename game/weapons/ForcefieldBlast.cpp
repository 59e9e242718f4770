/*
 * Opens and closes a particle force field by its end range, with aliveTime as the countdown the
 * callbacks share.
 */
#include "game/weapons/ForcefieldBlast.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/effects/ParticleForceField.h"

void ForcefieldBlast::awake() {
    if (!forceField) forceField = gameObject().getComponentInChildren<wb::ParticleForceField>();
}

void ForcefieldBlast::onEnable() {
    if (wb::ParticleForceField* field = forceField.get()) currentRange = field->endRange;
}

void ForcefieldBlast::update() {
    // Tested before the subtraction, so the field closes one update after the time crosses below
    // zero.
    if (aliveTime < 0.0f)
        if (wb::ParticleForceField* field = forceField.get()) field->endRange = 0.0f;
    aliveTime -= wb::Time::deltaTime();
}

void ForcefieldBlast::onDisable() {
    aliveTime = 0.1f;
    if (wb::ParticleForceField* field = forceField.get()) field->endRange = currentRange;
}
