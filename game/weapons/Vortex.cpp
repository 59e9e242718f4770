/*
 * Runs the storm on two countdowns in game time: _wait spaces the bolts and _aliveTime ends the
 * cloud. OnSpawn must place and turn the cloud first, because ShootBeam takes its forward axis as
 * down. A frame either fires, when _wait runs out, or thins the bolt already drawn, so one line
 * renderer serves the bolts in turn. Strikes go through the damage code of WeaponBase.
 */
#include "game/weapons/Vortex.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/LineRenderer.h"
#include "engine/physics/Physics.h"
#include "game/core/GameController.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/WeaponHelpers.h"
#include "game/weapons/WeaponInterfaces.h"

namespace {

// Bolts fall while more than this much of the cloud's life is left.
constexpr float kBoltsUntil = 3.0f;
// Aim attempts per bolt and their reach.
constexpr int kAimTries = 10;
constexpr float kBoltReach = 1000.0f;
// Half extents of where a bolt leaves the cloud, and of how far off straight down it may aim.
constexpr float kCloudSpread = 2.5f;
constexpr float kAimSpread = 1.5f;
// Bolt points per unit of length, and the kink each point adds to the path.
constexpr float kPointsPerUnit = 3.0f;
constexpr float kKink = 0.3f;
// A bolt's width at the strike, how fast it thins, and the widest it may be.
constexpr float kBoltWidth = 1.0f;
constexpr float kThinRate = 5.0f;
constexpr float kMaxWidth = 2.0f;

}  // namespace

void Vortex::OnSpawn(const glm::vec3& hitPos, WeaponList& /*weaponSettings*/) {
    if (!_lineRenderer) _lineRenderer = gameObject().getComponent<wb::LineRenderer>();
    _hitPos = hitPos;
    // The planet's centre is the origin, so scaling moves the cloud straight up: a hit 20 units
    // out puts it at 30.
    transform().setPosition(hitPos * 1.5f);
    transform().lookAt(glm::vec3(0.0f));
}

void Vortex::onEnable() {
    WeaponBase::onEnable();
    // The subscription made by the base reports later changes only, so a cloud that appears during
    // slow motion has to take the current pitch here.
    if (const GameController* game = GameController::Control.get()) ChangeAudioPitch(game->pitch);
}

void Vortex::update() {
    const float dt = wb::Time::deltaTime();
    _wait -= dt;
    _aliveTime -= dt;
    if (_wait <= 0.0f) {
        _wait = wb::Random::range(0.15f, 0.4f);
        // The timer keeps restarting in the last three seconds too, but then nothing is fired and
        // the line just fades.
        if (_aliveTime > kBoltsUntil) ShootBeam();
    } else if (wb::LineRenderer* bolt = _lineRenderer.get()) {
        // At 5 per second a bolt of width 1 is gone after 0.2 s; with the shortest wait, 0.15 s,
        // it is still about 0.25 wide when the next one replaces it. The clamp keeps a long frame
        // from making the width negative.
        bolt->startWidth = std::clamp(bolt->startWidth - kThinRate * dt, 0.0f, kMaxWidth);
        bolt->endWidth = std::clamp(bolt->endWidth - kThinRate * dt, 0.0f, kMaxWidth);
    }
    if (_aliveTime <= 0.0f) Destroy();
}

void Vortex::ShootBeam() {
    const wb::Transform& t = transform();
    const glm::vec3 up = t.up(), right = t.right(), forward = t.forward();
    const glm::vec3 origin = t.position() + up * wb::Random::range(-kCloudSpread, kCloudSpread) +
                             right * wb::Random::range(-kCloudSpread, kCloudSpread);
    const std::uint32_t mask = weapons::bodyMask();
    wb::RaycastHit hit;
    bool found = false;
    for (int attempt = 0; attempt < kAimTries && !found; ++attempt) {
        // Forward has length 1 and each sideways part reaches 1.5, so a bolt can lean far enough
        // to miss the planet, hence the repeated tries.
        const glm::vec3 direction = forward + up * wb::Random::range(-kAimSpread, kAimSpread) +
                                    right * wb::Random::range(-kAimSpread, kAimSpread);
        found = wb::Physics::raycast(origin, direction, hit, kBoltReach, mask,
                                     wb::QueryTriggerInteraction::Ignore);
    }
    // _wait was restarted before the call, so a miss costs this bolt and the next try comes a full
    // wait later.
    if (!found) return;

    const glm::vec3 strike = hit.point;
    if (wb::LineRenderer* bolt = _lineRenderer.get()) {
        _rand = glm::vec3(0.0f);
        bolt->startWidth = bolt->endWidth = kBoltWidth;
        // Three points per unit: a 10 unit bolt gets 30. The minimum of 1 keeps points.back()
        // valid when origin and strike nearly meet.
        const int count = std::max(static_cast<int>(kPointsPerUnit * glm::distance(origin, strike)), 1);
        std::vector<glm::vec3> points(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) {
            // The kinks add up from point to point, so the path wanders like a random walk instead
            // of jittering around the straight line.
            _rand += glm::vec3(wb::Random::range(-kKink, kKink), wb::Random::range(-kKink, kKink),
                               wb::Random::range(-kKink, kKink));
            const float along = std::clamp(static_cast<float>(k) / static_cast<float>(count), 0.0f, 1.0f);
            points[static_cast<std::size_t>(k)] =
                origin + (strike - origin) * along + (k > 0 ? _rand : glm::vec3(0.0f));
        }
        // The loop stops one step short of the end and carries the summed kinks, so the last point
        // is pinned to the real strike.
        points.back() = strike;
        bolt->setPositions(points);
    }

    wb::GameObject* struck = hit.gameObject();
    const bool shield = struck && HitShield(struck->layer());
    if (shield)
        if (auto* target = struck->getComponentInParent<ShieldTarget>())
            target->ShieldImpact(strike, _damageRange);
    // After a shield hit, passing shield as hitShield leaves just the ball detonation to do. On
    // open ground the defaults give intensity 2.5 over a range of 25.
    DamageArea(strike, _damageIntensity * 0.5f, _damageRange * 2.5f, false, shield, true);
    if (!shield)
        if (auto* earth = dynamic_cast<EarthShellTarget*>(PlanetController::_planetShell.get()))
            earth->ApplyDamage(_damageIntensity, _damageRange * 3.5f, strike, _holdToFire);
    if (_impactEffect) {
        // The direction from the strike to the origin turns the effect towards the planet's
        // centre.
        _impactEffect.instantiate(strike, wb::lookRotation(-strike, glm::vec3(0, 1, 0)));
    }
    PlaySound(_shockSound);
}
