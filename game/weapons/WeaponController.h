// The planet scene's weapon controller: one settings record per weapon, the selection, the player's
// customisation, and the fire rules that turn a hit point from the input handler into a shot (fired in
// place, or a copy spawned at the weapon spawn point), with the weapons-fired statistics.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/planet/AchievementType.h"
#include "game/planet/PlanetInterfaces.h"
#include "game/weapons/WeaponBase.h"
#include "game/weapons/WeaponCatalogue.h"
#include "game/weapons/WeaponInterfaces.h"
#include "game/weapons/WeaponList.h"

namespace wb {
class Image;
class Text;
class Transform;
}  // namespace wb
class PlanetController;

/// One per planet scene. `_celestialOnly` comes from CelestialOnlyFlag, the planet controller's seam.
class WeaponController : public wb::Component, public CelestialOnlyFlag {
  public:
    /// The settings record of one weapon.
    using WeaponList = ::WeaponList;

    /// The selected weapon; empty when nothing is selected.
    static inline wb::Ref<WeaponBase> _selectedWeapon;
    /// Index in _weapons of the selected weapon's record; -1 when nothing is selected.
    static inline std::int32_t _weaponIndex = -1;
    /// Progress events of the controller (weapons fired).
    static inline AchievementValidationHandler onValidateAchievementE;
    /// Kept for the designer; nothing reads it.
    static inline bool applyDamage = false;
    /// Shots counted this run (what the lifetime total gains this run).
    static inline std::int64_t _shotsCounted = 0;

    // Designer data and state, in the game's order.
    wb::Ref<wb::Component> _ui;                       ///< the HUD; not read
    wb::Ref<wb::Transform> _weaponSpawn;              ///< where spawned weapons appear
    wb::Ref<wb::GameObject> _sunTarget;               ///< not read
    wb::Template _playerFighter;                      ///< Shoot-mode fighter
    wb::Template _playerDragon;                       ///< Shoot-mode dragon
    wb::Ref<WeaponBase> _dragonBase;                  ///< the weapon standing for the dragon in _weapons
    std::vector<WeaponList> _weapons;                 ///< one record per weapon
    wb::Ref<wb::Text> _UIclusterText;                 ///< shows the selected cluster
    wb::Ref<wb::Text> _UIspeedText;                   ///< shows the selected speed
    std::vector<wb::Ref<wb::Text>> _UIintensityText;  ///< show the selected intensity
    std::vector<wb::Ref<wb::Image>> _UIcolours;       ///< one swatch per palette entry
    std::vector<wb::Color> _weaponColours;            ///< the palette
    std::int32_t _celestialIndex = 0;                 ///< record of the celestial weapon
    wb::Ref<PlanetController> _planetController;      ///< found on this object at the first frame if unset
    float _fireDelay = 0.0f;                          ///< earliest game time of the next tap shot
    std::vector<OverlapHit> colliders;                ///< result of the spawn-point test

    /// Finds the planet controller on this object if it was not set.
    void start() override;

    /// One shot attempt at a world point under the fire rules (see WeaponController.cpp). target is the
    /// object the aim ray hit there (beams aim at it), or null when the shot is aimed at open space.
    void SpawnWeapon(const glm::vec3& hitPos, wb::GameObject* target = nullptr);
    /// Selects weapon and refreshes the HUD, or clears the selection when weapon is already selected
    /// (or has no record).
    void SetSelectedWeapon(WeaponBase* weapon);
    /// Gives the selected record palette entry index (out-of-range indices are ignored) and tints the
    /// swatches.
    void ChangeWeaponColour(std::int32_t index);
    /// Adds amount to the selected intensity, kept in 0.5..5.
    void ChangeWeaponIntensity(float amount);
    /// Adds amount to the selected cluster, kept in 1..100; a negative (fixed) cluster stays.
    void ChangeWeaponCluster(std::int32_t amount);
    /// Adds amount to the selected speed, kept in 1..10.
    void ChangeWeaponSpeed(float amount);

    /// Fills _weapons, the palette and the celestial index from the designer list, binding each record to
    /// its registered template. In-place weapons become live children of this object; spawned weapons get
    /// a dormant prototype. A record whose template is not registered yet stays unbound (logged once).
    /// Returns how many records were bound.
    int LoadWeapons(const WeaponCatalogue& catalogue);

    /// Counts one shot of the shoot-mode craft as a weapon fired.
    void CountCraftShot() { countShots(1); }
    /// Index of the record that summons the shoot-mode fighter (cluster 66), or -1.
    std::int32_t FighterRecordIndex() const;
    /// True when the record at index summons a shoot-mode craft (the fighter's or the dragon's).
    bool IsCraftRecord(std::int32_t index) const;

    /// The selected record, or null when nothing (valid) is selected.
    WeaponList* selectedRecord();

    /// Clears the selection statics (tests and scene teardown).
    static void ResetStatics();

  private:
    void countShots(std::int32_t count);
    wb::GameObject& prototypeHolder();

    wb::Ref<wb::GameObject> prototypes_;
    std::vector<wb::Ref<wb::GameObject>> loaded_;  // objects the last LoadWeapons made
};
