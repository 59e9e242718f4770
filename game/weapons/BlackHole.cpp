// Sections: the registry; spawn and each frame; the bite; the look (lens and cloud pull).
#include "game/weapons/BlackHole.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/WeaponHelpers.h"
#include "game/weapons/WeaponInterfaces.h"

using weapons::ballMask;
using weapons::bodyMask;
using weapons::findOn;

namespace {

// The global the cloud deck reads: xyz the pulling black hole, w how far its pull reaches (0: none).
constexpr const char* kCloudPull = "_BlackHolePull";

std::vector<BlackHole*>& registry() {
    static std::vector<BlackHole*> live;
    return live;
}

}  // namespace

// ---- The registry ----

int BlackHole::Alive() {
    int n = 0;
    for (BlackHole* b : registry())
        if (!b->gameObject().destroyPending()) ++n;
    return n;
}

BlackHole* BlackHole::Latest() {
    auto& r = registry();
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if (!(*it)->gameObject().destroyPending()) return *it;
    return nullptr;
}

void BlackHole::onEnable() {
    if (_humSource && _loopingSources.empty()) _loopingSources.push_back(_humSource);
    WeaponBase::onEnable();
    registry().push_back(this);
}

void BlackHole::onDisable() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    releaseLens();
    // The clouds let go once no black hole pulls on them.
    if (r.empty()) wb::Shader::setGlobalVector(kCloudPull, glm::vec4(0.0f));
    WeaponBase::onDisable();
}

// ---- Spawn and each frame ----

void BlackHole::OnSpawn(const glm::vec3& hitPos, WeaponList& /*weaponSettings*/) {
    _hitPos = hitPos;
    const float len = glm::length(hitPos);
    // A tap at the very centre has no outward direction; the hole then forms towards +Z.
    _direction = len > 1e-6f ? hitPos / len : glm::vec3(0.0f, 0.0f, 1.0f);
    _timer = 0.0f;
    _damageInterval = 0.2f;
    _scaleCurrent = 0.0f;
    _rangeCurrent = 0.0f;
    _fireOnce = false;
    collapsing_ = false;
    transform().setPosition(hitPos + 2.0f * _direction);
    transform().lookAt(hitPos);
    transform().setLocalScale(glm::vec3(0.0f));
    PlaySound(_fireSound);
    if (wb::AudioSource* hum = _humSource.get()) {
        hum->setVolume(0.0f);
        if (!hum->isPlaying()) hum->play();
    }
}

void BlackHole::update() {
    const float dt = wb::Time::deltaTime();
    const float target = _timer < _length ? _scale : 0.0f;
    if (target == 0.0f) collapsing_ = true;
    _scaleCurrent = wb::lerp(_scaleCurrent, target, 2.0f * dt);
    if (_scaleCurrent > _scale - 0.5f) {
        _timer += dt;
        DamageArea();
    }
    transform().setLocalScale(glm::vec3(_scaleCurrent));
    if (wb::AudioSource* hum = _humSource.get())
        hum->setVolume(_scale > 0.0f ? wb::clamp01(_scaleCurrent / _scale) : 0.0f);
    // Only once it has shrunk back: at spawn it starts from nothing too.
    if (collapsing_ && _scaleCurrent < 0.01f) RemoveObject();
}

// ---- The bite ----

