#include "game/weapons/WeaponBase.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/GameController.h"
#include "game/core/PoolManager.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/WeaponInterfaces.h"

namespace {

std::uint32_t bodyMask() {
    return GameController::Control ? GameController::Control->_bodyMask : 0u;
}
std::uint32_t ballMask() {
    return GameController::Control ? GameController::Control->_ballMask : 0u;
}

template <class T>
T* find(wb::GameObject* obj) {
    return obj ? obj->getComponent<T>() : nullptr;
}

}  // namespace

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

bool WeaponBase::DamageArea(const glm::vec3& hitPos, float intensity, float range, bool shockwave,
                            bool hitShield, bool checkShield) {
    bool result = false;
    if (!hitShield) {
        std::vector<OverlapHit> hits = WeaponLinks::OverlapSphere(hitPos, range, bodyMask());
        if (checkShield) {
            for (const OverlapHit& hit : hits) {
                if (!hit.gameObject || hit.gameObject->layer() != _shieldLayer) continue;
                // The first shield takes the whole hit; nothing behind it is touched.
                if (auto* shield = find<ShieldTarget>(hit.gameObject)) shield->ShieldImpact(hitPos, range);
                return false;
            }
        }
        const float brush = shockwave ? range : range * 0.5f;
        for (const OverlapHit& hit : hits) {
            wb::GameObject* obj = hit.gameObject;
            if (!obj || obj->destroyPending()) continue;
            const int layer = obj->layer();
            if (hit.isTrigger) {
                if (layer == _gasGiant) {
                    if (auto* gas = find<GasGiantTarget>(obj))
                        if (gas->RemoveTerrain(hitPos, brush, _amplitude, _spawnDebris, _paintImpacts))
                            result = true;
                } else if (auto* chunk = find<TerrainTarget>(obj)) {
                    if (chunk->RemoveTerrainDensity(hitPos, brush, _amplitude, _spawnDebris, _paintImpacts) >
                        0)
                        result = true;
                }
            } else if (layer == _shieldLayer) {
                if (auto* shield = find<ShieldTarget>(obj)) shield->ShieldImpact(hitPos, range * 0.5f);
            } else if (layer == _powerSource) {
                if (auto* source = find<PowerSourceTarget>(obj)) source->Damage(10.0f);
            } else if (layer == _debris) {
                if (auto* piece = find<DebrisTarget>(obj))
                    piece->ApplyForce(hitPos, intensity, range, _amplitude);
            }
        }
        PlanetShell* shell = PlanetController::_planetShell.get();
        if (shell && shell->gameObject().activeInHierarchy()) {
            if (auto* earth = dynamic_cast<EarthShellTarget*>(shell)) {
                if (shockwave)
                    earth->NewShockwave(0.75f * range, 0.75f * intensity, hitPos);
                else
                    earth->ApplyDamage(intensity, range + 0.2f, hitPos, _holdToFire);
            }
        }
    }
    DetonateBall(hitPos);
    return result;
}

bool WeaponBase::HitShield(std::int32_t layer) const {
    return layer == _shieldLayer;
}

void WeaponBase::DetonateBall(const glm::vec3& detonatePos) {
    for (const OverlapHit& hit : WeaponLinks::OverlapSphere(detonatePos, _damageRange, ballMask())) {
        if (!hit.gameObject || hit.gameObject == &gameObject()) continue;
        if (auto* ball = find<BallTarget>(hit.gameObject)) ball->Damage(*hit.gameObject, _ballDamage);
    }
}

void WeaponBase::Destroy() {
    gameObject().destroy();
}

void WeaponBase::Unspawn() {
    Core::Utilities::Poolable* poolable = _thisPoolable.get();
    Core::Utilities::PoolManager* manager = Core::Utilities::PoolManager::instance();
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
    const float pitch = _audioPitch != 0.0f ? scale / _audioPitch : scale;
    for (auto& source : _loopingSources)
        if (wb::AudioSource* s = source.get()) s->setPitch(pitch);
}

void WeaponBase::awake() {
    _thisPoolable = gameObject().getComponent<Core::Utilities::Poolable>();
}

void WeaponBase::onEnable() {
    if (!firedInPlace()) resetToken_ = PlanetController::onPlanetReset.add([this] { RemoveObject(); }, this);
    if (!_loopingSources.empty())
        slowMoToken_ =
            GameController::onSlowMoClick.add([this](float scale) { ChangeAudioPitch(scale); }, this);
}

void WeaponBase::onDisable() {
    if (resetToken_) PlanetController::onPlanetReset.remove(resetToken_);
    if (slowMoToken_) GameController::onSlowMoClick.remove(slowMoToken_);
    resetToken_ = slowMoToken_ = 0;
}

void WeaponBase::PlaySound(const std::shared_ptr<const wb::AudioClip>& clip) const {
    if (GameController* control = GameController::Control.get()) control->PlaySound(clip, false);
}
