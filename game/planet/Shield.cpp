// Sections: the shield's switches; impacts; the frame; the power source.
#include "game/planet/Shield.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameController.h"
#include "game/core/ProgressSink.h"

namespace {

// These names must match the properties of the dome's material, or the look would stay the same
// while the shield's state moves on.
constexpr const char* kShieldColour = "_ShieldColour";
constexpr const char* kActivation = "_Activation";
constexpr const char* kRand = "_Rand";
// Seconds between two steps of the vertex-colour fade.
constexpr float kFadeStep = 0.05f;
// Layer of the planet-scene star, which burns a power source it touches.
constexpr int kStarLayer = 16;
// What the star costs a power source it touches.
constexpr float kStarDamage = 100.0f;
// The gyro rings turn this many degrees per frame at normal speed.
constexpr float kGyroStep = 10.0f;

// The clamp keeps an out-of-range t on an end colour instead of extrapolating past it.
wb::Color lerp(const wb::Color& a, const wb::Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return wb::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                     a.a + (b.a - a.a) * t);
}

// A missing clip or an absent GameController means silence, so callers pass optional sounds
// without checking them.
void playSound(const std::shared_ptr<const wb::AudioClip>& clip) {
    if (!clip) return;
    if (GameController* control = GameController::Control.get()) control->PlaySound(clip, false);
}

}  // namespace

// The list holds bare pointers, so the entry made here has to be taken out again by the
// destructor.
Shield::Shield() {
    all_.push_back(this);
}

Shield::~Shield() {
    all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end());
}

void Shield::ResetStatics() {
    onShieldActivated.clear();
    onValidateAchievementE.clear();
}

// The event takes the value first and the type second, the reverse of this method's parameters.
void Shield::raise(AchievementType type, std::int32_t value) {
    if (onValidateAchievementE.hasSubscribers()) onValidateAchievementE(value, type);
}

// ---- The shield's switches ----