void BlackHole::DamageArea() {
    _damageInterval -= wb::Time::deltaTime();
    if (_damageInterval > 0.0f) return;
    const float previous = _rangeCurrent;
    _rangeCurrent = _damageRange * wb::clamp01(_length > 0.0f ? _timer / _length : 1.0f);
    _damageInterval = 0.15f;
    ++Bites;
    const glm::vec3 pos = transform().position();
    const std::vector<OverlapHit> hits = WeaponLinks::OverlapSphere(pos, _rangeCurrent, bodyMask());

    // A shield in reach takes the bite, at the size of the one before, and keeps everything behind it.
    for (const OverlapHit& hit : hits) {
        if (!hit.gameObject || hit.gameObject->layer() != _shieldLayer) continue;
        _rangeCurrent = previous;
        if (auto* shield = weapons::findInParent<ShieldTarget>(hit.gameObject))
            shield->ShieldImpact(pos, _rangeCurrent);
        return;
    }

    const float massBefore = PlanetController::_planetMass;
    for (const OverlapHit& hit : hits) {
        wb::GameObject* obj = hit.gameObject;
        if (!obj || obj->destroyPending()) continue;
        const int layer = obj->layer();
        if (hit.isTrigger) {
            if (layer == _gasGiant) {
                if (auto* gas = findOn<GasGiantTarget>(obj))
                    gas->RemoveTerrain(pos, _rangeCurrent, _amplitude, _spawnDebris, _paintImpacts);
            } else if (auto* terrain = findOn<TerrainTarget>(obj)) {
                terrain->RemoveTerrain(pos, _rangeCurrent, _amplitude, _spawnDebris, false);
            }
        } else if (layer == _voxelAsteroidLayer) {
            if (auto* rock = weapons::findInParent<VoxelAsteroidTarget>(obj)) {
                rock->RemoveTerrain(pos, _rangeCurrent, _amplitude, gameObject().layer());
                if (pushAsteroid) pushAsteroid(*obj, pos);
            }
        } else if (layer == _debris) {
            const float d = glm::distance(pos, obj->transform().position());
            if (d < 2.0f) {
                ++Swallowed;
                if (swallowDebris)
                    swallowDebris(*obj);
                else
                    obj->destroy();
            } else if (auto* rb = obj->getComponentInParent<wb::Rigidbody>()) {
                // Inside the radius the pull grows the nearer the piece is to the edge of the horizon.
                rb->addForce((pos - obj->transform().position()) * (_rangeCurrent - d + 1.0f) * 20.0f);
            }
        }
    }
    Eaten += std::max(0.0f, massBefore - PlanetController::_planetMass);

    PlanetShell* shell = PlanetController::_planetShell.get();
    if (shell && shell->gameObject().activeInHierarchy())
        if (auto* earth = dynamic_cast<EarthShellTarget*>(shell))
            earth->ApplyDamage(_damageIntensity * 1.5f, _rangeCurrent * 2.0f, pos, _holdToFire);

    for (const OverlapHit& hit : WeaponLinks::OverlapSphere(pos, _rangeCurrent, ballMask())) {
        if (!hit.gameObject || hit.gameObject == &gameObject()) continue;
        if (auto* ball = findOn<BallTarget>(hit.gameObject)) ball->Damage(gameObject(), 1.0f);
    }
}

// ---- The look ----

void BlackHole::releaseLens() {
    if (lensId_ == 0) return;
    if (wb::RenderSystem* rs = gameObject().scene().findSystem<wb::RenderSystem>()) rs->removeLens(lensId_);
    lensId_ = 0;
}

bool BlackHole::hiddenFrom(const glm::vec3& eye, float horizon) {
    // Behind the planet the hole bends nothing the player can see: its lens would paint a black disc
    // through the rock.
    const glm::vec3 toHole = transform().position() - eye;
    const float distance = glm::length(toHole);
    if (distance <= horizon) return false;
    return gameObject().scene().system<wb::PhysicsWorld>().raycast(
        eye, toHole / distance, distance - horizon, 1u << _bodyLayer, wb::QueryTriggerInteraction::Ignore);
}

void BlackHole::lateUpdate() {
    const glm::vec3 pos = transform().position();
    const float worldHorizon = _horizonRadius * _scaleCurrent;

    // The newest black hole pulls the cloud deck.
    if (Latest() == this) wb::Shader::setGlobalVector(kCloudPull, glm::vec4(pos, _pullReach * _scaleCurrent));

    // The lens: the horizon's size on screen, as a fraction of the image height.
    wb::RenderSystem* rs = gameObject().scene().findSystem<wb::RenderSystem>();
    wb::Camera* cam = wb::Camera::main();
    if (!rs || !cam || cam->pixelHeight() <= 0 || cam->pixelWidth() <= 0) return;
    if (lensId_ == 0) lensId_ = rs->addLens();
    wb::PostLens lens;
    const glm::vec3 centre = cam->worldToScreenPoint(pos);
    if (centre.z > 0.0f && worldHorizon > 1e-4f && !hiddenFrom(cam->transform().position(), worldHorizon)) {
        const glm::vec3 edge = cam->worldToScreenPoint(pos + cam->transform().up() * worldHorizon);
        const float h = static_cast<float>(cam->pixelHeight());
        lens.x = centre.x / static_cast<float>(cam->pixelWidth());
        lens.y = 1.0f - centre.y / h;
        lens.horizon = glm::length(glm::vec2(edge.x - centre.x, edge.y - centre.y)) / h;
        lens.einstein = lens.horizon * _ringFactor;
    }
    rs->setLens(lensId_, lens);
}
