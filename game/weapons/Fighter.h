// A small attack craft of the salvo's squadron: dives at its target firing laser bolts, then turns
// away at double speed and leaves.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class Rigidbody;
}

/// Spawned by NukeSpawner with the cluster value 66.
class Fighter : public WeaponBase {
  public:
    float _rotateSpeed = 5.0f;   ///< turn rate, degrees per frame
    float _moveSpeed = 5.0f;     ///< flight speed, units/s (doubles when it turns away)
    wb::Template _blast;         ///< the laser bolt template
    wb::Ref<wb::Rigidbody> _rb;  ///< found at spawn
    std::int32_t _shots = 8;     ///< bolts left after the next one
    bool _attack = true;         ///< attacking (true) or leaving
    float _shootWait = 0.0f;     ///< seconds to the next bolt
    glm::vec3 _hitPoint{0.0f};   ///< its target
    wb::Color _blastColour = wb::Color(1.0f, 0.1f, 0.1f);  ///< colour of its bolts

    /// Within this distance of the planet centre the fighter fires, units.
    static constexpr float kFireDistance = 50.0f;
    /// Within this distance it turns away, units.
    static constexpr float kBreakDistance = 30.0f;
    /// Beyond this distance it leaves, units.
    static constexpr float kLeaveDistance = 160.0f;
    /// Cosine of the angle (about 1 degree) within which a leaving heading counts as straight back at the
    /// target.
    static constexpr float kStraightBackCosine = 0.99985f;
    /// Scale of the bolts it fires.
    static constexpr float kBoltScale = 0.15f;

    /// The bolt colour band of an intensity's whole part (0..5; others keep the colour), for tests.
    static bool BandColour(float intensity, wb::Color& colour);

    /// The heading a leaving craft turns to: the inverse of the rotation that looks at the target, unless
    /// that points straight back at it (within about a degree), then straight away from it.
    static glm::quat LeaveRotation(const glm::vec3& toTarget);

    /// Picks the bolt colour from the intensity band, the first shot delay and the target.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// Flies, attacks or leaves.
    void update() override;
};
