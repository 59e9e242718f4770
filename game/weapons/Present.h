// A present: a ball in gift wrapping. It flies, bounces, wears and explodes as a ball does, and when it
// leaves the game (its explosion, swallowed by a neighbour's, or the planet reset) it opens and releases
// a handful of copies of another weapon.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "game/weapons/Ball.h"
#include "game/weapons/WeaponList.h"

/// One weapon a present may hold.
struct PresentWeapons {
    std::int32_t _quantity = 1;  ///< how many copies it releases
    WeaponList _weaponList;      ///< the weapon template (_weaponTemplate) and the settings each copy gets
};

/// One look of the wrapping.
struct ColourCombinations {
    wb::Color _wrappingColour;  ///< the paper
    wb::Color _ribbonColour;    ///< the ribbon and bow
};

/// The present (spawned copy on the ball layer).
class Present : public Ball {
  public:
    std::vector<PresentWeapons> _weapons;                ///< what it may hold; one entry is picked
    std::vector<ColourCombinations> colourCombinations;  ///< wrapping looks; one is picked at spawn
    std::shared_ptr<const wb::AudioClip> _openSound;     ///< played as it opens (may be empty)

    /// Throws the present and wraps it in a random look.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;

    /// Presents opened so far (reports and tests).
    static inline int Opened = 0;
    /// Weapon copies released so far (reports and tests).
    static inline int Released = 0;

  protected:
    /// Opens: releases the copies of a random entry of _weapons around the present.
    void OnRemoved() override;
};
