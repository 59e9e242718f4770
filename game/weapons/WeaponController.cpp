// Sections: selection and customisation; the fire rules; loading the designer list.
#include "game/weapons/WeaponController.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameController.h"
#include "game/core/MasterController.h"
#include "game/planet/PlanetController.h"

namespace {

// The spawn-point test looks for anything at all.
constexpr std::uint32_t kAllLayers = 0xffffffffu;
// Slower than this, shots count towards the pause limit.
constexpr float kPausedTimeScale = 0.1f;
// Shots allowed while paused (the counter may reach this, the next attempt is refused).
constexpr std::int32_t kPausedLimit = 9;
// The cluster value that, in Shoot mode, marks the fighter's record.
constexpr std::int32_t kFighterCluster = 66;

}  // namespace

// ---- Selection and customisation ----

void WeaponController::start() {
    // A controller assigned beforehand is kept, and the lookup covers this object only.
    if (!_planetController) _planetController = gameObject().getComponent<PlanetController>();
}

// The selection is static while _weapons belongs to one controller, so the index is checked
// against this list's size at each call. The result points into _weapons and dangles once
// LoadWeapons refills it, so fetch it anew rather than storing it.
WeaponList* WeaponController::selectedRecord() {
    if (!_selectedWeapon || _weaponIndex < 0 || _weaponIndex >= static_cast<std::int32_t>(_weapons.size()))
        return nullptr;
    return &_weapons[static_cast<std::size_t>(_weaponIndex)];
}

// Selection works as a toggle: only a non-null weapon that differs from the current one is looked
// up; null or a second pick of the same weapon goes straight to the clearing code at the end.
void WeaponController::SetSelectedWeapon(WeaponBase* weapon) {
    if (weapon && _selectedWeapon.get() != weapon) {
        std::int32_t index = -1;
        // The loop runs to the end, so if two records share a weapon object the later one is
        // chosen.
        for (std::size_t i = 0; i < _weapons.size(); ++i)
            if (_weapons[i]._weaponObject.get() == weapon) index = static_cast<std::int32_t>(i);
        if (index >= 0) {
            // Both statics must be set before the Change calls, which find their record through
            // selectedRecord().
            _selectedWeapon = weapon;
            _weaponIndex = index;
            ChangeWeaponColour(_weapons[static_cast<std::size_t>(index)].WeaponColourIndex);
            // An amount of 0 keeps a value already in range and just refreshes its HUD text, while
            // one outside is pulled in: an intensity of 0.2 becomes 0.5.
            ChangeWeaponIntensity(0);
            ChangeWeaponCluster(0);
            ChangeWeaponSpeed(0);
            return;
        }
        // A weapon with no record cannot be configured or fired; selecting it selects nothing.
        wb::Log::warning(fmt::format("weapon '{}' has no record in the weapon list", weapon->name()));
    }
    _selectedWeapon.reset();
    _weaponIndex = -1;
}

void WeaponController::ChangeWeaponColour(std::int32_t index) {
    WeaponList* record = selectedRecord();
    if (!record || index < 0 || index >= static_cast<std::int32_t>(_weaponColours.size())) return;
    // The record is updated before the MasterController check, so the colour choice holds even
    // when there is no controller to supply the swatch tints.
    record->WeaponColour = _weaponColours[static_cast<std::size_t>(index)];
    record->WeaponColourIndex = index;
    MasterController* master = MasterController::Control.get();
    if (!master) return;
    for (std::size_t i = 0; i < _UIcolours.size(); ++i)
        if (wb::Image* swatch = _UIcolours[i].get())
            swatch->color = static_cast<std::int32_t>(i) == record->WeaponColourIndex
                                ? master->_selectedColour
                                : master->_defaultColour;
}

void WeaponController::ChangeWeaponIntensity(float amount) {
    WeaponList* record = selectedRecord();
    if (!record) return;
    // The sum is clamped, not the step: 4.75 + 0.5 gives 5.25, stored as 5.
    record->WeaponIntensity = std::clamp(record->WeaponIntensity + amount, 0.5f, 5.0f);
    for (auto& text : _UIintensityText)
        if (wb::Text* t = text.get()) t->setText(fmt::format("{}", record->WeaponIntensity));
}

void WeaponController::ChangeWeaponCluster(std::int32_t amount) {
    WeaponList* record = selectedRecord();
    if (!record || record->WeaponCluster < 0) return;
    // Since negative clusters have already returned, the lower bound of 1 only affects values from
    // 0 up; 95 + 10 ends at 100, and 3 - 5 ends at 1.
    record->WeaponCluster = std::clamp(record->WeaponCluster + amount, 1, 100);
    if (wb::Text* t = _UIclusterText.get()) t->setText(fmt::format("{}", record->WeaponCluster));
}