void Shield::awake() {
    // Only empty references are looked up, so anything wired before this runs is kept.
    if (!_collider) _collider = gameObject().getComponent<wb::Collider>();
    if (!_renderer) _renderer = gameObject().getComponent<wb::MeshRenderer>();
    if (!_meshFilter && _renderer) _meshFilter = _renderer->mesh();
    if (_meshFilter) {
        _verts = _meshFilter->vertices();
        _colours = _meshFilter->colors();
        // One colour per vertex: ShieldImpact walks both arrays by the same index, and
        // writeColours skips the upload when the counts differ.
        _colours.resize(_verts.size(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        for (glm::vec4& c : _colours)
            c.r = c.g = 0.0f;
        writeColours();
    }
    // Has to come before the activation below, which switches the collider on; the other way round
    // an enabled shield would start without one.
    if (wb::Collider* collider = _collider.get()) collider->setEnabled(false);
    // The dome starts dissolved; the frame update brings it in once the shield is up.
    setActivation(activation_);
    if (_shieldEnabled) ActivateShield();
    if (shieldType == ShieldType::Segmented)
        if (wb::Material* m = material()) m->setFloat(kRand, wb::Random::range(0.0f, 0.99f));
}

// Leaves the dissolve value alone, so the collider is on at once while update brings the dome into
// view gradually. Clearing _shieldDestroyed is what lets update run again.
void Shield::ActivateShield() {
    setColour(_shieldMax);
    _shieldEnabled = true;
    _shieldDestroyed = false;
    _shieldIntegrity = _shieldIntegrityMax;
    if (wb::Collider* collider = _collider.get()) collider->setEnabled(true);
    if (ShieldPowerSource* source = _powerSource.get()) {
        // A knocked-out world source has been switched off, so it must be switched on as well as
        // healed.
        source->gameObject().setActive(true);
        source->EnablePowerSource();
    }
    onShieldActivated();
    playSound(_activateShield);
}

void Shield::DeactivateShield() {
    // Jumps straight to fully dissolved; DisableShield alone would leave the dome to fade out in
    // update.
    setActivation(1.0f);
    DisableShield();
}

void Shield::DisableShield() {
    _shieldEnabled = false;
    _shieldIntegrity = 0.0f;
    if (wb::Collider* collider = _collider.get()) collider->setEnabled(false);
    // The wait starts over only if the source object is still switched on; otherwise _recharge
    // keeps what it had left.
    if (ShieldPowerSource* source = _powerSource.get(); source && source->gameObject().activeSelf())
        _recharge = kRechargeDelay;
}

float Shield::integrityFraction() const {
    return _shieldIntegrityMax > 0.0f ? std::clamp(_shieldIntegrity / _shieldIntegrityMax, 0.0f, 1.0f) : 0.0f;
}

wb::Color Shield::ColourFor(float integrity) const {
    // Two ramps meet at half the pool. With a maximum of 500, h is 250: integrity 375 lies halfway
    // from mid to max, and 100 lies 0.4 of the way from min to mid.
    const float h = _shieldIntegrityMax * 0.5f;
    if (h <= 0.0f) return _shieldMin;
    if (integrity > h) return lerp(_shieldMid, _shieldMax, (integrity - h) / h);
    return lerp(_shieldMin, _shieldMid, integrity / h);
}

// ---- Impacts ----

void Shield::ShieldImpact(const glm::vec3& hitPos, float impactSize) {
    _shieldIntegrity = std::clamp(_shieldIntegrity - impactSize, 0.0f, _shieldIntegrityMax);
    // The hit that empties the pool clears _shieldEnabled here, so the next block is skipped and a
    // collapsing dome gets no flash, ripple or hit sound.
    if (_shieldEnabled && _shieldIntegrity <= 0.0f) {
        DisableShield();
        playSound(_collapseSound);
    }
    if (_shieldEnabled && _shieldIntegrity > 0.0f) {
        const glm::mat4 toWorld = transform().localToWorldMatrix();
        // For a size of 3 the flash reaches 6 units and the glow 18; a vertex 3 units away gains
        // 0.5 red and about 0.42 green. A size of 0 never divides by zero, as no distance is below
        // a zero range.
        const float flashRange = 2.0f * impactSize;
        const float glowRange = 6.0f * impactSize;
        const bool segmented = shieldType == ShieldType::Segmented;
        for (std::size_t i = 0; i < _verts.size() && i < _colours.size(); ++i) {
            glm::vec4& c = _colours[i];
            if (segmented) c.r += 0.3f;
            const float d = glm::distance(hitPos, glm::vec3(toWorld * glm::vec4(_verts[i], 1.0f)));
            if (d < flashRange) c.r = std::clamp(c.r + 1.0f - d / flashRange, 0.0f, 2.0f);
            if (d < glowRange) c.g = std::clamp(c.g + (1.0f - d / glowRange) * 0.5f, 0.0f, 1.5f);
        }
        setColour(ColourFor(_shieldIntegrity));
        rememberHit(hitPos, impactSize);
        // With a strike every 0.05 s, about one in six is heard. The start value of -1000 lets the
        // first hit sound.
        if (clock_ - lastHitSound_ >= kHitSoundGap) {
            lastHitSound_ = clock_;
            playSound(_hitSound);
        }
    }
    _updateColours = true;
    writeColours();
}

void Shield::onCollisionEnter(const wb::Collision& c) {
    const WeaponDamage* weapon = c.gameObject ? c.gameObject->getComponent<WeaponDamage>() : nullptr;
    if (weapon) {
        // Without a contact point, the striking body's own position stands in for the place of the
        // hit.
        const glm::vec3 at = c.contacts.empty() ? c.gameObject->transform().position() : c.contacts[0].point;
        ShieldImpact(at, weapon->DamageRange());
        return;
    }
    // Anything else only leans on the dome.
    _shieldIntegrity = std::max(0.0f, _shieldIntegrity - 1.0f);
}

void Shield::rememberHit(const glm::vec3& hitPos, float size) {
    // The slots are reused in turn, so a fifth hit overwrites the oldest. The point is kept in
    // local space so that the ring moves with the dome.
    Ripple& r = ripples_[static_cast<std::size_t>(nextRipple_)];
    nextRipple_ = (nextRipple_ + 1) % kRipples;
    r.local = transform().inverseTransformPoint(hitPos);
    r.size = size;
    r.born = clock_;
    pushRipples();
}

void Shield::pushRipples() {
    wb::Material* m = material();
    if (!m) return;
    static const char* const names[kRipples] = {"_Hit0", "_Hit1", "_Hit2", "_Hit3"};
    glm::vec4 sizes(0.0f);
    for (int i = 0; i < kRipples; ++i) {
        const Ripple& r = ripples_[static_cast<std::size_t>(i)];
        // The fourth component is the ripple's age in seconds. Slots never hit were born at -1000
        // with size 0, so they read as very old and empty.
        m->setVector(names[i], glm::vec4(r.local, clock_ - r.born));
        sizes[i] = r.size;
    }
    m->setVector("_HitSize", sizes);
}

// ---- The frame ----

void Shield::update() {
    if (_shieldDestroyed) return;
    const float dt = wb::Time::deltaTime();
    // Ripple ages and the hit-sound gap are measured on this clock, which stands still once the
    // shield is destroyed.
    clock_ += dt;
    ShieldPowerSource* source = _powerSource.get();
    const bool powered = source && source->isActiveAndEnabled();
    // Losing the source is enough to dissolve the dome, even while _shieldEnabled is still set.
    if (!_shieldEnabled || !powered) {
        setActivation(std::clamp(activation_ + dt * _activationSpeed, 0.0f, 1.0f));
        _recharge -= dt;
        const float hp = source ? source->_currentHp : 0.0f;
        // Also raises a shield that was never enabled, once its initial countdown has run out and
        // its source has hit points.
        if (_recharge <= 0.0f && hp > 0.0f) {
            ActivateShield();
        } else if (_recharge <= 1.0f && hp <= 0.0f && activation_ >= 1.0f) {
            // Reached only when the source has no hit points and the dome is fully dissolved. The
            // flag ends further updates, so the achievement is raised once per loss.
            if (wb::Collider* collider = _collider.get()) collider->setEnabled(false);
            _shieldDestroyed = true;
            if (shieldType == ShieldType::World) raise(AchievementType::ShieldDisabled);
        }
    } else {
        setActivation(std::clamp(activation_ - dt * _activationSpeed, 0.0f, 1.0f));
    }

    if (_updateColours) {
        if (_wait <= 0.0f) {
            _wait = kFadeStep;
            bool changed = false;
            for (glm::vec4& c : _colours) {
                // Red falls twice as fast as green, so from equal values the flash dies before the
                // ripple glow.
                if (c.r > 0.0f) {
                    c.r = std::max(0.0f, c.r - dt * 3.0f);
                    changed = true;
                }
                if (c.g > 0.0f) {
                    c.g = std::max(0.0f, c.g - dt * 1.5f);
                    changed = true;
                }
            }
            // The fade ends on the first pass that finds every vertex already dark, one pass after
            // the last change.
            if (!changed) _updateColours = false;
            writeColours();
        } else {
            _wait -= dt;
        }
    }
    pushRipples();
}

void Shield::writeColours() {
    if (_meshFilter && _colours.size() == _meshFilter->vertices().size()) _meshFilter->setColors(_colours);
}

void Shield::setActivation(float value) {
    // Stored even without a material, because update and activation() depend on the value.
    activation_ = value;
    if (wb::Material* m = material()) m->setFloat(kActivation, value);
}

void Shield::setColour(const wb::Color& colour) {
    if (wb::Material* m = material()) m->setColor(kShieldColour, colour);
}

wb::Material* Shield::material() {
    wb::MeshRenderer* r = _renderer.get();
    return r ? r->material() : nullptr;
}

// ---- The power source ----

ShieldPowerSource::ShieldPowerSource() {
    all_.push_back(this);
}

ShieldPowerSource::~ShieldPowerSource() {
    all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end());
}

// The list also holds sources that are switched off or waiting to be destroyed, so each one is
// tested.
int ShieldPowerSource::AliveCount() {
    int n = 0;
    for (const ShieldPowerSource* s : all_)
        if (!s->_destroyed && s->gameObject().activeInHierarchy() && !s->gameObject().destroyPending()) ++n;
    return n;
}

void ShieldPowerSource::Damage(float damage) {
    _currentHp -= damage;
    if (_currentHp <= 0.0f) DisablePower();
}

void ShieldPowerSource::DisablePower() {
    // Later hits still reach Damage; this guard keeps them from counting the ship and playing the
    // effect again.
    if (_destroyed) return;
    _destroyed = true;
    // However it was knocked out, it has no hit points left, so its shield cannot recharge from it.
    _currentHp = std::min(_currentHp, 0.0f);
    if (ProgressSink* sink = ProgressSink::current) {
        Achievements::AddSaturated(sink->LifetimeTotals().ShipsDestroyed, 1);
        sink->AddShipDestroyed();
    }
    playSound(_destroySound);
    if (_destroyedEffect)
        _destroyedEffect.instantiate(scene(), transform().position(), transform().rotation());
    const Shield* shield = _shield.get();
    // A world source is kept so that ActivateShield can revive it; one with another shield type,
    // or with no shield, is destroyed.
    if (shield && shield->shieldType == Shield::ShieldType::World)
        gameObject().setActive(false);
    else
        gameObject().destroy();
}

void ShieldPowerSource::EnablePowerSource() {
    _currentHp = _startHp;
    // Without this reset, DisablePower would ignore the next knockout.
    _destroyed = false;
}

void ShieldPowerSource::update() {
    // At time scale 0.5 the rings turn 5 degrees a frame, and at 0 they stand still.
    const float step = kGyroStep * wb::Time::timeScale();
    wb::Transform& self = transform();
    if (wb::Transform* outer = _gyroOuter.get()) outer->rotate(self.right() * step);
    if (wb::Transform* inner = _gyroInner.get()) inner->rotate(self.up() * step);
}

void ShieldPowerSource::onCollisionEnter(const wb::Collision& c) {
    const WeaponDamage* weapon = c.gameObject ? c.gameObject->getComponent<WeaponDamage>() : nullptr;
    // The source loses HpDamage, whereas the dome loses DamageRange to the same weapon.
    if (weapon) Damage(weapon->HpDamage());
}

void ShieldPowerSource::onTriggerEnter(wb::Collider& other) {
    if (other.layer() == kStarLayer) Damage(kStarDamage);
}
