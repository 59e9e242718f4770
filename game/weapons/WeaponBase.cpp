/*
 * Does the damage, removal and sound work that weapons share. DamageArea is the main path:
 * BlastTargets queries a sphere and routes its hits by layer, an absorbed blast ends there, and
 * otherwise the planet shell is damaged and DetonateBall follows. awake has to run before Unspawn
 * can use the pool, since it finds the handle. Event subscriptions last from onEnable to
 * onDisable.
 */
#include "game/weapons/WeaponBase.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/GameController.h"
#include "game/core/PoolManager.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/WeaponHelpers.h"
#include "game/weapons/WeaponInterfaces.h"

using weapons::ballMask;
using weapons::bodyMask;
using weapons::findOn;

bool WeaponBase::Fire(const glm::vec3& /*hitPos*/, WeaponList& /*weaponSettings*/) {
    return true;
}

void WeaponBase::StopFiring() {}

void WeaponBase::SetPower(float /*range*/, float /*intensity*/, wb::Color /*beamColour*/, float /*size*/,
                          float /*audioPitch*/, float /*damage*/) {}

void WeaponBase::OnSpawn(const glm::vec3& hitPos, WeaponList& /*weaponSettings*/) {
    _hitPos = hitPos;
    transform().lookAt(glm::vec3(0.0f));
}

WeaponBase::BlastResult WeaponBase::BlastTargets(const glm::vec3& hitPos, float intensity, float range,
                                                 bool checkShield, const AreaBlast& blast) {
    BlastResult out;
    const std::vector<OverlapHit> hits = WeaponLinks::OverlapSphere(hitPos, range, bodyMask());
    // A pass of its own before anything is damaged, because the shield may come late in the list
    // of hits.
    if (checkShield) {
        for (const OverlapHit& hit : hits) {
            if (!hit.gameObject || hit.gameObject->layer() != _shieldLayer) continue;
            // The first shield takes the whole hit; nothing behind it is touched.
            if (auto* shield = findOn<ShieldTarget>(hit.gameObject)) shield->ShieldImpact(hitPos, range);
            // The layer alone decides this: the blast counts as absorbed even when no ShieldTarget
            // is found on the object.
            out.absorbed = true;
            return out;
        }
    }
    for (const OverlapHit& hit : hits) {
        wb::GameObject* obj = hit.gameObject;
        // Destruction waits for the end of the frame, so the query can still return objects that
        // are already on their way out.
        if (!obj || obj->destroyPending()) continue;
        const int layer = obj->layer();
        // Trigger colliders lead to terrain or gas, solid ones to shields, power sources and
        // debris; a hit never takes both routes.
        if (hit.isTrigger) {
            if (layer == _gasGiant) {
                if (auto* gas = findOn<GasGiantTarget>(obj))
                    if (gas->RemoveTerrain(hitPos, blast.brush, _amplitude, blast.gasDebris, blast.gasImpact))
                        out.removedTerrain = true;
            } else if (auto* terrain = findOn<TerrainTarget>(obj)) {
                if (terrain->RemoveTerrain(hitPos, blast.brush, _amplitude, _spawnDebris, _paintImpacts))
                    out.removedTerrain = true;
            }
        } else if (layer == _shieldLayer) {
            if (auto* shield = findOn<ShieldTarget>(obj)) shield->ShieldImpact(hitPos, blast.shieldSize);
        } else if (layer == _powerSource) {
            // A fixed amount: neither intensity nor _hpDamage changes it.
            if (auto* source = findOn<PowerSourceTarget>(obj)) source->Damage(10.0f);
        } else if (layer == _debris) {
            if (auto* piece = findOn<DebrisTarget>(obj))
                piece->ApplyForce(hitPos, intensity, range, _amplitude);
        }
    }
    return out;
}