void WeaponController::ChangeWeaponSpeed(float amount) {
    WeaponList* record = selectedRecord();
    if (!record) return;
    record->WeaponSpeed = std::clamp(record->WeaponSpeed + amount, 1.0f, 10.0f);
    if (wb::Text* t = _UIspeedText.get()) t->setText(fmt::format("{}", record->WeaponSpeed));
}

// ---- The fire rules ----

void WeaponController::SpawnWeapon(const glm::vec3& hitPos, wb::GameObject* target) {
    // This runs ahead of every refusal below, so even an attempt that fires nothing ends the
    // celestial-only state. With nothing selected the index is -1, which also differs from a valid
    // celestial index.
    if (_celestialOnly && _weaponIndex != _celestialIndex) _celestialOnly = false;

    WeaponList* record = selectedRecord();
    GameController* game = GameController::Control.get();
    wb::Transform* spawn = _weaponSpawn.get();
    const glm::vec3 spawnPos = spawn ? spawn->position() : glm::vec3(0.0f);

    if (game && game->_gameType == GameController::GameType::Shoot) {
        // A craft is summoned only while none is live. The fighter's cluster value is tested
        // first, so a record matching both conditions yields the fighter.
        if (record && !PlayerFighterSlot::fighter) {
            const glm::quat spawnRot = spawn ? spawn->rotation() : glm::quat(1, 0, 0, 0);
            // The craft makes itself the player fighter when it is created.
            if (record->WeaponCluster == kFighterCluster)
                _playerFighter.instantiate(spawnPos, spawnRot);
            else if (_dragonBase && record->_weaponObject == _dragonBase)
                _playerDragon.instantiate(spawnPos, spawnRot);
        }
        // The slot is read again because the instantiate above may just have filled it; the press
        // that summons a craft therefore fires no weapon. If no craft is live, the normal rules
        // continue.
        if (PlayerFighterSlot::fighter) return;
    }

    if (HudPanelIndex::_panelIndex != 0 || !record) return;
    WeaponBase* weapon = _selectedWeapon.get();
    // Overwritten on each attempt that gets this far, null included, so an earlier press's target
    // does not linger.
    if (weapon) weapon->_target = wb::Ref<wb::GameObject>(target);
    // Game times are kept as floats; comparing a float delay with the double clock would let a shot
    // through with time standing still.
    const float now = static_cast<float>(wb::Time::time());
    const float timeScale = wb::Time::timeScale();

    // The else branch takes hold-to-fire weapons and also tap weapons still waiting for
    // _fireDelay, which is why it tests _holdToFire again.
    if (!weapon->_holdToFire && now > _fireDelay) {
        if (timeScale < kPausedTimeScale) {
            // The test comes before the increment, so attempts finding the counter at 0 to 9 pass
            // and the one finding 10 is refused. An attempt blocked by the spawn-point test below
            // has already used up one.
            if (record->PausedWeapons > kPausedLimit) return;
            ++record->PausedWeapons;
        } else {
            record->PausedWeapons = 0;
        }
        // Any collider within 1 unit of the spawn point blocks the shot, including for gauss
        // weapons. _fireDelay is not moved in that case, so the next attempt need not wait.
        colliders = WeaponLinks::OverlapSphere(spawnPos, 1.0f, kAllLayers);
        if (!colliders.empty()) return;

        // A gauss weapon fires the live object itself and ignores NextSpawn; other tap weapons
        // also need NextSpawn to have passed, a time this function reads but does not set.
        if (weapon->_gauss) {
            weapon->Fire(hitPos, *record);
        } else if (record->NextSpawn < now) {
            wb::GameObject* copy = record->_weaponTemplate
                                       ? record->_weaponTemplate.instantiate(spawnPos, glm::quat(1, 0, 0, 0))
                                       : nullptr;
            WeaponBase* spawned = copy ? copy->getComponent<WeaponBase>() : nullptr;
            if (spawned) {
                // The copy aims at what the press found too (the tentacle creature asks for a shield).
                spawned->_target = weapon->_target;
                // The target is assigned first so that it is already in place when OnSpawn runs.
                spawned->OnSpawn(hitPos, *record);
            } else
                wb::Log::error(fmt::format("weapon '{}' has no template with a weapon to copy; shot dropped",
                                           record->name));
        }
        // The wait is in game seconds and shrinks with the time scale: 0.25 at normal speed, 0.1
        // at scale 0.4. At scale 0 it equals now, and the strict comparison above refuses further
        // taps until the clock moves.
        _fireDelay = now + timeScale * 0.25f;

        // Creatures leave after the delay is set, so they obey the tap rate without adding to the
        // statistics.
        if (dynamic_cast<SummonedCreature*>(weapon)) return;
        // A cluster of 5 counts as five shots in one call; a negative cluster falls through to the
        // single count at the end.
        if (record->WeaponCluster > 0) {
            countShots(record->WeaponCluster);
            return;
        }
    } else {
        if (!weapon->_holdToFire) return;
        if (timeScale < kPausedTimeScale) {
            if (record->PausedWeapons > kPausedLimit) return;
            // Fixed (negative) clusters do not use up the pause allowance, so such a held weapon
            // can keep firing while paused.
            if (record->WeaponCluster > 0) ++record->PausedWeapons;
        } else {
            record->PausedWeapons = 0;
        }
        // Held weapons skip the spawn-point test and _fireDelay; a frame counts as a shot only
        // when Fire returns true.
        if (!weapon->Fire(hitPos, *record)) return;
    }
    countShots(1);
}

