// The shield ship: a defender that flies to the tapped point, parks 6 m short of it (or as soon as the
// planet lies 5 m ahead), turns its back to the planet and raises its shield over the ground beneath.
// Parked, it is a shield power source: it stays until the planet is reset or it is knocked out.
#pragma once

#include <cstdint>

#include "game/weapons/WeaponBase.h"

/// Spawned copy; carries a power source and, on a child, its shield.
class ShieldShip : public WeaponBase {
  public:
    /// The steps of a visit.
    enum class ShieldShipState : std::int32_t { Move = 0, Rotate = 1, Activate = 2 };

    ShieldShipState _shieldShipState = ShieldShipState::Move;  ///< current step

    /// Flight speed, metres per second.
    static constexpr float kSpeed = 3.0f;

    /// Parks 6 m short of hitPos and faces it.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// One frame of the state machine (see ShieldShip.cpp).
    void update() override;

    /// True while nothing but open space (or another parked shield ship) lies within 5 m ahead.
    bool MaintainDistance();

  private:
    void moveToPlanet(float dt);
    void rotateToFace(float dt);
};
