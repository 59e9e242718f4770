/*
 * Fires one shot as a single pass through Fire: test the line for a shield, stretch the particle
 * effects to the length found, turn the turret, then gather colliders in a capsule and sort them
 * by layer. The planet is only flagged in that loop and is tunnelled once afterwards, through the
 * gas giant, the terrain chunks and the shell. Fire also opens the force field, and lateUpdate
 * counts it shut again.
 */
#include "game/weapons/GaussGun.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/planet/Earth.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/BeamWeapon.h"
#include "game/weapons/WeaponHelpers.h"
#include "game/weapons/WeaponInterfaces.h"

using weapons::findInParent;

namespace {

// How far the shield test looks.
constexpr float kShieldRayLength = 20000.0f;
// The longest shot, and the force field's reach while it is open.
constexpr float kShotLength = 200.0f;
// Hit-point damage of a gauss slug on power sources and balls.
constexpr float kSlugDamage = 100.0f;
// The line of fire: its radius to a shield, short of the tap point, and its radius with no shield.
constexpr float kShieldedRadius = 2.0f;
constexpr float kShieldedPullBack = 2.0f;
constexpr float kOpenRadius = 2.5f;

}  // namespace

// Falls back to the gun's own position when there is no muzzle effect.
glm::vec3 GaussGun::muzzle() const {
    const wb::ParticleSystem* effect = shootEffect.get();
    return effect ? effect->transform().position() : transform().position();
}

bool GaussGun::Fire(const glm::vec3& hitPos, WeaponList& /*weaponSettings*/) {
    const glm::vec3 start = muzzle();
    wb::RaycastHit shieldHit;
    // A tap exactly on the muzzle gives no direction to cast along, so it counts as unshielded.
    const bool shielded =
        glm::distance(hitPos, start) > 0.0f &&
        wb::Physics::raycast(start, hitPos - start, shieldHit, kShieldRayLength, shieldMask);
    float length = shielded ? shieldHit.distance : kShotLength;

    for (std::size_t k = 0; k < particlesLength.size(); ++k) {
        wb::ParticleSystem* system = particlesLength[k].get();
        if (!system) continue;
        // An effect without its own entry gets a burst of 0; at 0.5 per metre a 200 m shot emits
        // 100, with fractions cut off.
        const float perMetre = k < particlesBurst.size() ? particlesBurst[k] : 0.0f;
        if (system->emission.bursts.empty()) system->emission.bursts.push_back({});
        system->emission.bursts.front().count = static_cast<int>(length * perMetre);
        // The edge is centred on its object, which sits at the muzzle: half of it goes ahead.
        system->shape.length = length;
        system->shape.position.x = length * 0.5f;
    }

    if (wb::Transform* turret = gaussRotate.get()) turret->lookAt(hitPos);
    if (wb::ParticleSystem* effect = shootEffect.get()) {
        effect->transform().lookAt(hitPos);
        PlaySound(fireSound);
        effect->play();
    } else {
        PlaySound(fireSound);
    }
    if (wb::ParticleForceField* field = forceField.get()) field->length = kShotLength;
    forceFieldTick = 2;

    // Read again because turning the turret or the effect above may have moved the muzzle.
    const glm::vec3 from = muzzle();
    std::vector<wb::Collider*> inLine;
    if (shielded) {
        if (auto* shield = findInParent<ShieldTarget>(shieldHit.gameObject()))
            shield->ShieldImpact(shieldHit.point, 50.0f);
        // The particles already have the full distance; only the tunnel handed to the targets
        // below shrinks. A shield 30 units off, tapped on its surface, leaves 30 - 30 = 0.
        length -= glm::distance(from, hitPos);
        const glm::vec3 forward = shootEffect ? shootEffect->transform().forward() : transform().forward();
        inLine = wb::Physics::overlapCapsule(from, hitPos - kShieldedPullBack * forward, kShieldedRadius);
    } else {
        const glm::vec3 forward = shootEffect ? shootEffect->transform().forward() : transform().forward();
        const glm::vec3 to = gaussEnd ? gaussEnd->position() : from + forward * kShotLength;
        inLine = wb::Physics::overlapCapsule(from, to, kOpenRadius);
    }
    // The result tells of the planet alone, so it is false even when a shield has just taken the
    // impact.
    if (inLine.empty()) return false;

    const glm::vec3 linePoint = gaussPoint ? gaussPoint->position() : from;
    bool planetHit = false;
    // An object with several colliders in the line is struck once for each of them; the planet
    // escapes this because it only sets a flag.
    for (wb::Collider* collider : inLine) {
        wb::GameObject* obj = collider ? &collider->gameObject() : nullptr;
        if (!obj || obj->destroyPending()) continue;
        const int layer = obj->layer();
        if (layer == _bodyLayer || layer == _gasGiant) {
            planetHit = true;
        } else if (layer == _voxelAsteroidLayer) {
            if (auto* rock = findInParent<VoxelAsteroidTarget>(obj))
                rock->RemoveTerrainGauss(hitPos, linePoint, length);
        } else if (layer == _powerSource) {
            if (auto* source = findInParent<PowerSourceTarget>(obj)) source->Damage(kSlugDamage);
        } else if (layer == _debris) {
            if (auto* piece = findInParent<DebrisTarget>(obj))
                piece->ApplyForce(obj->transform().position() + wb::Random::insideUnitSphere(),
                                  _damageIntensity, _damageRange, _amplitude);
        } else if (layer == _explodeBall) {
            if (auto* ball = findInParent<BallTarget>(obj)) ball->Damage(*obj, kSlugDamage);
        }
    }
    if (!planetHit) return false;

    const PlanetRef& planet = PlanetController::_currentPlanetStatic;
    // The scene's gas giant, or the planet controller's when the gun was not given one.
    GasGiantBody* body = gasGiant.get();
    if (!body)
        if (wb::GameObject* gasObject = PlanetController::_gasGiantObject.get())
            body = gasObject->getComponent<GasGiantBody>();
    // dynamic_cast on a null body yields null, so a gas planet with no body found is skipped.
    if (planet && planet->isGas())
        if (auto* gas = dynamic_cast<GasGiantGaussTarget*>(body))
            gas->RemoveTerrainGauss(hitPos, linePoint, length, _damageRange, _amplitude, false, false);
    // Every registered chunk gets the line, not just those whose colliders were found.
    for (TerrainTarget* chunk : WeaponLinks::Terrain())
        chunk->RemoveTerrainGauss(hitPos, linePoint, length, _damageRange, _amplitude, _spawnDebris,
                                  _paintImpacts);
    if (auto* earth = dynamic_cast<Earth*>(PlanetController::_planetShell.get()))
        earth->ApplyDamageGauss(hitPos, linePoint, length);
    return true;
}

void GaussGun::awake() {
    WeaponBase::awake();
    if (!camera) camera = wb::Camera::main();
}

void GaussGun::start() {
    MoveToWeaponSpawn(*this);
}

void GaussGun::lateUpdate() {
    // Fire sets the tick to 2, so the second run after a shot closes the field (2, 1, 0), and a
    // new shot in between starts the count afresh.
    if (forceFieldTick <= 0) return;
    --forceFieldTick;
    if (forceFieldTick == 0)
        if (wb::ParticleForceField* field = forceField.get()) field->length = 0.0f;
}