void WeaponController::countShots(std::int32_t count) {
    _shotsCounted += count;
    // Without a sink only the lifetime total is skipped; the run counter and the event still get
    // the count. The total is updated before the event goes out.
    if (ProgressSink* sink = ProgressSink::current)
        Achievements::AddSaturated(sink->LifetimeTotals().WeaponsFired, count);
    onValidateAchievementE.invoke(count, AchievementType::WeaponsFired);
}

// ---- Loading the designer list ----

wb::GameObject& WeaponController::prototypeHolder() {
    // Created on first need and reused by later loads.
    if (!prototypes_) {
        wb::GameObject& holder = scene().createObject("WeaponPrototypes", &transform());
        // Switched off, so prototypes never wake: they only carry each weapon's settings.
        holder.setActive(false);
        prototypes_ = holder;
    }
    return *prototypes_;
}

int WeaponController::LoadWeapons(const WeaponCatalogue& catalogue) {
    // A reload replaces what the previous load made.
    for (auto& obj : loaded_)
        if (obj) obj->destroy();
    loaded_.clear();
    // The selection must go before the list is refilled, or _weaponIndex could refer to a
    // different weapon's record.
    if (_selectedWeapon) SetSelectedWeapon(nullptr);
    _weaponColours = catalogue._weaponColours;
    _celestialIndex = catalogue._celestialIndex;
    _weapons.clear();
    _weapons.reserve(catalogue._weapons.size());
    int bound = 0;
    std::string missing;  // weapons of the list with no template yet, reported together
    for (const WeaponRecord& r : catalogue._weapons) {
        WeaponList record;
        record.name = r.name;
        record.WeaponColourIndex = r.colourIndex;
        // An index outside the palette leaves the record's default white.
        if (r.colourIndex >= 0 && r.colourIndex < static_cast<std::int32_t>(_weaponColours.size()))
            record.WeaponColour = _weaponColours[static_cast<std::size_t>(r.colourIndex)];
        record.WeaponIntensity = r.intensity;
        record.WeaponSpeed = r.speed;
        record.WeaponCluster = r.cluster;

        const wb::Template* t = WeaponTemplates::Find(r.templateName);
        if (!t || !*t) {
            missing += (missing.empty() ? "" : ", ") + r.name;
            // Unbound records still take their slot, so positions match the catalogue and
            // _celestialIndex stays correct. That is also why the return value can be lower than
            // the list size.
            _weapons.push_back(std::move(record));
            continue;
        }
        const bool inPlace = r.holdToFire || r.gauss;
        wb::GameObject* obj =
            inPlace ? t->instantiateUnder(transform()) : t->instantiateUnder(prototypeHolder().transform());
        WeaponBase* weapon = obj ? obj->getComponent<WeaponBase>() : nullptr;
        if (!weapon) {
            wb::Log::error(
                fmt::format("weapon '{}': template '{}' carries no weapon", r.name, r.templateName));
            if (obj) obj->destroy();
            _weapons.push_back(std::move(record));
            continue;
        }
        // SpawnWeapon reads these flags from this object, the selected one, and not from the
        // copies, which are made from the template.
        weapon->_holdToFire = r.holdToFire;
        weapon->_gauss = r.gauss;
        weapon->_weaponCustomisationType = r.customisation;
        // This link is what makes the record selectable, since SetSelectedWeapon matches on it.
        record._weaponObject = weapon;
        loaded_.push_back(*obj);
        if (!inPlace) record._weaponTemplate = *t;
        _weapons.push_back(std::move(record));
        ++bound;
    }
    if (!missing.empty()) wb::Log::info("weapons not available yet (no template): " + missing);
    return bound;
}

// _shotsCounted, the event's handlers and the per-controller records are left as they are.
void WeaponController::ResetStatics() {
    _selectedWeapon.reset();
    _weaponIndex = -1;
    _celestialOnly = true;
    applyDamage = false;
}