bool WeaponBase::DamageArea(const glm::vec3& hitPos, float intensity, float range, bool shockwave,
                            bool hitShield, bool checkShield) {
    bool result = false;
    if (!hitShield) {
        // A range of 10 carves a radius of 10 with a shockwave and 5 without; the shield impact is
        // 5 either way.
        const AreaBlast blast{shockwave ? range : range * 0.5f, range * 0.5f, _spawnDebris, _paintImpacts};
        const BlastResult r = BlastTargets(hitPos, intensity, range, checkShield, blast);
        // Leaves before the shell and the balls, so an absorbed blast detonates no ball.
        if (r.absorbed) return false;
        result = r.removedTerrain;
        PlanetShell* shell = PlanetController::_planetShell.get();
        if (shell && shell->gameObject().activeInHierarchy()) {
            if (auto* earth = dynamic_cast<EarthShellTarget*>(shell)) {
                // With range 10 and intensity 5 the shockwave gets 7.5 and 3.75, while plain
                // damage gets the full 5 over 10.2.
                if (shockwave)
                    earth->NewShockwave(0.75f * range, 0.75f * intensity, hitPos);
                else
                    earth->ApplyDamage(intensity, range + 0.2f, hitPos, _holdToFire);
            }
        }
    }
    // Reached after a direct shield hit as well. It searches _damageRange, not the range passed
    // in, so a caller that widens its blast does not reach more balls.
    DetonateBall(hitPos);
    return result;
}

bool WeaponBase::HitShield(std::int32_t layer) const {
    return layer == _shieldLayer;
}

void WeaponBase::DetonateBall(const glm::vec3& detonatePos) {
    for (const OverlapHit& hit : WeaponLinks::OverlapSphere(detonatePos, _damageRange, ballMask())) {
        // The weapon may lie on the ball layer itself and must not damage its own object.
        if (!hit.gameObject || hit.gameObject == &gameObject()) continue;
        if (auto* ball = findOn<BallTarget>(hit.gameObject)) ball->Damage(*hit.gameObject, _ballDamage);
    }
}

void WeaponBase::Destroy() {
    gameObject().destroy();
}

void WeaponBase::Unspawn() {
    Core::Utilities::Poolable* poolable = _thisPoolable.get();
    Core::Utilities::PoolManager* manager = Core::Utilities::PoolManager::instance();
    // Both are needed: the handle names the object and the manager takes it back.
    if (poolable && manager) {
        manager->ReturnPoolable(*poolable);
        return;
    }
    // Not taken from a pool (or the pools are gone): leave the way an ordinary copy does.
    gameObject().destroy();
}

void WeaponBase::RemoveObject() {
    gameObject().destroy();
}

void WeaponBase::ChangeAudioPitch(float scale) {
    // A slow-motion pitch of 0.5 with an own pitch of 2 gives 0.25. A zero _audioPitch falls back
    // to the plain scale instead of dividing by zero.
    const float pitch = _audioPitch != 0.0f ? scale / _audioPitch : scale;
    for (auto& source : _loopingSources)
        if (wb::AudioSource* s = source.get()) s->setPitch(pitch);
}

void WeaponBase::awake() {
    _thisPoolable = gameObject().getComponent<Core::Utilities::Poolable>();
}

void WeaponBase::onEnable() {
    if (!firedInPlace()) resetToken_ = PlanetController::onPlanetReset.add([this] { RemoveObject(); }, this);
    // Tested just once per enable, so derived classes must fill _loopingSources earlier, or their
    // loops miss slow motion until the next enable.
    if (!_loopingSources.empty())
        slowMoToken_ =
            GameController::onSlowMoClick.add([this](float scale) { ChangeAudioPitch(scale); }, this);
}

void WeaponBase::onDisable() {
    // The handlers capture this, so they must not outlive the enabled state.
    if (resetToken_) PlanetController::onPlanetReset.remove(resetToken_);
    if (slowMoToken_) GameController::onSlowMoClick.remove(slowMoToken_);
    // Zero means not subscribed, which makes a repeated disable harmless and lets onEnable start
    // afresh.
    resetToken_ = slowMoToken_ = 0;
}

void WeaponBase::PlaySound(const std::shared_ptr<const wb::AudioClip>& clip) const {
    // Without a game controller the clip is silently dropped.
    if (GameController* control = GameController::Control.get()) control->PlaySound(clip, false);
}
